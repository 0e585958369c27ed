#pragma once

#include "document/map_document.h"

namespace cartovane {
struct Editor;

// A layer holds unsaved work when it changed since it was last loaded from or saved to
// its file (an undo back to that state counts as unchanged) and a save would write
// something for it: it has a file or records. A layer that was never named and is
// empty again has nothing to lose.
bool layerHasUnsavedWork(const Editor& ed, MapLayer layer);
bool hasUnsavedWork(const Editor& ed);

// Asked before the editor closes. Without unsaved work it may close at once. Otherwise
// the question names the layers that changed and the user chooses: Save runs "Save all
// layers" and lets the editor close only when no unsaved work is left (a cancelled file
// dialog or a failed write keeps it open); Discard closes; Cancel keeps the editor
// running as it was.
bool mayClose(Editor& ed);

}  // namespace cartovane
