#pragma once

#include <string>

namespace cartovane {
struct Editor;
struct Zone;

// "Cartovane v2.2.0", the title of a window with no base layer file.
std::string programTitle();

// The window's title for the editor as it stands: the base layer's file name and
// " — Cartovane" once the base layer has a file, the program title before that; a "*" in
// front while any layer holds unsaved work (the closing question would ask about it).
std::string windowTitle(const Zone& zone);

}  // namespace cartovane
