/*
 * Works out where a file dialog starts and which name stands for the zone, both from the first
 * layer, counted from 0, that has a file name.
 */
#include "editor/file_dialogs.h"

#include "document/map_file.h"
#include "editor/services.h"

namespace cartovane {

namespace {

const std::string& zoneFile(const MapDocument& doc) {
  for (MapLayer layer = 0; layer < kLayerCount; ++layer)
    if (const std::string& path = doc.layerFileName(layer); !path.empty()) return path;
  // Static, so that the returned reference stays valid after the call when no layer has a file.
  static const std::string none;
  return none;
}

}  // namespace

std::string zoneFolder(const MapDocument& doc) { return folderOfPath(zoneFile(doc)); }

std::string zoneFileName(const MapDocument& doc) {
  const std::string& path = zoneFile(doc);
  std::string name = fileNameOfPath(path);
  // A path without a name part is answered whole rather than as nothing.
  return name.empty() ? path : name;
}

std::string dialogFolder(const MapDocument& doc, const SettingsStore* settings, const std::string& folderKey) {
  if (settings) {
    // A folder stored as empty counts as none remembered, and the zone's folder is tried next.
    std::string remembered = settings->get("settings", folderKey, "");
    if (!remembered.empty()) return remembered;
  }
  std::string folder = zoneFolder(doc);
  return folder.empty() ? "." : folder;
}

}  // namespace cartovane
