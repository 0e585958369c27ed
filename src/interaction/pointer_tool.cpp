#include "interaction/pointer_tool.h"

#include "document/map_document.h"
#include "interaction/label_tool.h"
#include "interaction/selection.h"

namespace cartovane {

void selectOrClearAt(ToolContext& ctx, SurfacePoint at) {
  if (!ctx.pointer.ctrlDown && !hitTestSelect(ctx.doc, ctx.view, ctx.options, at, ctx.view.currentZ, true))
    ctx.doc.clearSelection();
}

void PointerTool::press(ToolContext& ctx, SurfacePoint at) { selectOrClearAt(ctx, at); }

void PointerTool::drag(ToolContext& ctx, SurfacePoint at) {
  hitTestSelect(ctx.doc, ctx.view, ctx.options, at, ctx.view.currentZ, false);
}

void PointerTool::doubleClick(ToolContext& ctx, SurfacePoint at) {
  if (const auto label = labelAt(ctx.doc, ctx.view, ctx.options, at, ctx.view.currentZ))
    openLabelBoxToEdit(ctx, *label);
}

}  // namespace cartovane
