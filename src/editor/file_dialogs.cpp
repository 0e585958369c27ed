#include "editor/file_dialogs.h"

#include "document/map_file.h"
#include "editor/editor.h"

namespace cartovane {

namespace {

const std::string& zoneFile(const Editor& ed) {
  for (MapLayer layer = 0; layer < kLayerCount; ++layer)
    if (const std::string& path = ed.doc.layerFileName(layer); !path.empty()) return path;
  static const std::string none;
  return none;
}

}  // namespace

std::string zoneFolder(const Editor& ed) { return folderOfPath(zoneFile(ed)); }

std::string zoneFileName(const Editor& ed) {
  const std::string& path = zoneFile(ed);
  std::string name = fileNameOfPath(path);
  return name.empty() ? path : name;
}

std::string dialogFolder(const Editor& ed, const std::string& folderKey) {
  if (ed.settings) {
    std::string remembered = ed.settings->get("settings", folderKey, "");
    if (!remembered.empty()) return remembered;
  }
  std::string zone = zoneFolder(ed);
  return zone.empty() ? "." : zone;
}

}  // namespace cartovane
