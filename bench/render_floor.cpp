// The floor of `cartovane-tool render` as a whole process: what reading a map file,
// fitting it, painting the underlay, the lines and the labels with QPainter and writing the
// PNG the same way costs, with nothing of the editor between them. The labels are drawn as
// the drawing library draws any text, by drawText, in the map's font at the size the
// command gives them, each over its marker. Timed against the render command by
// bench_render_process, or from outside:
//   render_floor MAP.txt OUT.png [WIDTHxHEIGHT]
// It also writes the generated benchmark document as a map file, for timing the real
// command and the window on it:
//   render_floor --write-generated OUT.txt
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>

#include "app/artwork.h"
#include "app/map_font.h"
#include "app/picture_file.h"
#include "document/map_file.h"
#include "interaction/zoom.h"
#include "render_scenes.h"

namespace {

using namespace cartovane;

int writeGenerated(const std::string& path) {
  MapDocument doc;
  bench::generateMap(doc, bench::kGeneratedLines, bench::kGeneratedLabels);
  const Status st = writeLayerFile(doc, 0, path);
  if (!st.ok()) std::fprintf(stderr, "%s\n", st.message().c_str());
  return st.ok() ? 0 : 1;
}

int renderFloor(const std::string& mapPath, const std::string& out, int width, int height) {
  MapDocument doc;
  if (const Status st = readMapRows(doc, mapPath, 0); !st.ok()) {
    std::fprintf(stderr, "%s\n", st.message().c_str());
    return 1;
  }
  // Fitted as the render command fits the base layer after opening it.
  View view;
  ScaleReadout readout;
  PointerState pointer;
  fitToContent(Navigation{view, doc, readout, pointer, width * kTwipsPerPixel,
                          height * kTwipsPerPixel, nullptr});
  const float scale = view.currentScale / kTwipsPerPixel;
  const float ox = view.offsetX / kTwipsPerPixel, oy = view.offsetY / kTwipsPerPixel;

  QImage image(width, height, QImage::Format_RGB32);
  {
    QPainter p(&image);
    const QImage paper = parchmentImage();
    p.drawImage(QRectF(0, 0, width, width * paper.height() / qreal(paper.width())), paper);
    QPen pen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    std::vector<QLineF> run;
    Rgb colour = doc.lines().empty() ? kBlack : doc.lines().front().colour();
    auto flush = [&] {
      pen.setColor(QColor(colour.red, colour.green, colour.blue));
      p.setPen(pen);
      p.drawLines(run.data(), static_cast<int>(run.size()));
      run.clear();
    };
    for (const MapLine& l : doc.lines()) {
      if (l.colour() != colour) flush(), colour = l.colour();
      run.emplace_back(ox + l.start.x * scale, oy + l.start.y * scale, ox + l.end.x * scale,
                       oy + l.end.y * scale);
    }
    flush();

    // Each label's marker, one map unit across and outlined with the lines' pen, and its
    // text with its top left corner at the label's point, in the size the scale gives.
    const float points = std::floor(view.currentScale / 10.0f) + 10.0f;
    QFont font = mapFont();
    font.setPixelSize(static_cast<int>(std::lround(points * 4.0 / 3.0)));
    p.setFont(font);
    const int ascent = QFontMetrics(font).ascent();
    const qreal radius = std::fabs(view.currentScale / kTwipsPerPixel);
    pen.setColor(Qt::black);
    p.setBrush(Qt::black);
    for (const MapLabel& l : doc.labels()) {
      const QPointF at(ox + l.position.x * scale, oy + l.position.y * scale);
      p.setPen(pen);
      if (radius < 0.5)
        p.drawPoint(at);
      else
        p.drawEllipse(at, radius, radius);
      p.setPen(QColor(l.red, l.green, l.blue));
      p.drawText(QPointF(at.x(), at.y() + ascent), QString::fromLatin1(l.text.data(), static_cast<qsizetype>(l.text.size())));
    }
  }
  const Status st = writePictureFile(image, out, PictureFormat::Png);
  if (!st.ok()) std::fprintf(stderr, "%s\n", st.message().c_str());
  return st.ok() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--write-generated") return writeGenerated(argv[2]);
  int width = 1000, height = 700;
  if (argc == 4 && std::sscanf(argv[3], "%dx%d", &width, &height) != 2) argc = 0;
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: render_floor MAP.txt OUT.png [WIDTHxHEIGHT]\n"
                         "       render_floor --write-generated OUT.txt\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  registerMapFont();
  return renderFloor(argv[1], argv[2], width, height);
}
