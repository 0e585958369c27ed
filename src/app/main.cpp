#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("Cartovane v" CARTOVANE_VERSION));
  w.resize(755, 533);
  w.show();
  return app.exec();
}
