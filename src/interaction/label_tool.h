#pragma once

#include <string>

#include "interaction/tool.h"

namespace cartovane {

// A press opens the label box there with "(New Label)" in it; Enter in the box places the
// typed text as a label at the map point under the box, Escape closes it.
class LabelTool final : public MapTool {
 public:
  void press(ToolContext& ctx, SurfacePoint at) override;
};

// Enter in the box: `boxText` is what it holds then. Nothing is placed for an empty text
// or the default caption.
void placeLabelFromBox(ToolContext& ctx, const std::string& boxText);
void closeLabelBox(MapFeedback& feedback);

}  // namespace cartovane
