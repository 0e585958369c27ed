#include "editor/guard.h"

#include "editor/save_map.h"
#include "editor/editor.h"

namespace cartovane {

namespace {

constexpr const char* kQuestion = "Save changes to the map layers before closing?";

}  // namespace

bool layerHasUnsavedWork(const Editor& ed, MapLayer layer) {
  if (!ed.history.layerChanged(layer, ed.doc.layerFileName(layer))) return false;
  return !ed.doc.layerFileName(layer).empty() || ed.doc.layerHasRecords(layer);
}

bool hasUnsavedWork(const Editor& ed) {
  for (MapLayer l = 0; l < kLayerCount; ++l)
    if (layerHasUnsavedWork(ed, l)) return true;
  return false;
}

bool mayClose(Editor& ed) {
  if (!hasUnsavedWork(ed)) return true;
  switch (ed.dialogs->askSaveDiscardCancel(kQuestion)) {
    case SaveAnswer::save:
      // A layer that could not be written but held nothing unsaved (an untouched file
      // that has become read-only) does not hold the editor open.
      return saveAllLayers(ed) || !hasUnsavedWork(ed);
    case SaveAnswer::discard:
      return true;
    case SaveAnswer::cancel:
      break;
  }
  return false;
}

}  // namespace cartovane
