#pragma once

#include <optional>

#include "interaction/snapping.h"
#include "interaction/tool.h"

namespace cartovane {

// Presses join segments into a chain: the first press starts it, each later one draws a
// segment from the last point at the current Z in the active colour. The last point is a
// point of the map: a pan or a zoom between two presses moves it with the map, and the
// band that follows the mouse between presses runs from where it is drawn now. Escape,
// another tool or a change of layers ends the chain. With snapping on, a press near a
// drawn end point takes that end point, height and all, and a marker shows it while the
// mouse hovers near one.
class LineTool final : public MapTool {
 public:
  void press(ToolContext& ctx, SurfacePoint at) override;
  void hover(ToolContext& ctx, SurfacePoint at) override;
  bool key(ToolContext& ctx, Key key, Modifiers mods) override;
  void stop() override;
  void overlay(Overlays& out) const override;

  // A chain that begins at `from` (its height included), as if a press had snapped to
  // it: the next press draws the first segment.
  void startAt(ToolContext& ctx, const MapVertex& from);

  bool chainOpen() const { return inProgress_; }
  // Where the view draws the chain's last point.
  SurfacePoint chainPoint(const View& view) const { return view.toSurface(start_); }
  // The marker goes until the next hover finds an end point again (a pan moves the map
  // under the mouse, snapping was turned off).
  void hideMarker() { marker_.reset(); }

 private:
  bool inProgress_ = false;
  // The map point the next segment starts from. Its height counts only for a snapped end
  // point (startIsEnd_); any other start takes the current Z when the segment is drawn.
  MapVertex start_;
  bool startIsEnd_ = false;
  std::optional<SurfacePoint> bandEnd_;  // where the mouse went since the last press
  std::optional<Overlays::EndPoint> marker_;
};

// A segment from a to b at the current Z in the active colour, into the active layer.
// A coordinate the row grammar cannot hold adds nothing, as a bad file row would.
void addSegment(ToolContext& ctx, const MapVertex& a, const MapVertex& b);
// The same with each end at its own height (a snapped end keeps the height of its line).
void addSegmentBetween(ToolContext& ctx, const MapVertex& a, const MapVertex& b);

// The marker that shows a snap target; none for none.
std::optional<Overlays::EndPoint> snapMarker(const std::optional<SnapTarget>& snap);

}  // namespace cartovane
