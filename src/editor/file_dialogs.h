#pragma once

#include <string>

namespace cartovane {
class MapDocument;
class SettingsStore;

// The zone in the editor, as the file dialogs start from it: the base layer's file, else
// that of the lowest layer with a file. Its folder and its name; "" when no layer has one.
std::string zoneFolder(const MapDocument& doc);
std::string zoneFileName(const MapDocument& doc);

// The folder a file dialog starts in: the one remembered under `folderKey` in the section
// "settings" (where the last file of that kind came from), else the zone's, else the
// working folder ".". Without settings only the last two count.
std::string dialogFolder(const MapDocument& doc, const SettingsStore* settings, const std::string& folderKey);

}  // namespace cartovane
