#pragma once

#include <string>

#include "document/map_document.h"

namespace cartovane {
struct Editor;

// "Loc: " then -y and -x in number text: the game location of a map position.
std::string locText(const MapVertex& m);
void updateLocationReadout(Editor& ed, float x, float y);
void placeCrosshair(Editor& ed, float x, float y);
void hideCrosshair(Editor& ed);
void askShiftToLocation(Editor& ed);

}  // namespace cartovane
