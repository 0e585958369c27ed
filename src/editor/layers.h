#pragma once

#include <optional>
#include <string>

#include "document/map_document.h"

namespace cartovane {
struct Controls;
struct Editor;
struct GameLink;
struct ScaleReadout;
struct ToolBench;
struct ViewBeforeClose;
struct Viewport;
struct Zone;

// The active layer: marker colours, its layer shown (as if its box had been ticked), a
// redraw. Runs in full even when the layer is already active; a change of layer ends a
// line chain, whose segments would otherwise join two layers.
void setActiveLayer(Zone& zone, Viewport& viewport, ToolBench& bench, const GameLink& game, Controls& controls,
                    MapLayer layer);
// The same without the redraw, for commands that go on to change the records and leave
// the picture to the next frame (loading a file into the layer).
void makeLayerActive(Zone& zone, Viewport& viewport, ToolBench& bench, Controls& controls, MapLayer layer);
// Shows or hides the layer's records, redraws and gives the keys back to the map.
void setLayerVisible(Zone& zone, Viewport& viewport, const ToolBench& bench, const GameLink& game,
                     Controls& controls, MapLayer layer, bool visible);
// Empties the layer and unties it from its file, as one step.
void clearLayer(Zone& zone, MapLayer layer);
// Ties the layer to a file (its box shows the file's name part), and unties it (the box
// shows "Base Layer", "Layer N").
void nameLayer(Zone& zone, MapLayer layer, const std::string& path);
void unnameLayer(Zone& zone, MapLayer layer);
// Empties every layer and unties it from its file, as one step; the view starts afresh.
void closeAllLayers(Editor& ed);
// The view to put back when the step undo() takes next is a "Close all layers": the one
// from before the close, so the zone comes back where the user was looking. None for
// any other step.
std::optional<ViewBeforeClose> viewBeforeClose(const Zone& zone);
void putViewBack(Viewport& viewport, ScaleReadout& readout, const ViewBeforeClose& before);

}  // namespace cartovane
