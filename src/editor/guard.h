#pragma once

#include <string>

#include "document/map_document.h"
#include "editor/save_map.h"

namespace cartovane {
struct Controls;
struct Services;
struct Viewport;
struct Zone;

// A layer holds unsaved work when it changed since it was last loaded from or saved to
// its file (an undo back to that state counts as unchanged) and a save would write
// something for it: it has a file or records. A layer that was never named and is
// empty again has nothing to lose.
bool layerHasUnsavedWork(const Zone& zone, MapLayer layer);
bool hasUnsavedWork(const Zone& zone);

// Asked before the editor closes. Without unsaved work it may close at once. Otherwise
// the question names the layers that changed and the user chooses: Save runs "Save all
// layers" and lets the editor close only when no unsaved work is left (a cancelled file
// dialog or a failed write keeps it open); Discard closes; Cancel keeps the editor
// running as it was.
bool mayClose(Zone& zone, const Viewport& viewport, Services& services, Controls& controls);

// Asked before a command puts a file's records in place of the marked layers' (Open Recent
// opening a file again). Without unsaved work in them it may go on at once. Otherwise the
// question names those layers and `fileName`, the file about to take their place: Save
// writes them and lets the command go on only when none of them holds unsaved work
// afterwards; Discard goes on; Cancel stops it.
bool mayReplaceLayers(Zone& zone, const Viewport& viewport, Services& services, Controls& controls,
                      const LayerSet& layers, const std::string& fileName);

}  // namespace cartovane
