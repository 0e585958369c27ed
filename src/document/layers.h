#pragma once

#include <string>

#include "document/map_document.h"

namespace cartovane {
struct Editor;

// The active layer: marker colours, tick of its box (raising chkLayer_Click when it was
// clear), redraw. Runs in full even when the layer is already active.
void setActiveLayer(Editor& ed, MapLayer layer);
void lbActiveLayer_Click(Editor& ed, MapLayer index);
// The shell has already stored the box's new tick in controls.layerTicked.
void chkLayer_Click(Editor& ed, MapLayer index);
void clearLayer(Editor& ed, MapLayer layer);
// Ties the layer to a file: its file name, and the file's name part as the box caption.
void nameLayer(Editor& ed, MapLayer layer, const std::string& path);
// Unties it: no file name, the default caption ("Base Layer", "Layer N").
void unnameLayer(Editor& ed, MapLayer layer);
void mnuCloseAll_Click(Editor& ed);

}  // namespace cartovane
