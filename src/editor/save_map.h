#pragma once

#include "document/map_document.h"

namespace cartovane {
struct Editor;

// Writes every named layer that differs from its file, and asks for a file for each
// unnamed one holding records; a layer's file that holds the layer already is not
// touched. A layer that cannot be written is reported in a message box; the others are
// still saved. True when every layer with unsaved changes was written (nothing to write
// counts).
bool saveAllLayers(Editor& ed);
bool askLayerFileName(Editor& ed, MapLayer layer);

}  // namespace cartovane
