#include "document/zone_files.h"

#include <optional>
#include <string_view>
#include <vector>

#include "document/file_replace.h"
#include "document/map_file.h"

namespace cartovane {

namespace {

// Locale-free on purpose: the names are bytes from the file system, and only ASCII
// letters differ in case between one map pack and another.
std::string asciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

struct NameParts {
  std::string stem;
  std::string extension;  // with its ".", or ""
};

NameParts splitName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {name, ""};
  return {name.substr(0, dot), name.substr(dot)};
}

// The file among `names` called `wanted` without regard to case: the exact spelling if it
// is there, else the first by byte order, so the choice does not depend on the order the
// file system lists the folder in.
std::optional<std::string> matchName(const std::vector<std::string>& names,
                                     const std::string& wanted) {
  const std::string key = asciiLower(wanted);
  std::optional<std::string> best;
  for (const std::string& name : names) {
    if (name == wanted) return name;
    if (asciiLower(name) == key && (!best || name < *best)) best = name;
  }
  return best;
}

// The name of the file without its folder; a path without a folder is a name in the
// working folder, as given on a command line.
std::string nameOf(const std::string& path) { return path.substr(folderOfPath(path).size()); }

// "zone_2" -> "zone"; nullopt when the stem is not a layer file's.
std::optional<std::string> baseStemOfLayerFile(const std::string& stem) {
  if (stem.size() < 3 || stem[stem.size() - 2] != '_') return std::nullopt;
  const char digit = stem.back();
  if (digit < '1' || digit > '0' + kLayerCount - 1) return std::nullopt;
  return stem.substr(0, stem.size() - 2);
}

// "zone.txt" and 2 -> "zone_2.txt".
std::string layerFileName(const NameParts& base, MapLayer layer) {
  return base.stem + "_" + std::to_string(layer) + base.extension;
}

}  // namespace

MapLayer zoneLayerOfName(const std::string& fileName, const std::string& baseFileName) {
  const NameParts base = splitName(baseFileName);
  const std::string key = asciiLower(fileName);
  for (MapLayer layer = 1; layer < kLayerCount; ++layer)
    if (asciiLower(layerFileName(base, layer)) == key) return layer;
  return 0;
}

std::vector<MapLayer> zoneLayersAmong(const std::vector<std::string>& paths) {
  std::vector<MapLayer> layers(paths.size(), 0);
  for (std::size_t i = 0; i < paths.size(); ++i)
    for (const std::string& base : paths)
      if (folderOfPath(base) == folderOfPath(paths[i]))
        if (const MapLayer layer = zoneLayerOfName(nameOf(paths[i]), nameOf(base))) {
          layers[i] = layer;
          break;
        }
  return layers;
}

ZoneFiles findZoneFiles(const std::string& chosenPath) {
  const std::string folder = folderOfPath(chosenPath);
  const std::vector<std::string> names = regularFileNames(folder);

  ZoneFiles files;
  files[0] = chosenPath;
  NameParts base = splitName(nameOf(chosenPath));
  if (const auto stem = baseStemOfLayerFile(base.stem)) {
    if (const auto found = matchName(names, *stem + base.extension)) {
      files[0] = folder + *found;
      base = splitName(*found);
    }
  }
  for (MapLayer layer = 1; layer < kLayerCount; ++layer) {
    if (const auto found = matchName(names, layerFileName(base, layer))) files[layer] = folder + *found;
  }
  return files;
}

}  // namespace cartovane
