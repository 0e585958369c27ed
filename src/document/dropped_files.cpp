#include "document/dropped_files.h"

#include <algorithm>
#include <array>

#include "document/map_file.h"
#include "document/zone_files.h"

namespace cartovane {

namespace {

// A drop of a whole folder would otherwise list thousands of names in one message box.
constexpr std::size_t kUnopenedNamedAtMost = 20;

bool layerIsFree(const MapDocument& doc, MapLayer layer) {
  return doc.layerFileName(layer).empty() && !doc.layerHasRecords(layer);
}

// The layer each file of a zone belongs to: a layer file (zone_2.txt) beside a base file
// of the same drop (zone.txt, the same folder) goes to its layer, and the first such base
// file to the base layer, each only while that layer is free and no earlier file of the
// drop has claimed it. -1 for a file that takes the next free layer. `isBase` marks the
// base files of the zones.
struct ZoneClaims {
  std::vector<MapLayer> layers;
  std::vector<bool> isBase;
};

ZoneClaims zoneClaims(const MapDocument& doc, const std::vector<std::string>& files) {
  std::vector<MapLayer> claims(files.size(), -1);
  std::array<bool, kLayerCount> claimed{};
  const auto claim = [&](std::size_t file, MapLayer layer) {
    if (claimed[layer] || claims[file] != -1 || !layerIsFree(doc, layer)) return;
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

}  // namespace

DroppedFiles openFilesTogether(const MapDocument& doc, const std::vector<std::string>& files,
                               const std::function<bool(std::size_t, MapLayer)>& load) {
  ZoneClaims zone = zoneClaims(doc, files);
  std::array<bool, kLayerCount> reserved{};
  for (MapLayer layer : zone.layers)
    if (layer >= 0) reserved[layer] = true;

  DroppedFiles result;
  result.loadedInto.assign(files.size(), -1);
  MapLayer lowestLoaded = kLayerCount;
  MapLayer baseLoaded = kLayerCount;
  for (std::size_t i = 0; i < files.size(); ++i) {
    MapLayer target = zone.layers[i];
    if (target >= 0) {
      reserved[target] = false;  // from now on it is free or holds this file
    } else {
      for (MapLayer l = 0; l < kLayerCount && target < 0; ++l)
        if (!reserved[l] && layerIsFree(doc, l)) target = l;
    }
    if (target < 0) {
      result.unopened.push_back(files[i]);
      continue;
    }
    if (!load(i, target)) continue;
    result.loadedInto[i] = target;
    lowestLoaded = std::min(lowestLoaded, target);
    if (zone.isBase[i] && baseLoaded == kLayerCount) baseLoaded = target;
  }
  // As after Whole Zone: the first line drawn goes into the zone's base file, or without
  // one into the lowest layer opened, not into the last file of the list (a labels layer,
  // most often).
  const MapLayer active = baseLoaded < kLayerCount ? baseLoaded : lowestLoaded;
  result.active = active < kLayerCount ? active : -1;
  result.zoneLayers = std::move(zone.layers);
  return result;
}

std::string noFreeLayerMessage(const std::vector<std::string>& unopened) {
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

std::string failedLoadMessage(const Status& failure, bool rowsStayed) {
  if (!rowsStayed) return failure.message();
  return failure.message() +
         "\n\nWhat was read before the error stays in the layer, which is no "
         "longer tied to the file: \"Save all layers\" will ask for a file name "
         "instead of overwriting it.";
}

}  // namespace cartovane
