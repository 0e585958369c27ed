#pragma once

#include "interaction/tool.h"

namespace cartovane {

// A drag lays a segment each time the mouse is far enough (in map units) from the last
// sample; the segments of one stroke are one step, and the release ends the stroke.
class FreehandTool final : public MapTool {
 public:
  void drag(ToolContext& ctx, SurfacePoint at) override;
  void release(ToolContext& ctx, SurfacePoint at) override;
  void stop() override;
  bool samplesEveryMove() const override { return true; }

  bool sampled() const { return sampled_; }
  MapVertex lastSample() const { return last_; }

 private:
  MapVertex last_;  // the last sample; (0, 0) after a release
  // Whether last_ holds a sample. Kept apart from its value so that a sample lying on a
  // map axis (x or y exactly 0) still counts.
  bool sampled_ = false;
};

}  // namespace cartovane
