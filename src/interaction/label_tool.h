#pragma once

#include <cstddef>
#include <string>

#include "interaction/tool.h"

namespace cartovane {

// A press opens the label box there with "(New Label)" in it; Enter in the box places the
// typed text as a label at the map point under the box, Escape closes it.
class LabelTool final : public MapTool {
 public:
  void press(ToolContext& ctx, SurfacePoint at) override;
};

// Opens the box over the label with its text, "_" shown as the spaces they stand for, so
// that Enter gives the label the text typed there instead of placing a new one.
void openLabelBoxToEdit(ToolContext& ctx, std::size_t labelIndex);
// Enter in the box: `boxText` is what it holds then. Nothing is placed for an empty text
// or the default caption. A box opened over a label replaces that label's text, as one
// step; a text that comes to nothing leaves the label as it was.
void placeLabelFromBox(ToolContext& ctx, const std::string& boxText);
void closeLabelBox(MapFeedback& feedback);
// A new label at `at` (its z included) in the active colour, size and layer, with the
// typed text as the Label tool takes it; nothing for an empty text or the default caption.
void placeLabelAt(ToolContext& ctx, const MapVertex& at, const std::string& typed);

}  // namespace cartovane
