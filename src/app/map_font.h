#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace cartovane {

// The map's labels, the crosshair's readout and every picture are drawn in DejaVu Sans,
// regular and bold, carried as resources so that they look the same whatever fonts the
// machine has. The window's own widgets keep the desktop's font.

// The carried faces, as resource paths: the regular face first, then the bold.
QStringList carriedMapFontFiles();

// What registering font files with Qt's font database came to.
struct FontRegistration {
  QString family;   // the family Qt gave the first file; empty when any file failed
  QString problem;  // names the file that failed and why; empty when all were taken
};
// Registers `files` as faces of one family. Needs a QGuiApplication.
FontRegistration registerFontFiles(const QStringList& files);

// The carried faces are registered on the first call; when they cannot be, that is said
// once on standard error and the map falls back to the system's sans-serif, as it drew
// before it carried its own. Needs a QGuiApplication; call it at start.
const FontRegistration& registerMapFont();

// A font of the map's family, with everything the surface sets besides its size and
// weight fixed here rather than left to the machine's font configuration.
QFont mapFont();

}  // namespace cartovane
