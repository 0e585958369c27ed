/*
 * Keeps the document and the editor's controls in step for each layer: the active layer with its
 * marker colours, the file name with its caption. Clearing a layer and closing all of them open a
 * history step first, then reuse the naming and activating functions here.
 */
#include "document/layers.h"

#include "document/map_file.h"
#include "editor/editor.h"
#include "navigation/zoom.h"
#include "view/renderer.h"

namespace cartovane {

namespace {

bool validLayer(MapLayer layer) { return layer >= 0 && layer < kLayerCount; }

}  // namespace

void setActiveLayer(Editor& ed, MapLayer layer) {
  if (!validLayer(layer)) return;
  ed.doc.activeLayer = layer;
  for (MapLayer i = 0; i < kLayerCount; ++i)
    ed.controls.activeLayerMarker[i] = i == layer ? kPureRed : kWhite;
  // The active layer is always shown; ticking a clear box counts as the user's click.
  if (!ed.controls.layerTicked[layer]) {
    // Stored before the handler runs, the same order as for a real click.
    ed.controls.layerTicked[layer] = true;
    chkLayer_Click(ed, layer);
  }
  drawLines(ed);
}

void lbActiveLayer_Click(Editor& ed, MapLayer index) { setActiveLayer(ed, index); }

void chkLayer_Click(Editor& ed, MapLayer /*index*/) {
  drawLines(ed);
  ++ed.controls.mapFocusRequests;
}

void nameLayer(Editor& ed, MapLayer layer, const std::string& path) {
  if (!validLayer(layer)) return;
  ed.doc.setLayerFileName(layer, path);
  ed.controls.layerCaption[layer] = fileNameOfPath(path);
}

void unnameLayer(Editor& ed, MapLayer layer) {
  if (!validLayer(layer)) return;
  ed.controls.layerCaption[layer] = layerDefaultName(layer);
  ed.doc.setLayerFileName(layer, "");
}

void clearLayer(Editor& ed, MapLayer layer) {
  if (!validLayer(layer)) return;
  // Lives to the end of the function, so both changes below fall within its scope.
  StepScope step(ed.history, "Clear " + layerDefaultName(layer));
  unnameLayer(ed, layer);
  ed.doc.removeLayerRecords(layer);
}

void mnuCloseAll_Click(Editor& ed) {
  StepScope step(ed.history, "Close all layers");
  ed.doc.clearDocument();
  for (MapLayer i = 0; i < kLayerCount; ++i) unnameLayer(ed, i);
  // Comes after clearDocument, so the redraw it ends with works on the cleared document.
  setActiveLayer(ed, 0);
  resetView(ed);
}

}  // namespace cartovane
