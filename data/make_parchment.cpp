// Writes the built-in parchment as raw pixels, rows of 0xffRRGGBB words in the machine's
// own order, for the build to embed: the program then carries the picture instead of
// drawing it at every start.
//   cartovane-make-parchment OUT.rgb32
#include <cstdio>

#include <QFile>
#include <QImage>

#include "app/artwork.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cartovane-make-parchment OUT.rgb32\n");
    return 2;
  }
  const QImage image = cartovane::generateParchment();
  QFile out(QString::fromLocal8Bit(argv[1]));
  if (!out.open(QIODevice::WriteOnly)) {
    std::fprintf(stderr, "%s: cannot write: %s\n", argv[1], qPrintable(out.errorString()));
    return 1;
  }
  const qint64 rowBytes = static_cast<qint64>(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y)
    if (out.write(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes) != rowBytes) {
      std::fprintf(stderr, "%s: cannot write: %s\n", argv[1], qPrintable(out.errorString()));
      return 1;
    }
  return out.flush() ? 0 : 1;
}
