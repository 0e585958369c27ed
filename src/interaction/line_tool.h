#pragma once

#include <optional>

#include "interaction/tool.h"

namespace cartovane {

// Presses join segments into a chain: the first press starts it, each later one draws a
// segment from the last point at the current Z in the active colour. Between presses a
// band follows the mouse. Escape, another tool or a change of layers ends the chain.
class LineTool final : public MapTool {
 public:
  void press(ToolContext& ctx, SurfacePoint at) override;
  void hover(ToolContext& ctx, SurfacePoint at) override;
  bool key(ToolContext& ctx, Key key, Modifiers mods) override;
  void stop() override;
  void overlay(Overlays& out) const override;

  bool chainOpen() const { return inProgress_; }
  SurfacePoint chainPoint() const { return start_; }

 private:
  bool inProgress_ = false;
  // A surface position: after a pan or zoom the segment starts at whatever map point lies
  // under it now.
  SurfacePoint start_;
  std::optional<SurfacePoint> bandEnd_;  // where the mouse went since the last press
};

// A segment from a to b at the current Z in the active colour, into the active layer.
// A coordinate the row grammar cannot hold adds nothing, as a bad file row would.
void addSegment(ToolContext& ctx, const MapVertex& a, const MapVertex& b);

}  // namespace cartovane
