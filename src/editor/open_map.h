#pragma once

#include <string>
#include <vector>

#include "document/map_document.h"
#include "document/status.h"

namespace cartovane {
struct Editor;

// The file types of every map file dialog.
inline constexpr const char* kMapFileFilter = "Text files (*.txt)|*.txt|All Files(*.*)|*.*";

// Appends the file's records to the layer, names the layer after it and brings the view up
// to date (the base layer is fitted). A file that cannot be read, or stops at a malformed
// row, is reported in a message box; the rows read before stay and the layer is left
// without a file name, so that saving asks for one instead of truncating the file.
Status loadMapFile(Editor& ed, const std::string& path, MapLayer layer);
// Asks for a file and loads it into the layer, which is emptied only once a file has been
// chosen; a cancelled dialog changes nothing.
void chooseAndLoadLayer(Editor& ed, MapLayer layer);
// The dropped file list, in the order the platform gives it. Each file goes to the first
// layer without a file (layer 2, or the previous target, when there is none); a layer
// whose file failed during this drop takes no further file.
void openDroppedFiles(Editor& ed, const std::vector<std::string>& files);

}  // namespace cartovane
