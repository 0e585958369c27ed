#pragma once

#include <cstdint>

#include "document/colour.h"

namespace cartovane {
struct Editor;

// One complete frame of the map surface from the document and the view.
void drawLines(Editor& ed, bool noSelected = false);
Rgb displayColour(const Editor& ed, Rgb c);
Rgb highlightColour(const Editor& ed, Rgb c);
std::int16_t clampShort(std::int16_t v, std::int16_t low, std::int16_t high);
void paintTracingPaper(Editor& ed);

}  // namespace cartovane
