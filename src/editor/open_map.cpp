#include "editor/open_map.h"

#include <algorithm>
#include <array>

#include "document/dropped_files.h"
#include "document/map_file.h"
#include "editor/editor.h"
#include "editor/file_dialogs.h"
#include "editor/layers.h"
#include "editor/recent_files.h"
#include "editor/underlay_commands.h"
#include "editor/whole_zone.h"
#include "interaction/zoom.h"

namespace cartovane {

namespace {

constexpr const char* kSection = "settings";
constexpr const char* kMapFolderKey = "previousMapFolder";

// A layer left holding part of a file must not keep that file's name, or the next
// "Save all layers" would overwrite the file with only the rows read before the error.
// Only a layer that got some of the rows is told to keep them.
void reportFailedLoad(Zone& zone, Dialogs& dialogs, MapLayer layer, const Status& failure, bool rowsStayed) {
  unnameLayer(zone, layer);
  dialogs.message(failedLoadMessage(failure, rowsStayed));
}

std::string openStepName(const std::string& path) {
  const std::string name = fileNameOfPath(path);
  return "Open " + (name.empty() ? path : name);
}

int recordCount(const MapDocument& doc) { return doc.lineCount() + doc.labelCount(); }

// The files of a drop on the recent list. A zone whose files all went to their layers
// (its base file and each layer file Whole Zone finds beside it) is one entry that opens
// the zone whole again, and a file of a zone dropped in part is one of its layer. Any
// other file is remembered as dropped. `loadedInto` is the layer each file went to, -1
// for one that did not load. True when a whole zone was among them.
bool rememberDrop(SettingsStore* settings, const std::vector<std::string>& files,
                  const std::vector<MapLayer>& zoneLayers, const std::vector<MapLayer>& loadedInto) {
  std::vector<bool> ofWholeZone(files.size(), false);
  std::vector<std::string> zones;
  for (std::size_t base = 0; base < files.size(); ++base) {
    // Only a base file dropped with a layer file of its own went to the base layer as one.
    if (zoneLayers[base] != 0 || loadedInto[base] != 0) continue;
    const ZoneFiles zone = findZoneFiles(files[base]);
    if (zone[0] != files[base]) continue;
    std::vector<std::size_t> members{base};
    bool whole = true;
    for (MapLayer layer = 1; layer < kLayerCount && whole; ++layer) {
      if (zone[layer].empty()) continue;
      whole = false;
      for (std::size_t i = 0; i < files.size() && !whole; ++i) {
        whole = files[i] == zone[layer] && loadedInto[i] == layer;
        if (whole) members.push_back(i);
      }
    }
    if (!whole || members.size() < 2) continue;
    for (std::size_t i : members) ofWholeZone[i] = true;
    zones.push_back(files[base]);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (loadedInto[i] < 0 || ofWholeZone[i]) continue;
    if (zoneLayers[i] >= 0)
      rememberRecent(settings, {RecentEntry::Kind::layer, loadedInto[i], files[i]});
    else
      rememberRecent(settings, {RecentEntry::Kind::drop, 0, files[i]});
  }
  for (const std::string& zone : zones) rememberRecent(settings, {RecentEntry::Kind::wholeZone, 0, zone});
  return !zones.empty();
}

}  // namespace

Status readLayerFile(Dialogs& dialogs, const std::string& path, MapFileBytes& file) {
  Status read = readMapFile(path, file);
  if (!read) dialogs.message(read.message());
  return read;
}

Status loadIntoLayer(Zone& zone, Viewport& viewport, ToolBench& bench, Services& services, Controls& controls,
                     const std::string& path, MapFileBytes&& file, MapLayer layer) {
  StepScope step(zone.history, openStepName(path));
  // Only a layer that held nothing before holds just what the file holds afterwards.
  const bool layerWasEmpty = !zone.doc.layerHasRecords(layer);
  if (zone.doc.activeLayer() != layer) makeLayerActive(zone, viewport, bench, controls, layer);
  nameLayer(zone, layer, path);
  services.settings->set(kSection, kMapFolderKey, folderOfPath(path));
  const int recordsBefore = recordCount(zone.doc);
  const Status read = readMapRows(zone.doc, std::move(file), layer, path);
  if (!read) {
    reportFailedLoad(zone, *services.dialogs, layer, read, recordCount(zone.doc) > recordsBefore);
    return read;
  }
  if (layerWasEmpty) zone.history.markLoaded(layer, path);
  reapplyStripZoom(navigation(zone, viewport, bench, controls, services.dialogs));
  if (layer == 0) fitToContent(navigation(zone, viewport, bench, controls, services.dialogs));
  return Status::success();
}

Status loadMapFile(Zone& zone, Viewport& viewport, ToolBench& bench, Services& services, Controls& controls,
                   const std::string& path, MapLayer layer) {
  if (layer < 0 || layer >= kLayerCount)
    return Status::failure("There is no layer " + std::to_string(layer) + " to load " + path + " into.");
  MapFileBytes file;
  if (Status read = readLayerFile(*services.dialogs, path, file); !read) return read;
  return loadIntoLayer(zone, viewport, bench, services, controls, path, std::move(file), layer);
}

void chooseAndLoadLayer(Editor& ed, MapLayer index) {
  if (index < 0 || index >= kLayerCount) return;
  const auto chosen = ed.dialogs->openFile(
      {"Open as " + layerDefaultName(index), dialogFolder(ed.doc, ed.settings, kMapFolderKey), "", kMapFileFilter});
  // The layer is emptied only once there is a file to put in it: a cancelled dialog, or a
  // file that cannot be read, must not cost the user the layer's records.
  if (!chosen || chosen->empty()) return;
  replaceLayerWithFile(ed, ed, ed, ed, ed, ed.controls, *chosen, index);
}

bool replaceLayerWithFile(Zone& zone, Viewport& viewport, ToolBench& bench, const GameLink& game, Services& services,
                          Controls& controls, const std::string& path, MapLayer layer) {
  MapFileBytes file;
  if (!readLayerFile(*services.dialogs, path, file)) return false;
  StepScope step(zone.history, openStepName(path));
  clearLayer(zone, layer);
  if (!loadIntoLayer(zone, viewport, bench, services, controls, path, std::move(file), layer)) return false;
  setActiveLayer(zone, viewport, bench, game, controls, layer);
  rememberRecent(services.settings, {RecentEntry::Kind::layer, layer, path});
  return true;
}

void openDroppedFiles(Zone& zone, Viewport& viewport, ToolBench& bench, Services& services, Controls& controls,
                      const std::vector<std::string>& files) {
  StepScope step(zone.history, countedName("Drop", files.size(), "file"));
  const DroppedFiles drop = openFilesTogether(
      zone.doc, files, [&](std::size_t i, MapLayer layer) {
        return loadMapFile(zone, viewport, bench, services, controls, files[i], layer).ok();
      });
  if (drop.active >= 0 && zone.doc.activeLayer() != drop.active)
    makeLayerActive(zone, viewport, bench, controls, drop.active);
  // A zone dropped whole comes with its pictures, as one opened whole does.
  if (rememberDrop(services.settings, files, drop.zoneLayers, drop.loadedInto))
    restoreZoneUnderlays(viewport, zone, services);
  if (!drop.unopened.empty()) services.dialogs->message(noFreeLayerMessage(drop.unopened));
}

}  // namespace cartovane
