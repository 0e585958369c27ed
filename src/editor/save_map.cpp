#include "editor/save_map.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "document/map_file.h"
#include "editor/editor.h"
#include "editor/file_dialogs.h"
#include "editor/layers.h"
#include "editor/recent_files.h"
#include "editor/status_text.h"
#include "editor/underlay_commands.h"

namespace cartovane {

namespace {

constexpr const char* kSaveFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

// A layer that cannot be written is reported and left as it was (the target file keeps
// its old content); the other layers are still saved. What the user did not change is
// written back as the file had it.
bool saveLayer(Zone& zone, Dialogs& dialogs, MapLayer layer) {
  const std::string& path = zone.doc.layerFileName(layer);
  if (Status written = writeLayerFile(zone.doc, layer, path, RowForm::asRead); !written) {
    dialogs.message("The layer " + std::to_string(layer) + " was not saved. " + written.message());
    return false;
  }
  zone.history.markWritten(layer, path);
  return true;
}

// The pattern of the filter pair at `index`, or "" when there is none.
std::string filterPattern(const std::string& filterList, std::size_t index) {
  std::size_t start = 0;
  for (std::size_t field = 0; field <= 2 * index + 1; ++field) {
    const std::size_t bar = filterList.find('|', start);
    if (field == 2 * index + 1) return filterList.substr(start, bar == std::string::npos ? bar : bar - start);
    if (bar == std::string::npos) return "";
    start = bar + 1;
  }
  return "";
}

// The save dialog for a layer's file starts at that file, so that a new name is typed over
// the old one beside it; a layer without a file starts in the zone's folder.
std::optional<SaveChoice> askLayerSaveChoice(const MapDocument& doc, const Services& services, MapLayer layer,
                                            std::string title) {
  const std::string& path = doc.layerFileName(layer);
  const std::string zone = zoneFolder(doc);
  std::string folder = folderOfPath(path);
  if (folder.empty()) folder = zone.empty() ? dialogFolder(doc, services.settings, "previousMapFolder") : zone;
  std::string name = fileNameOfPath(path);
  if (name.empty()) name = path;  // a name without a folder
  return services.dialogs->saveFileChoice({std::move(title), folder, name, kSaveFilter});
}

// The file name the user chose, with the extension the filter adds. The dialog asked
// about replacing the name as typed; a file under the name with the extension added is
// not replaced unasked, but reported, and nothing is written.
std::optional<std::string> askSaveName(const MapDocument& doc, const Services& services, MapLayer layer,
                                       std::string title) {
  const auto chosen = askLayerSaveChoice(doc, services, layer, std::move(title));
  if (!chosen || chosen->path.empty()) return std::nullopt;
  const std::string path = withFilterExtension(chosen->path, kSaveFilter, chosen->filter);
  std::error_code ec;
  if (path != chosen->path && std::filesystem::exists(path, ec)) {
    services.dialogs->message("\"" + path +
                              "\" is there already, and was left as it is. To replace it, type its "
                              "name with the extension.");
    return std::nullopt;
  }
  return path;
}

// Naming a layer to save it is no edit to take back: the file it names is about to hold
// the layer, and undoing an earlier edit must not untie the two.
void tieLayer(Zone& zone, const Viewport& viewport, Services& services, MapLayer layer, const std::string& path) {
  {
    UnobservedChanges notAnEdit(zone.doc);
    nameLayer(zone, layer, path);
  }
  // A zone traced over pictures before it had a file keeps them with the file it now has.
  if (layer == 0 && !viewport.underlays.empty()) rememberUnderlaysWithZone(viewport, zone, services);
}

// "Saved trakanon.txt, trakanon_2.txt"; a save that wrote nothing says why. What failed
// was told in a message box of its own.
void reportSaved(Controls& controls, const std::vector<std::string>& written, bool everyLayer) {
  if (written.empty()) {
    reportDone(controls, everyLayer ? "Nothing to save: no layer has changes" : "Nothing was saved");
    return;
  }
  std::string text = "Saved ";
  for (std::size_t i = 0; i < written.size(); ++i) text += (i ? ", " : "") + written[i];
  reportDone(controls, text);
}

}  // namespace

std::string withFilterExtension(const std::string& path, const std::string& filterList,
                                std::size_t filter) {
  const std::string pattern = filterPattern(filterList, filter);
  // One pattern of the form "*.ext" with no wildcard in the extension.
  if (pattern.size() < 3 || !pattern.starts_with("*.") ||
      pattern.find_first_of("*?[;", 2) != std::string::npos)
    return path;
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return path;  // a folder, not a file
  const std::size_t dot = name.rfind('.');
  // A leading dot starts a hidden file's name, not an extension; a trailing one is an
  // extension still to be typed.
  if (dot != std::string::npos && dot != 0 && dot + 1 < name.size()) return path;
  if (dot != std::string::npos && dot != 0) return path + pattern.substr(2);
  return path + pattern.substr(1);
}

LayerSet allLayers() {
  LayerSet all;
  all.fill(true);
  return all;
}

bool saveAllLayers(Editor& ed) { return saveLayers(ed, ed, ed, ed.controls, allLayers()); }

bool saveLayers(Zone& zone, const Viewport& viewport, Services& services, Controls& controls, const LayerSet& layers) {
  bool everyLayer = true;
  std::vector<std::string> written;
  for (MapLayer layer = 0; layer < kLayerCount; ++layer) {
    if (!layers[layer]) continue;
    bool saved = true;
    const std::string& path = zone.doc.layerFileName(layer);
    // A file that already holds the layer is left alone: in a map pack kept under
    // version control a one-line edit stays a one-line change.
    bool writes = false;
    if (!path.empty()) {
      writes = zone.history.layerChanged(layer, path);
      saved = !writes || saveLayer(zone, *services.dialogs, layer);
    } else if (zone.doc.layerHasRecords(layer)) {
      writes = true;
      saved = askLayerFileName(zone, viewport, services, layer) && saveLayer(zone, *services.dialogs, layer);
      // A file the layer was first saved to is one the user may want to open again.
      if (saved) rememberRecent(services.settings, {RecentEntry::Kind::layer, layer, zone.doc.layerFileName(layer)});
    }
    if (writes && saved) written.push_back(fileNameOfPath(zone.doc.layerFileName(layer)));
    everyLayer = everyLayer && saved;
  }
  reportSaved(controls, written, everyLayer);
  return everyLayer;
}

bool askLayerFileName(Zone& zone, const Viewport& viewport, Services& services, MapLayer layer) {
  if (layer < 0 || layer >= kLayerCount) return false;
  services.dialogs->message("The layer " + std::to_string(layer) + " needs to have a file defined for me to save.");
  const std::optional<std::string> chosen = askSaveName(zone.doc, services, layer, "Save " + layerDefaultName(layer));
  if (!chosen) return false;
  tieLayer(zone, viewport, services, layer, *chosen);
  return true;
}

bool saveActiveLayerAs(Editor& ed) {
  const MapLayer layer = ed.doc.activeLayer();
  const std::optional<std::string> chosen =
      askSaveName(ed.doc, ed, layer, "Save " + layerDefaultName(layer) + " As");
  if (!chosen) return false;
  // Written before it is named: a file that cannot be written leaves the layer tied to
  // the file it had.
  if (Status written = writeLayerFile(ed.doc, layer, *chosen, RowForm::asRead); !written) {
    ed.dialogs->message("The layer " + std::to_string(layer) + " was not saved. " +
                        written.message());
    return false;
  }
  tieLayer(ed, ed, ed, layer, *chosen);
  ed.history.markWritten(layer, *chosen);
  rememberRecent(ed.settings, {RecentEntry::Kind::layer, layer, *chosen});
  reportSaved(ed.controls, {fileNameOfPath(*chosen)}, true);
  return true;
}

}  // namespace cartovane
