#include "interaction/pointer_tool.h"

#include "document/map_document.h"
#include "interaction/label_tool.h"
#include "interaction/selection.h"

namespace cartovane {

void selectOrClearAt(ToolContext& ctx, SurfacePoint at) {
  if (!ctx.pointer.ctrlDown && !hitTestSelect(ctx.doc, ctx.view, ctx.options, at, ctx.view.currentZ, true))
    ctx.doc.clearSelection();
}

void PointerTool::press(ToolContext& ctx, SurfacePoint at) {
  move_.reset();
  // Ctrl keeps the sweep that adds to the selection, wherever it starts.
  if (!ctx.pointer.ctrlDown) move_ = RecordDrag::grab(ctx, at);
  selectOrClearAt(ctx, at);
  // Called after the toggle, so that the press's own change is not taken for an outside one, which
  // would end the drag.
  if (move_) move_->pressed(ctx.doc);
}

void PointerTool::drag(ToolContext& ctx, SurfacePoint at) {
  if (move_) {
    move_->follow(ctx, at);
    return;
  }
  hitTestSelect(ctx.doc, ctx.view, ctx.options, at, ctx.view.currentZ, false);
}

void PointerTool::doubleClick(ToolContext& ctx, SurfacePoint at) {
  const auto label = labelAt(ctx.doc, ctx.view, ctx.options, at, ctx.view.currentZ);
  if (!label) return;
  // Each press of the double-click toggled the label, and platforms differ in how many
  // presses they report for one: whatever they did, the label comes out unselected, so
  // the next click on it selects it.
  ctx.doc.setLabelSelected(*label, false);
  openLabelBoxToEdit(ctx, *label);
}

void PointerTool::release(ToolContext& ctx, SurfacePoint) {
  if (move_) move_->release(ctx);
  move_.reset();
}

void PointerTool::overlay(Overlays& out) const {
  if (move_) move_->overlay(out);
}

}  // namespace cartovane
