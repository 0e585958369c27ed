#include "interaction/freehand_tool.h"

#include <cmath>

#include "document/history.h"
#include "interaction/line_tool.h"

namespace cartovane {

namespace {

// Map units, in plan: a freehand segment is added once the mouse is this far from the
// last sample.
constexpr float kFreehandSampleDistance = 30.0f;

}  // namespace

void FreehandTool::drag(ToolContext& ctx, SurfacePoint at) {
  const MapVertex p = ctx.view.screenToWorld(at);
  if (sampled_) {
    const float d = std::hypot(last_.x - p.x, last_.y - p.y);
    if (d < kFreehandSampleDistance) return;
    // Every segment of one stroke joins one step; the release ends it.
    StepScope step(ctx.history, "Freehand stroke", MergeKey::freehandStroke);
    addSegment(ctx, last_, p);
  }
  last_ = p;
  sampled_ = true;
}

void FreehandTool::release(ToolContext&, SurfacePoint) { stop(); }

void FreehandTool::stop() {
  last_ = {};
  sampled_ = false;
}

}  // namespace cartovane
