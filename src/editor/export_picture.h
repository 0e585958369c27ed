#pragma once

#include <string>

#include "render/surface.h"

namespace cartovane {
struct Editor;

inline constexpr const char* kPictureFilter = "PNG Images (*.png)|*.png|JPEG Images (*.jpg)|*.jpg";

// The chosen name, with ".png" added when its file name has no extension.
std::string picturePathFor(const std::string& chosen);
// JPEG for names ending in ".jpg" or ".jpeg" (any case), PNG for every other name.
PictureFormat pictureFormatOf(const std::string& path);

// Writes the map as a fresh frame shows it, without the tools' overlays (the band, the
// select box, the crosshair) and with the selected records in their own colour: those are
// the user's working marks and not part of the map. A
// failure is reported in a message box naming the file and the reason.
void exportPicture(Editor& ed);

}  // namespace cartovane
