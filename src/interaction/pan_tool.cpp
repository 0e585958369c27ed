/*
 * Shifts the view by the mouse's travel since the last event, then re-anchors there.
 */
#include "interaction/pan_tool.h"

namespace cartovane {

void PanTool::press(ToolContext&, SurfacePoint at) { anchor_ = at; }

void PanTool::drag(ToolContext& ctx, SurfacePoint at) {
  ctx.view.adjustOffset(at.x - anchor_.x, at.y - anchor_.y);
  anchor_ = at;
}

}  // namespace cartovane
