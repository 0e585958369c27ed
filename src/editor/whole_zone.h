#pragma once

#include <string>

#include "document/zone_files.h"

namespace cartovane {
struct Editor;

// Replaces all four layers with the zone of the chosen file: every layer is emptied first,
// so that a layer the zone has no file for does not keep another zone's records, then the
// layer files are loaded into layers 1 to 3 and the base file into the base layer, last,
// so that the view is fitted to the whole zone and the base layer ends active. A file that
// fails is reported as any load is and the others still load; when not one of the zone's
// files can be read, the layers keep what they hold. When one loads, the chosen file goes
// on the recent list as a whole zone.
void openWholeZone(Editor& ed, const std::string& chosenPath);
// Asks for a file of the zone; nothing changes when the dialog is cancelled.
void chooseWholeZone(Editor& ed);

}  // namespace cartovane
