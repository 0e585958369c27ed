#pragma once

#include "interaction/tool.h"

namespace cartovane {

// A drag moves the picture with the mouse. The map pans the same way on a right drag
// whichever tool is chosen.
class PanTool final : public MapTool {
 public:
  void press(ToolContext& ctx, SurfacePoint at) override;
  void drag(ToolContext& ctx, SurfacePoint at) override;

  SurfacePoint anchor() const { return anchor_; }

 private:
  SurfacePoint anchor_;
};

}  // namespace cartovane
