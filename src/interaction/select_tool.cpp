/*
 * Treats a press as the Pointer does, stretches a box while dragging and selects from it on
 * release. The box's visible flag tells a drag from a plain click.
 */
#include "interaction/select_tool.h"

#include "interaction/map_feedback.h"
#include "interaction/pointer_tool.h"
#include "interaction/selection.h"

namespace cartovane {

void SelectTool::press(ToolContext& ctx, SurfacePoint at) { selectOrClearAt(ctx, at); }

void SelectTool::drag(ToolContext& ctx, SurfacePoint at) {
  updateRubberBand(ctx.feedback, ctx.pointer.zoomCentre, at);
}

void SelectTool::release(ToolContext& ctx, SurfacePoint) {
  if (!ctx.feedback.selectBoxVisible) return;
  selectInBox(ctx.doc, ctx.view, ctx.options, ctx.feedback.selectBox);
  ctx.feedback.selectBoxVisible = false;
}

}  // namespace cartovane
