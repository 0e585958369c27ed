#include "editor/open_map.h"

#include <algorithm>
#include <array>

#include "document/map_file.h"
#include "editor/editor.h"
#include "editor/file_dialogs.h"
#include "editor/layers.h"
#include "editor/recent_files.h"
#include "editor/whole_zone.h"
#include "interaction/zoom.h"

namespace cartovane {

namespace {

constexpr const char* kSection = "settings";
constexpr const char* kMapFolderKey = "previousMapFolder";
// A drop of a whole folder would otherwise list thousands of names in one message box.
constexpr std::size_t kUnopenedNamedAtMost = 20;

// A layer left holding part of a file must not keep that file's name, or the next
// "Save all layers" would overwrite the file with only the rows read before the error.
// Only a layer that got some of the rows is told to keep them.
void reportFailedLoad(Editor& ed, MapLayer layer, const Status& failure, bool rowsStayed) {
  unnameLayer(ed, layer);
  if (!rowsStayed) {
    ed.dialogs->message(failure.message());
    return;
  }
  ed.dialogs->message(failure.message() +
                      "\n\nWhat was read before the error stays in the layer, which is no "
                      "longer tied to the file: \"Save all layers\" will ask for a file name "
                      "instead of overwriting it.");
}

std::string openStepName(const std::string& path) {
  const std::string name = fileNameOfPath(path);
  return "Open " + (name.empty() ? path : name);
}

int recordCount(const MapDocument& doc) { return doc.lineCount() + doc.labelCount(); }

bool layerIsFree(const Editor& ed, MapLayer layer) {
  return ed.doc.layerFileName(layer).empty() && !ed.doc.layerHasRecords(layer);
}

// The layer each dropped file of a zone belongs to: a layer file (zone_2.txt) beside a base
// file of the same drop (zone.txt, the same folder) goes to its layer, and the first such
// base file to the base layer, each only while that layer is free and no earlier file of the
// drop has claimed it. -1 for a file that takes the next free layer. `isBase` marks the
// base files of the zones, the file lines of a zone are drawn into.
struct ZoneDrop {
  std::vector<MapLayer> layers;
  std::vector<bool> isBase;
};

ZoneDrop zoneLayersOfDrop(const Editor& ed, const std::vector<std::string>& files) {
  std::vector<MapLayer> claims(files.size(), -1);
  std::array<bool, kLayerCount> claimed{};
  const auto claim = [&](std::size_t file, MapLayer layer) {
    if (claimed[layer] || claims[file] != -1 || !layerIsFree(ed, layer)) return;
    claims[file] = layer;
    claimed[layer] = true;
  };
  std::vector<std::size_t> bases;
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t b = 0; b < files.size(); ++b) {
      if (b == i || folderOfPath(files[b]) != folderOfPath(files[i])) continue;
      const MapLayer layer = zoneLayerOfName(fileNameOfPath(files[i]), fileNameOfPath(files[b]));
      if (layer == 0) continue;
      claim(i, layer);
      bases.push_back(b);
      break;
    }
  }
  std::vector<bool> isBase(files.size(), false);
  for (std::size_t b : bases) {
    claim(b, 0);
    isBase[b] = true;
  }
  return {std::move(claims), std::move(isBase)};
}

std::string unopenedMessage(const std::vector<std::string>& unopened) {
  std::string text = unopened.size() == 1 ? "No layer is free for this file, so it was not opened:\n"
                                          : "No layer is free for these files, so they were not opened:\n";
  for (std::size_t i = 0; i < unopened.size() && i < kUnopenedNamedAtMost; ++i)
    text += "  " + unopened[i] + "\n";
  if (unopened.size() > kUnopenedNamedAtMost) {
    const std::size_t more = unopened.size() - kUnopenedNamedAtMost;
    text += "  and " + std::to_string(more) + (more == 1 ? " more file\n" : " more files\n");
  }
  return text + "\nA layer is free when it has no file and no records; File, \"Close all layers\" frees them all.";
}

// The files of a drop on the recent list. A zone whose files all went to their layers
// (its base file and each layer file Whole Zone finds beside it) is one entry that opens
// the zone whole again, and a file of a zone dropped in part is one of its layer. Any
// other file is remembered as dropped. `loadedInto` is the layer each file went to, -1
// for one that did not load.
void rememberDrop(Editor& ed, const std::vector<std::string>& files,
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
      rememberRecent(ed, {RecentEntry::Kind::layer, loadedInto[i], files[i]});
    else
      rememberRecent(ed, {RecentEntry::Kind::drop, 0, files[i]});
  }
  for (const std::string& zone : zones) rememberRecent(ed, {RecentEntry::Kind::wholeZone, 0, zone});
}

}  // namespace

Status readLayerFile(Dialogs& dialogs, const std::string& path, MapFileBytes& file) {
  Status read = readMapFile(path, file);
  if (!read) dialogs.message(read.message());
  return read;
}

Status loadIntoLayer(Editor& ed, const std::string& path, MapFileBytes&& file, MapLayer layer) {
  StepScope step(ed.history, openStepName(path));
  // Only a layer that held nothing before holds just what the file holds afterwards.
  const bool layerWasEmpty = !ed.doc.layerHasRecords(layer);
  if (ed.doc.activeLayer() != layer) makeLayerActive(ed, layer);
  nameLayer(ed, layer, path);
  ed.settings->set(kSection, kMapFolderKey, folderOfPath(path));
  const int recordsBefore = recordCount(ed.doc);
  const Status read = readMapRows(ed.doc, std::move(file), layer, path);
  if (!read) {
    reportFailedLoad(ed, layer, read, recordCount(ed.doc) > recordsBefore);
    return read;
  }
  if (layerWasEmpty) ed.history.markLoaded(layer, path);
  reapplyStripZoom(navigation(ed));
  if (layer == 0) fitToContent(navigation(ed));
  return Status::success();
}

Status loadMapFile(Editor& ed, const std::string& path, MapLayer layer) {
  if (layer < 0 || layer >= kLayerCount)
    return Status::failure("There is no layer " + std::to_string(layer) + " to load " + path + " into.");
  MapFileBytes file;
  if (Status read = readLayerFile(*ed.dialogs, path, file); !read) return read;
  return loadIntoLayer(ed, path, std::move(file), layer);
}

void chooseAndLoadLayer(Editor& ed, MapLayer index) {
  if (index < 0 || index >= kLayerCount) return;
  const auto chosen = ed.dialogs->openFile(
      {"Open as " + layerDefaultName(index), dialogFolder(ed, kMapFolderKey), "", kMapFileFilter});
  // The layer is emptied only once there is a file to put in it: a cancelled dialog, or a
  // file that cannot be read, must not cost the user the layer's records.
  if (!chosen || chosen->empty()) return;
  replaceLayerWithFile(ed, *chosen, index);
}

bool replaceLayerWithFile(Editor& ed, const std::string& path, MapLayer layer) {
  MapFileBytes file;
  if (!readLayerFile(*ed.dialogs, path, file)) return false;
  StepScope step(ed.history, openStepName(path));
  clearLayer(ed, layer);
  if (!loadIntoLayer(ed, path, std::move(file), layer)) return false;
  setActiveLayer(ed, layer);
  rememberRecent(ed, {RecentEntry::Kind::layer, layer, path});
  return true;
}

void openDroppedFiles(Editor& ed, const std::vector<std::string>& files) {
  StepScope step(ed.history, countedName("Drop", files.size(), "file"));
  const ZoneDrop zone = zoneLayersOfDrop(ed, files);
  const std::vector<MapLayer>& zoneLayers = zone.layers;
  std::array<bool, kLayerCount> reserved{};
  for (MapLayer layer : zoneLayers)
    if (layer >= 0) reserved[layer] = true;

  std::vector<std::string> unopened;
  std::vector<MapLayer> loadedInto(files.size(), -1);
  MapLayer lowestLoaded = kLayerCount;
  MapLayer baseLoaded = kLayerCount;
  for (std::size_t i = 0; i < files.size(); ++i) {
    MapLayer target = zoneLayers[i];
    if (target >= 0) {
      reserved[target] = false;  // from now on it is free or holds this file
    } else {
      for (MapLayer l = 0; l < kLayerCount && target < 0; ++l)
        if (!reserved[l] && layerIsFree(ed, l)) target = l;
    }
    if (target < 0) {
      unopened.push_back(files[i]);
      continue;
    }
    if (!loadMapFile(ed, files[i], target)) continue;
    loadedInto[i] = target;
    lowestLoaded = std::min(lowestLoaded, target);
    if (zone.isBase[i] && baseLoaded == kLayerCount) baseLoaded = target;
  }
  // As after Whole Zone: the first line drawn goes into the zone's base file, or without
  // one into the lowest layer opened, not into the last file of the list (a labels layer,
  // most often).
  const MapLayer active = baseLoaded < kLayerCount ? baseLoaded : lowestLoaded;
  if (active < kLayerCount && ed.doc.activeLayer() != active) makeLayerActive(ed, active);
  rememberDrop(ed, files, zoneLayers, loadedInto);
  if (!unopened.empty()) ed.dialogs->message(unopenedMessage(unopened));
}

}  // namespace cartovane
