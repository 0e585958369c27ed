#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QStyleFactory>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_info.h"
#include "app/main_window.h"
#include "app/map_font.h"
#include "editor/command_line.h"

int main(int argc, char** argv) {
  // The arguments are read before Qt starts, so that --help and --version answer on a
  // terminal without a display.
  const cartovane::CommandLine line =
      cartovane::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case cartovane::CommandLine::Action::help:
      std::fputs(cartovane::commandLineHelp().c_str(), stdout);
      return 0;
    case cartovane::CommandLine::Action::version:
      std::fputs(cartovane::versionLine().c_str(), stdout);
      return 0;
    case cartovane::CommandLine::Action::error:
      std::fputs(line.error.c_str(), stderr);
      return 2;
    case cartovane::CommandLine::Action::run:
      break;
  }

  // Qt sees the program name only: every argument was the editor's, and a map file whose
  // name looks like one of Qt's options must not be taken for it.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  QApplication::setOrganizationName(QString::fromLatin1(cartovane::kApplicationName));
  QApplication::setApplicationName(QString::fromLatin1(cartovane::kApplicationName));
  QApplication::setApplicationVersion(QStringLiteral(CARTOVANE_VERSION));
  // Lets the desktop match the window to cartovane.desktop (its icon, its name).
  QGuiApplication::setDesktopFileName(QStringLiteral("cartovane"));
  // One look everywhere: the panels are laid out to the pixel.
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(style);
  // The window ends the program itself, two seconds after an exit request.
  QApplication::setQuitOnLastWindowClosed(false);
  // The map's own font, before the first frame is drawn; the widgets keep the desktop's.
  cartovane::registerMapFont();

  cartovane::MainWindow window;
  window.start();
  if (!line.files.empty()) {
    // Once the event loop runs, so the window is on screen before a load's message box.
    QTimer::singleShot(0, &window, [&window, &line] {
      cartovane::openStartFiles(window.editor(), line.files, QDir::currentPath().toStdString());
      window.mirror();
    });
  }
  return app.exec();
}
