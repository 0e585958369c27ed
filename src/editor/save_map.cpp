#include "editor/save_map.h"

#include <string>

#include "document/map_file.h"
#include "editor/editor.h"
#include "editor/layers.h"

namespace cartovane {

namespace {

constexpr const char* kSaveFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

// A layer that cannot be written is reported and left as it was (the target file keeps
// its old content); the other layers are still saved. What the user did not change is
// written back as the file had it.
bool saveLayer(Editor& ed, MapLayer layer) {
  const std::string& path = ed.doc.layerFileName(layer);
  if (Status written = writeLayerFile(ed.doc, layer, path, RowForm::asRead); !written) {
    ed.dialogs->message("The layer " + std::to_string(layer) + " was not saved. " +
                        written.message());
    return false;
  }
  ed.history.markWritten(layer, path);
  return true;
}

}  // namespace

bool saveAllLayers(Editor& ed) {
  bool everyLayer = true;
  for (MapLayer layer = 0; layer < kLayerCount; ++layer) {
    bool saved = true;
    const std::string& path = ed.doc.layerFileName(layer);
    // A file that already holds the layer is left alone: in a map pack kept under
    // version control a one-line edit stays a one-line change.
    if (!path.empty())
      saved = !ed.history.layerChanged(layer, path) || saveLayer(ed, layer);
    else if (ed.doc.layerHasRecords(layer))
      saved = askLayerFileName(ed, layer) && saveLayer(ed, layer);
    everyLayer = everyLayer && saved;
  }
  return everyLayer;
}

bool askLayerFileName(Editor& ed, MapLayer layer) {
  if (layer < 0 || layer >= kLayerCount) return false;
  ed.dialogs->message("The layer " + std::to_string(layer) +
                      " needs to have a file defined for me to save.");
  const auto chosen = ed.dialogs->saveFile(kSaveFilter);
  if (!chosen || chosen->empty()) return false;
  // Naming a layer to save it is no edit to take back: the file it names is about to
  // hold the layer, and undoing an earlier edit must not untie the two.
  UnobservedChanges notAnEdit(ed.doc);
  nameLayer(ed, layer, *chosen);
  return true;
}

}  // namespace cartovane
