/*
 * Saves layers to their files, asking for a name where needed.
 */
#pragma once

#include "document/map_document.h"

namespace cartovane {
struct Editor;

void mnuFileSave_Click(Editor& ed);
bool askLayerFileName(Editor& ed, MapLayer layer);

}  // namespace cartovane
