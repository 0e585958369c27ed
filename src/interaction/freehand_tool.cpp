#include "interaction/freehand_tool.h"

#include <cmath>

#include "document/history.h"
#include "interaction/line_tool.h"
#include "interaction/snapping.h"

namespace cartovane {

namespace {

// Map units, in plan: a freehand segment is added once the mouse is this far from the
// last sample.
constexpr float kFreehandSampleDistance = 30.0f;

}  // namespace

void FreehandTool::press(ToolContext& ctx, SurfacePoint at) {
  const std::optional<SnapTarget> snap = snapTarget(ctx, at);
  marker_ = snapMarker(snap);
  if (!snap) return;
  last_ = snap->end;
  sampled_ = true;
  linesBefore_ = ctx.doc.lines().size();
}

void FreehandTool::drag(ToolContext& ctx, SurfacePoint at) {
  // The marker shows where a release here would end the stroke.
  if (!sampled_) linesBefore_ = ctx.doc.lines().size();
  marker_ = snapMarker(snapTarget(ctx, at, linesBefore_));
  const MapVertex p = drawingPoint(ctx, at, std::nullopt);
  if (sampled_) {
    const float d = std::hypot(last_.x - p.x, last_.y - p.y);
    if (d < kFreehandSampleDistance) return;
    // Every segment of one stroke joins one step; the release ends it.
    StepScope step(ctx.history, "Freehand stroke", MergeKey::freehandStroke);
    addSegmentBetween(ctx, last_, p);
  }
  last_ = p;
  sampled_ = true;
}

void FreehandTool::hover(ToolContext& ctx, SurfacePoint at) { marker_ = snapMarker(snapTarget(ctx, at)); }

void FreehandTool::release(ToolContext& ctx, SurfacePoint at) {
  const std::optional<SnapTarget> snap = snapTarget(ctx, at, sampled_ ? linesBefore_ : SIZE_MAX);
  // A release back on the end the stroke started from adds nothing: a line of no length.
  if (sampled_ && snap && (snap->end.x != last_.x || snap->end.y != last_.y)) {
    StepScope step(ctx.history, "Freehand stroke", MergeKey::freehandStroke);
    addSegmentBetween(ctx, last_, snap->end);
  }
  stop();
  // The mouse still hovers here, and now the stroke's own ends count as well.
  marker_ = snapMarker(snapTarget(ctx, at));
}

void FreehandTool::stop() {
  last_ = {};
  sampled_ = false;
  linesBefore_ = SIZE_MAX;
  marker_.reset();
}

void FreehandTool::overlay(Overlays& out) const {
  if (marker_) out.snapMarker = *marker_;
}

}  // namespace cartovane
