#include <QApplication>
#include <QStyleFactory>

#include "app/app_info.h"
#include "app/frm_main.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QString::fromLatin1(cartovane::kApplicationName));
  QApplication::setApplicationName(QString::fromLatin1(cartovane::kApplicationName));
  QApplication::setApplicationVersion(QStringLiteral(CARTOVANE_VERSION));
  // One look everywhere: the panels are laid out to the pixel.
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(style);
  // The window ends the program itself, two seconds after an exit request.
  QApplication::setQuitOnLastWindowClosed(false);

  cartovane::frmMain window;
  window.start();
  return app.exec();
}
