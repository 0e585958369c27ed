#pragma once

#include <string>

#include "document/zone_files.h"

namespace cartovane {
struct Controls;
struct Editor;
struct GameLink;
struct Services;
struct ToolBench;
struct Viewport;
struct Zone;

// Replaces all four layers with the zone of the chosen file: every layer is emptied first,
// so that a layer the zone has no file for does not keep another zone's records, then the
// layer files are loaded into layers 1 to 3 and the base file into the base layer, last,
// so that the view is fitted to the whole zone and the base layer ends active. A file that
// fails is reported as any load is and the others still load; when not one of the zone's
// files can be read, the layers keep what they hold. When one loads, the chosen file goes
// on the recent list as a whole zone, and the zone's pictures come back. A trail being
// walked goes into the zone open before, which closes.
void openWholeZone(Zone& zone, Viewport& viewport, ToolBench& bench, GameLink& game, Services& services,
                   Controls& controls, const std::string& chosenPath);
// Asks for a file of the zone; nothing changes when the dialog is cancelled.
void chooseWholeZone(Editor& ed);

}  // namespace cartovane
