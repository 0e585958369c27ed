#include "editor/open_map.h"

#include <array>

#include "editor/layers.h"
#include "document/map_file.h"
#include "editor/editor.h"
#include "interaction/zoom.h"

namespace cartovane {

namespace {

constexpr const char* kSection = "settings";
constexpr const char* kMapFolderKey = "previousMapFolder";

// A layer left holding part of a file must not keep that file's name, or the next
// "Save all layers" would overwrite the file with only the rows read before the error.
void reportFailedLoad(Editor& ed, MapLayer layer, const Status& failure) {
  unnameLayer(ed, layer);
  ed.dialogs->message(failure.message() +
                      "\n\nWhat was read before the error stays in the layer, which is no "
                      "longer tied to the file: \"Save all layers\" will ask for a file name "
                      "instead of overwriting it.");
}

std::string openStepName(const std::string& path) {
  const std::string name = fileNameOfPath(path);
  return "Open " + (name.empty() ? path : name);
}

}  // namespace

Status loadMapFile(Editor& ed, const std::string& path, MapLayer layer) {
  if (layer < 0 || layer >= kLayerCount)
    return Status::failure("There is no layer " + std::to_string(layer) + " to load " + path +
                           " into.");
  StepScope step(ed.history, openStepName(path));
  // Only a layer that held nothing before holds just what the file holds afterwards.
  const bool layerWasEmpty = !ed.doc.layerHasRecords(layer);
  if (ed.doc.activeLayer() != layer) makeLayerActive(ed, layer);
  nameLayer(ed, layer, path);
  ed.settings->set(kSection, kMapFolderKey, folderOfPath(path));
  if (Status read = readMapRows(ed.doc, path, layer); !read) {
    reportFailedLoad(ed, layer, read);
    return read;
  }
  if (layerWasEmpty) ed.history.markLoaded(layer, path);
  reapplyStripZoom(navigation(ed));
  if (layer == 0) fitToContent(navigation(ed));
  return Status::success();
}

void chooseAndLoadLayer(Editor& ed, MapLayer index) {
  if (index < 0 || index >= kLayerCount) return;
  const std::string start = ed.settings->get(kSection, kMapFolderKey, ".");
  const auto chosen = ed.dialogs->openFile(start, kMapFileFilter);
  // The layer is emptied only once there is a file to put in it: a cancelled dialog
  // must not cost the user the layer's records.
  if (!chosen || chosen->empty()) return;
  StepScope step(ed.history, openStepName(*chosen));
  clearLayer(ed, index);
  if (!loadMapFile(ed, *chosen, index)) return;
  setActiveLayer(ed, index);
}

void openDroppedFiles(Editor& ed, const std::vector<std::string>& files) {
  // A layer whose file failed keeps the rows read so far without a name; it is not free
  // for the next dropped file, whose name it would take before a save.
  std::array<bool, kLayerCount> failed{};
  MapLayer target = 2;
  StepScope step(ed.history, countedName("Drop", files.size(), "file"));
  for (const std::string& file : files) {
    for (MapLayer i = 0; i < kLayerCount; ++i) {
      if (ed.doc.layerFileName(i).empty() && !failed[i]) {
        target = i;
        break;
      }
    }
    if (!loadMapFile(ed, file, target)) failed[target] = true;
  }
}

}  // namespace cartovane
