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
  (void)ctx.doc.addLineFromText(lineFieldText(a, b, ctx.activeColour), 0);
}

std::optional<Overlays::EndPoint> snapMarker(const std::optional<SnapTarget>& snap) {
  if (!snap) return std::nullopt;
  return Overlays::EndPoint{snap->end.x, snap->end.y};
}

void LineTool::press(ToolContext& ctx, SurfacePoint at) {
  const std::optional<SnapTarget> snap = snapTarget(ctx, at);
  if (inProgress_) {
    const MapVertex a = startEnd_ ? *startEnd_ : drawingPoint(ctx, start_, std::nullopt);
    const MapVertex b = drawingPoint(ctx, at, snap);
    // A press that snaps back onto the chain's own point would draw a line of no length.
    if (!snap || b.x != a.x || b.y != a.y) {
      StepScope step(ctx.history, "Draw line");
      addSegmentBetween(ctx, a, b);
    }
  }
  inProgress_ = true;
  start_ = snap ? snap->at : at;
  startEnd_.reset();
  if (snap) startEnd_ = snap->end;
  marker_ = snapMarker(snap);
  // The band comes back with the next move, from the new point.
  bandEnd_.reset();
}

void LineTool::startAt(ToolContext& ctx, const MapVertex& from) {
  inProgress_ = true;
  startEnd_ = from;
  start_ = ctx.view.toSurface(from);
  bandEnd_.reset();
}

void LineTool::hover(ToolContext& ctx, SurfacePoint at) {
  const std::optional<SnapTarget> snap = snapTarget(ctx, at);
  marker_ = snapMarker(snap);
  if (!inProgress_) return;
  // The band runs between the points the next press would join.
  if (startEnd_) start_ = ctx.view.toSurface(*startEnd_);
  bandEnd_ = snap ? snap->at : at;
}

bool LineTool::key(ToolContext&, Key key, Modifiers) {
  if (key != Key::escape) return false;
  stop();
  return true;
}

void LineTool::stop() {
  inProgress_ = false;
  startEnd_.reset();
  bandEnd_.reset();
  marker_.reset();
}

void LineTool::overlay(Overlays& out) const {
  if (inProgress_ && bandEnd_) out.rubberBand = Overlays::Band{start_, *bandEnd_};
  if (marker_) out.snapMarker = *marker_;
}

}  // namespace cartovane
