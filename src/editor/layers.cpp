#include "editor/layers.h"

#include "document/map_file.h"
#include "editor/editor.h"
#include "editor/trail_commands.h"
#include "interaction/zoom.h"

namespace cartovane {

namespace {

const std::string kCloseAllStep = "Close all layers";

bool validLayer(MapLayer layer) { return layer >= 0 && layer < kLayerCount; }

void markActive(Zone& zone, ToolBench& bench, MapLayer layer) {
  if (layer != zone.doc.activeLayer()) bench.tools.stopAll();
  zone.doc.setActiveLayer(layer);
}

}  // namespace

void makeLayerActive(Zone& zone, Viewport& viewport, ToolBench& bench, Controls& controls, MapLayer layer) {
  if (!validLayer(layer)) return;
  markActive(zone, bench, layer);
  if (!viewport.render.layerVisible[layer]) {
    viewport.render.layerVisible[layer] = true;
    controls.focusMap();
  }
}

void setActiveLayer(Zone& zone, Viewport& viewport, ToolBench& bench, const GameLink& game, Controls& controls,
                    MapLayer layer) {
  if (!validLayer(layer)) return;
  markActive(zone, bench, layer);
  // The active layer is always shown; ticking a clear box counts as the user's click.
  if (!viewport.render.layerVisible[layer]) setLayerVisible(zone, viewport, bench, game, controls, layer, true);
  drawFrame(zone, viewport, bench, game, controls);
}

void setLayerVisible(Zone& zone, Viewport& viewport, const ToolBench& bench, const GameLink& game,
                     Controls& controls, MapLayer layer, bool visible) {
  if (validLayer(layer)) viewport.render.layerVisible[layer] = visible;
  drawFrame(zone, viewport, bench, game, controls);
  controls.focusMap();
}

void nameLayer(Zone& zone, MapLayer layer, const std::string& path) {
  if (validLayer(layer)) zone.doc.setLayerFileName(layer, path);
}

void unnameLayer(Zone& zone, MapLayer layer) {
  if (validLayer(layer)) zone.doc.setLayerFileName(layer, "");
}

void clearLayer(Zone& zone, MapLayer layer) {
  if (!validLayer(layer)) return;
  StepScope step(zone.history, "Clear " + layerDefaultName(layer));
  unnameLayer(zone, layer);
  zone.doc.removeLayerRecords(layer);
}

void closeAllLayers(Editor& ed) {
  // A trail being walked belongs to the zone that closes: it goes in first, its own step.
  endTrailChain({ed, ed, ed, ed, ed.controls}, false);
  const std::size_t depthBefore = ed.history.undoDepth();
  const ViewBeforeClose before{0, ed.view, ed.controls};
  {
    StepScope step(ed.history, kCloseAllStep);
    ed.tools.stopAll();
    ed.doc.clearDocument();
    for (MapLayer i = 0; i < kLayerCount; ++i) unnameLayer(ed, i);
    setActiveLayer(ed, ed, ed, ed, ed.controls, 0);
    resetView(navigation(ed, ed, ed, ed.controls, ed.dialogs));
  }
  // Closing what was already closed makes no step, and so nothing for an undo to put back.
  const std::size_t depth = ed.history.undoDepth();
  if (depth <= depthBefore) return;
  // Whatever stood at this depth or above was undone and dropped by the new step.
  std::erase_if(ed.viewsBeforeClose, [&](const ViewBeforeClose& v) { return v.undoDepth >= depth; });
  ed.viewsBeforeClose.push_back(before);
  ed.viewsBeforeClose.back().undoDepth = depth;
}

std::optional<ViewBeforeClose> viewBeforeClose(const Zone& zone) {
  if (zone.history.undoName() != kCloseAllStep) return std::nullopt;
  const std::size_t depth = zone.history.undoDepth();
  for (const ViewBeforeClose& v : zone.viewsBeforeClose)
    if (v.undoDepth == depth) return v;
  return std::nullopt;
}

void putViewBack(Viewport& viewport, ScaleReadout& readout, const ViewBeforeClose& before) {
  // The Z level is the user's own since, and closing did not change it.
  viewport.view.currentScale = before.view.currentScale;
  viewport.view.offsetX = before.view.offsetX;
  viewport.view.offsetY = before.view.offsetY;
  readout.scaleCaption = before.readout.scaleCaption;
  readout.scaleMarkerX = before.readout.scaleMarkerX;
}

}  // namespace cartovane
