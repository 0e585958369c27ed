#pragma once

#include <string>

#include "view/surface.h"

namespace cartovane {
struct Editor;

inline constexpr const char* kPictureFilter = "PNG Images (*.png)|*.png|JPEG Images (*.jpg)|*.jpg";

// The chosen name, with ".png" added when its file name has no extension.
std::string picturePathFor(const std::string& chosen);
// JPEG for names ending in ".jpg" or ".jpeg" (any case), PNG for every other name.
PictureFormat pictureFormatOf(const std::string& path);

// Writes the map as the surface shows it: a fresh frame is drawn first, unless the tools
// froze the picture (redrawSuspended) to keep what they drew on it. A failure is reported
// in a message box naming the file and the reason.
void mnuExportPicture_Click(Editor& ed);

}  // namespace cartovane
