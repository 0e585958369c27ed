#pragma once

#include <optional>

#include "interaction/record_drag.h"
#include "interaction/tool.h"

namespace cartovane {

// A press toggles what lies under it, or clears the selection when it hits nothing (with
// Ctrl held the selection stays, so a drag can add to it); a drag selects what it passes.
// A double-click on a label opens the label box over it to edit its text, and leaves the
// label unselected.
// A drag that starts on the selection without Ctrl moves it instead (RecordDrag): the
// whole selection, or the end point of a selected line it starts on with the end points
// joined to it. A click there still toggles, as any click does.
class PointerTool final : public MapTool {
 public:
  void press(ToolContext& ctx, SurfacePoint at) override;
  void drag(ToolContext& ctx, SurfacePoint at) override;
  void doubleClick(ToolContext& ctx, SurfacePoint at) override;
  void release(ToolContext& ctx, SurfacePoint at) override;
  void stop() override { move_.reset(); }
  void overlay(Overlays& out) const override;

 private:
  std::optional<RecordDrag> move_;
};

// The press of the Pointer and the Select tool.
void selectOrClearAt(ToolContext& ctx, SurfacePoint at);

}  // namespace cartovane
