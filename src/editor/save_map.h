#pragma once

#include "document/map_document.h"

namespace cartovane {
struct Editor;

// Writes every named layer, and asks for a file for each unnamed one holding records. A
// layer that cannot be written is reported in a message box; the others are still saved.
// True when every layer with a file or records was written (nothing to write counts).
bool saveAllLayers(Editor& ed);
bool askLayerFileName(Editor& ed, MapLayer layer);

}  // namespace cartovane
