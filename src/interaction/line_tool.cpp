#include "interaction/line_tool.h"

#include "document/history.h"
#include "document/map_document.h"
#include "document/record_text.h"
#include "interaction/snapping.h"

namespace cartovane {

void addSegment(ToolContext& ctx, const MapVertex& a, const MapVertex& b) {
  const float z = ctx.view.currentZ;
  addSegmentBetween(ctx, {a.x, a.y, z}, {b.x, b.y, z});
}

void addSegmentBetween(ToolContext& ctx, const MapVertex& a, const MapVertex& b) {
  (void)ctx.doc.addLineFromText(lineFieldText(a, b, ctx.activeColour));
}

std::optional<Overlays::EndPoint> snapMarker(const std::optional<SnapTarget>& snap) {
  if (!snap) return std::nullopt;
  return Overlays::EndPoint{snap->end.x, snap->end.y};
}

void LineTool::press(ToolContext& ctx, SurfacePoint at) {
  const std::optional<SnapTarget> snap = snapTarget(ctx, at);
  const MapVertex b = drawingPoint(ctx, at, snap);
  if (inProgress_) {
    const MapVertex a = startIsEnd_ ? start_ : MapVertex{start_.x, start_.y, ctx.view.currentZ};
    // A press that snaps back onto the chain's own point would draw a line of no length.
    if (!snap || b.x != a.x || b.y != a.y) {
      StepScope step(ctx.history, "Draw line");
      addSegmentBetween(ctx, a, b);
    }
  }
  inProgress_ = true;
  start_ = b;
  startIsEnd_ = snap.has_value();
  marker_ = snapMarker(snap);
  // The band comes back with the next move, from the new point.
  bandEnd_.reset();
}

void LineTool::startAt(ToolContext&, const MapVertex& from) {
  inProgress_ = true;
  start_ = from;
  startIsEnd_ = true;
  bandEnd_.reset();
}

void LineTool::hover(ToolContext& ctx, SurfacePoint at) {
  const std::optional<SnapTarget> snap = snapTarget(ctx, at);
  marker_ = snapMarker(snap);
  if (!inProgress_) return;
  // The band runs between the points the next press would join.
  bandEnd_ = snap ? snap->at : at;
}

bool LineTool::key(ToolContext&, Key key, Modifiers) {
  if (key != Key::escape) return false;
  stop();
  return true;
}

void LineTool::stop() {
  inProgress_ = false;
  startIsEnd_ = false;
  bandEnd_.reset();
  marker_.reset();
}

void LineTool::overlay(Overlays& out) const {
  if (inProgress_ && bandEnd_) out.rubberBand = Overlays::Band{{start_.x, start_.y}, *bandEnd_};
  if (marker_) out.snapMarker = *marker_;
}

}  // namespace cartovane
