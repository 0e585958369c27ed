#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "document/map_document.h"
#include "document/status.h"

namespace cartovane {

// Where files opened together (a drop, the command line, cartovane-tool render) went.
struct DroppedFiles {
  // Per file, in the order given: the layer it loaded into; -1 when it did not load or no
  // layer was left for it.
  std::vector<MapLayer> loadedInto;
  // Per file: the layer its zone gives it (its base file the base layer, zone_2.txt
  // layer 2); -1 for a file that took the next free layer.
  std::vector<MapLayer> zoneLayers;
  // The files for which no layer was left, not opened.
  std::vector<std::string> unopened;
  // The layer to make active: that of a zone's base file dropped with its layer files,
  // else the lowest layer that got a file; -1 when none did.
  MapLayer active = -1;
};

// Opens the files together into the layers of `doc`, in the order given. A file named like
// a layer file of a zone whose base file is given with it, in the same folder (zone_2.txt
// beside zone.txt, as Whole Zone matches them), goes to that layer, and the base file to
// the base layer, when those layers are free; every other file goes to the first free
// layer left. A free layer has neither a file nor records, so no layer ever holds the
// records of two files. `load(index, layer)` reads file `index` into the layer and says
// whether it loaded; a layer whose file did not load stays free for the next, unless rows
// of it stayed.
DroppedFiles openFilesTogether(const MapDocument& doc, const std::vector<std::string>& files,
                               const std::function<bool(std::size_t, MapLayer)>& load);

// The message for the files no layer was left for.
std::string noFreeLayerMessage(const std::vector<std::string>& unopened);
// The message for a file that did not load into its layer; `rowsStayed` when it stopped at
// a row after others were read, which stay in the layer, no longer tied to the file.
std::string failedLoadMessage(const Status& failure, bool rowsStayed);

}  // namespace cartovane
