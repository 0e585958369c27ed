#include "document/save_map.h"

#include <string>

#include "document/layers.h"
#include "document/map_file.h"
#include "editor/editor.h"

namespace cartovane {

namespace {

constexpr const char* kSaveFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

// A layer that cannot be written is reported and left as it was (the target file keeps
// its old content); the other layers are still saved.
void saveLayer(Editor& ed, MapLayer layer) {
  const std::string& path = ed.doc.layerFileNames[layer];
  if (Status written = writeLayerFile(ed.doc, layer, path); !written)
    ed.dialogs->message("The layer " + std::to_string(layer) + " was not saved. " +
                        written.message());
}

}  // namespace

void mnuFileSave_Click(Editor& ed) {
  for (MapLayer layer = 0; layer < kLayerCount; ++layer) {
    if (!ed.doc.layerFileNames[layer].empty())
      saveLayer(ed, layer);
    else if (ed.doc.layerHasRecords(layer) && askLayerFileName(ed, layer))
      saveLayer(ed, layer);
  }
}

bool askLayerFileName(Editor& ed, MapLayer layer) {
  if (layer < 0 || layer >= kLayerCount) return false;
  ed.dialogs->message("The layer " + std::to_string(layer) +
                      " needs to have a file defined for me to save.");
  const auto chosen = ed.dialogs->saveFile(kSaveFilter);
  if (!chosen || chosen->empty()) return false;
  nameLayer(ed, layer, *chosen);
  return true;
}

}  // namespace cartovane
