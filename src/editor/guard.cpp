#include "editor/guard.h"

#include <string>

#include "document/map_file.h"
#include "editor/controls.h"
#include "editor/parts.h"
#include "editor/save_map.h"

namespace cartovane {

namespace {

constexpr const char* kQuestion = "Save changes to the map layers before closing?";

// The layer as the question names it: its file's name (the whole path when that has no
// name part), or "Base Layer", "Layer N".
std::string layerNameInQuestion(const Zone& zone, MapLayer layer) {
  const std::string& path = zone.doc.layerFileName(layer);
  if (path.empty()) return layerDefaultName(layer);
  const std::string name = fileNameOfPath(path);
  return name.empty() ? path : name;
}

bool anyUnsavedWork(const Zone& zone, const LayerSet& layers) {
  for (MapLayer l = 0; l < kLayerCount; ++l)
    if (layers[l] && layerHasUnsavedWork(zone, l)) return true;
  return false;
}

// The question, with the layers a save would write, so that the user knows what is at stake.
std::string question(const Zone& zone, const std::string& asked, const LayerSet& layers) {
  std::string changed;
  for (MapLayer l = 0; l < kLayerCount; ++l)
    if (layers[l] && layerHasUnsavedWork(zone, l))
      changed += (changed.empty() ? "" : ", ") + layerNameInQuestion(zone, l);
  return asked + "\n\nChanged: " + changed;
}

}  // namespace

bool layerHasUnsavedWork(const Zone& zone, MapLayer layer) {
  if (!zone.history.layerChanged(layer, zone.doc.layerFileName(layer))) return false;
  return !zone.doc.layerFileName(layer).empty() || zone.doc.layerHasRecords(layer);
}

bool hasUnsavedWork(const Zone& zone) {
  for (MapLayer l = 0; l < kLayerCount; ++l)
    if (layerHasUnsavedWork(zone, l)) return true;
  return false;
}

bool mayClose(Zone& zone, const Viewport& viewport, Services& services, Controls& controls) {
  if (!hasUnsavedWork(zone)) return true;
  switch (services.dialogs->askSaveDiscardCancel(question(zone, kQuestion, allLayers()))) {
    case SaveAnswer::save:
      // Only a layer with unsaved work that could not be written holds the editor open;
      // an untouched layer's file is not written at all, so one that has become
      // read-only or lost its folder does not.
      return saveLayers(zone, viewport, services, controls, allLayers()) || !hasUnsavedWork(zone);
    case SaveAnswer::discard:
      return true;
    case SaveAnswer::cancel:
      break;
  }
  return false;
}

bool mayReplaceLayers(Zone& zone, const Viewport& viewport, Services& services, Controls& controls,
                      const LayerSet& layers, const std::string& fileName) {
  if (!anyUnsavedWork(zone, layers)) return true;
  const std::string asked = "Save changes to the map layers before opening \"" + fileName + "\"?";
  switch (services.dialogs->askSaveDiscardCancel(question(zone, asked, layers))) {
    case SaveAnswer::save:
      return saveLayers(zone, viewport, services, controls, layers) || !anyUnsavedWork(zone, layers);
    case SaveAnswer::discard:
      return true;
    case SaveAnswer::cancel:
      break;
  }
  return false;
}

}  // namespace cartovane
