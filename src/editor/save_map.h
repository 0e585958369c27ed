#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "document/map_document.h"

namespace cartovane {
struct Controls;
struct Editor;
struct Services;
struct Viewport;
struct Zone;

// Layers marked by index, the base layer first.
using LayerSet = std::array<bool, kLayerCount>;
// Every layer marked.
LayerSet allLayers();

// Writes every named layer that differs from its file, and asks for a file for each
// unnamed one holding records; a layer's file that holds the layer already is not
// touched. A layer that cannot be written is reported in a message box; the others are
// still saved. True when every layer with unsaved changes was written (nothing to write
// counts).
bool saveAllLayers(Editor& ed);
// The same for the marked layers only; the zone's pictures go with a base layer that gets
// its first file, and the status bar says what was written.
bool saveLayers(Zone& zone, const Viewport& viewport, Services& services, Controls& controls, const LayerSet& layers);
// Says that the layer needs a file, asks for one and ties the layer to it (no edit of the
// history); false when none was chosen.
bool askLayerFileName(Zone& zone, const Viewport& viewport, Services& services, MapLayer layer);
// File > Save Layer As: asks for a file, writes the active layer there and ties the layer
// to it. Tying it is no edit of the history: undoing an earlier edit takes the edit back,
// not the new name. A file that cannot be written is reported and the layer keeps its old
// name. True when the layer was written.
bool saveActiveLayerAs(Editor& ed);

// The name a save dialog's answer stands for: a name without an extension chosen under a
// filter of one extension ("*.txt") gets it ("newlayer1" -> "newlayer1.txt"); under "All
// Files", or with an extension of its own, it stays as typed. `filter` indexes the
// description and pattern pairs of `filterList` ("desc|pattern|desc|pattern").
std::string withFilterExtension(const std::string& path, const std::string& filterList,
                                std::size_t filter);

}  // namespace cartovane
