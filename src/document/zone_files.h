#pragma once

#include <array>
#include <string>
#include <vector>

#include "document/map_document.h"

namespace cartovane {

// The files of one zone by layer: the base file (zone.txt) and the layer files beside it,
// zone_1.txt to zone_3.txt. Names are compared without regard to ASCII case, since map
// packs mix them (zone.txt beside Zone_1.TXT); when several files match, the one spelled
// exactly like the base wins, then the first by name. "" for a layer without a file.
//
// A layer file given as the base (zone_2.txt) stands for its zone when the zone's base
// file is in the same folder: the user picked one file of the zone and gets all of it.
using ZoneFiles = std::array<std::string, kLayerCount>;
ZoneFiles findZoneFiles(const std::string& chosenPath);
// The layer (1 to 3) whose file the name `fileName` is for the zone whose base file is
// named `baseFileName`, by the rule above ("Zone_2.TXT" is layer 2 of "zone.txt"); 0 when
// it is none. Names without folders.
MapLayer zoneLayerOfName(const std::string& fileName, const std::string& baseFileName);
// For each of `paths`, the layer it is of a zone whose base file is among them, in the
// same folder (1 to 3); 0 for a base file and a file of no zone given.
std::vector<MapLayer> zoneLayersAmong(const std::vector<std::string>& paths);

}  // namespace cartovane
