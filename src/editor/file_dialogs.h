#pragma once

#include <string>

namespace cartovane {
struct Editor;

// The zone in the editor, as the file dialogs start from it: the base layer's file, else
// that of the lowest layer with a file. Its folder and its name; "" when no layer has one.
std::string zoneFolder(const Editor& ed);
std::string zoneFileName(const Editor& ed);

// The folder a file dialog starts in: the one remembered under `folderKey` in the section
// "settings" (where the last file of that kind came from), else the zone's, else the
// working folder ".".
std::string dialogFolder(const Editor& ed, const std::string& folderKey);

}  // namespace cartovane
