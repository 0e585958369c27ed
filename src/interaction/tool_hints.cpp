#include "interaction/tool_hints.h"

#include <array>

namespace cartovane {

namespace {

// In the order of the Tool enumeration. Each names the tool first, so the line reads on
// its own when the tool buttons are out of sight.
constexpr std::array<std::string_view, kToolCount> kHints{
    "Pointer: click a line or label to select it, drag to select what you pass over; "
    "drag the selection to move it, double-click a label to change its text",
    "Pan: drag to move the map",
    "Select: drag a box; the lines and labels of the active layer inside it join the selection",
    "Line: click to start a line, click again at each corner; Escape ends the chain",
    "Freehand: drag to draw; a segment is added every 30 map units",
    "Label: click where the label goes, type its text and press Enter",
    "Crosshair: click to mark a spot and copy its location; right-click to type a location",
};

}  // namespace

std::string_view toolHint(Tool tool) {
  const auto i = static_cast<std::size_t>(tool);
  return i < kHints.size() ? kHints[i] : std::string_view();
}

}  // namespace cartovane
