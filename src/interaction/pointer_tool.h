#pragma once

#include "interaction/tool.h"

namespace cartovane {

// A press toggles what lies under it, or clears the selection when it hits nothing (with
// Ctrl held the selection stays, so a drag can add to it); a drag selects what it passes.
// A double-click on a label opens the label box over it to edit its text.
class PointerTool final : public MapTool {
 public:
  void press(ToolContext& ctx, SurfacePoint at) override;
  void drag(ToolContext& ctx, SurfacePoint at) override;
  void doubleClick(ToolContext& ctx, SurfacePoint at) override;
};

// The press of the Pointer and the Select tool.
void selectOrClearAt(ToolContext& ctx, SurfacePoint at);

}  // namespace cartovane
