#pragma once

#include <string>
#include <vector>

#include "document/map_document.h"
#include "document/status.h"

namespace cartovane {
struct Editor;

Status loadMapFile(Editor& ed, const std::string& path, MapLayer layer);
void mnuLoadLayer_Click(Editor& ed, MapLayer index);
// The dropped file list, in the order the platform gives it.
void map_OLEDragDrop(Editor& ed, const std::vector<std::string>& files);

}  // namespace cartovane
