#pragma once

#include "interaction/tool.h"

namespace cartovane {

// A press acts as the Pointer's; a drag spans a box from the press, and the release adds
// what the box holds to the selection.
class SelectTool final : public MapTool {
 public:
  void press(ToolContext& ctx, SurfacePoint at) override;
  void drag(ToolContext& ctx, SurfacePoint at) override;
  void release(ToolContext& ctx, SurfacePoint at) override;
};

}  // namespace cartovane
