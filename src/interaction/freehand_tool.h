#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "interaction/tool.h"

namespace cartovane {

// A drag lays a segment each time the mouse is far enough (in map units) from the last
// sample; the segments of one stroke are one step, and the release ends the stroke.
// With snapping on, a press near a drawn end point starts the stroke at that end point
// (otherwise the stroke starts at the first move), and a release near one ends the
// stroke there with one more segment; a marker shows the end point while the mouse is
// near one. A release snaps only to lines from before the stroke: its own samples, a
// pixel or two behind the mouse, would win over every wall.
class FreehandTool final : public MapTool {
 public:
  void press(ToolContext& ctx, SurfacePoint at) override;
  void drag(ToolContext& ctx, SurfacePoint at) override;
  void hover(ToolContext& ctx, SurfacePoint at) override;
  void release(ToolContext& ctx, SurfacePoint at) override;
  void stop() override;
  void overlay(Overlays& out) const override;
  bool samplesEveryMove() const override { return true; }

  bool sampled() const { return sampled_; }
  MapVertex lastSample() const { return last_; }
  void hideMarker() { marker_.reset(); }

 private:
  MapVertex last_;  // the last sample; (0, 0) after a release
  // Whether last_ holds a sample. Kept apart from its value so that a sample lying on a
  // map axis (x or y exactly 0) still counts.
  bool sampled_ = false;
  // The number of lines when the stroke began: the stroke's own come after them.
  std::size_t linesBefore_ = SIZE_MAX;
  std::optional<Overlays::EndPoint> marker_;
};

}  // namespace cartovane
