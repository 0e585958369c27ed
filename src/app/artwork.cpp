/*
 * Paints the small icons with QPainter and supplies two larger pictures: the parchment, read from
 * an embedded resource, and a checkerboard mesh. toolImage looks up a drawing function by index
 * and hands it a ready antialiased painter, so those functions set only pens, brushes and shapes.
 * The parchment alone is kept between calls; the other images are made anew each time. The icon
 * functions at the end go through QPixmap, which needs a running QGuiApplication, while the image
 * functions work on QImage.
 */
#include "app/artwork.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace cartovane {
namespace {

// ---------------------------------------------------------------- small icons

QImage transparentImage(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised memory, so without this fill stray pixels would show wherever
  // an icon paints nothing.
  image.fill(Qt::transparent);
  return image;
}

const QColor kInk(30, 30, 30);
const QColor kInkBlue(20, 60, 140);

QPen inkPen(qreal width = 1.0, QColor colour = kInk) {
  QPen pen(colour, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

void drawPointer(QPainter& p) {
  const QPolygonF arrow{{4, 1},   {4, 13},  {7, 10},  {9.5, 15},
                        {11.5, 14}, {9, 9.5}, {13, 9.5}};
  p.setPen(inkPen());
  p.setBrush(Qt::white);
  p.drawPolygon(arrow);
}

void drawPan(QPainter& p) {
  // The arms cross at (8.5, 8), the middle of the 17 x 16 icon.
  p.setPen(inkPen(1.2));
  p.drawLine(QPointF(8.5, 2), QPointF(8.5, 14));
  p.drawLine(QPointF(2.5, 8), QPointF(14.5, 8));
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawPolygon(QPolygonF{{8.5, 0.5}, {5.5, 4}, {11.5, 4}});
  p.drawPolygon(QPolygonF{{8.5, 15.5}, {5.5, 12}, {11.5, 12}});
  p.drawPolygon(QPolygonF{{1, 8}, {4.5, 5}, {4.5, 11}});
  p.drawPolygon(QPolygonF{{16, 8}, {12.5, 5}, {12.5, 11}});
}

void drawSelect(QPainter& p) {
  QPen pen = inkPen(1.0);
  // Round caps would lengthen each dash by half a pen width at both ends, turning 2 on, 2 off into
  // 3 on, 1 off.
  pen.setCapStyle(Qt::FlatCap);
  pen.setDashPattern({2, 2});
  p.setPen(pen);
  p.drawRect(QRectF(2.5, 3.5, 12, 9));
}

void drawLineTool(QPainter& p) {
  p.setPen(inkPen(1.5));
  p.drawLine(QPointF(3, 13), QPointF(14, 3));
  // The end discs are painted after the line so that they cover its ends.
  p.setPen(Qt::NoPen);
  p.setBrush(kInkBlue);
  p.drawEllipse(QPointF(3, 13), 1.8, 1.8);
  p.drawEllipse(QPointF(14, 3), 1.8, 1.8);
}

void drawFreehand(QPainter& p) {
  QPainterPath path(QPointF(2, 11));
  path.cubicTo(QPointF(4, 3), QPointF(7, 3), QPointF(8, 8));
  // Both curves run in direction (1, 5) where they meet at (8, 8), so the stroke has no kink
  // there.
  path.cubicTo(QPointF(9, 13), QPointF(12, 13), QPointF(15, 5));
  p.setPen(inkPen(1.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

void drawLabelTool(QPainter& p) {
  // A letter "A" of strokes, so that it looks the same whatever fonts are installed.
  p.setPen(inkPen(1.6));
  p.drawLine(QPointF(3.5, 14), QPointF(8.5, 2));
  p.drawLine(QPointF(8.5, 2), QPointF(13.5, 14));
  p.drawLine(QPointF(5.5, 9.5), QPointF(11.5, 9.5));
}

void drawCrosshair(QPainter& p) {
  p.setPen(inkPen(1.0, QColor(192, 0, 0)));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(8.5, 8), 4.5, 4.5);
  p.drawLine(QPointF(8.5, 1), QPointF(8.5, 15));
  p.drawLine(QPointF(1.5, 8), QPointF(15.5, 8));
}

}  // namespace

QImage parchmentImage() {
  // Made at build time by the generator and kept as a resource; the generator itself
  // stands in should the resource not be there or not be of the picture's size.
  static const QImage kept = [] {
    QFile file(QStringLiteral(":/cartovane/parchment.rgb32"));
    QImage image(kParchmentWidth, kParchmentHeight, QImage::Format_RGB32);
    // Four bytes a pixel gives 505 * 4 = 2020 bytes a row and 779720 for the whole resource. The
    // data has no header, so its size is what shows that it fits the picture.
    const qsizetype rowBytes = static_cast<qsizetype>(kParchmentWidth) * 4;
    if (!file.open(QIODevice::ReadOnly) || file.size() != rowBytes * kParchmentHeight)
      return generateParchment();
    for (int y = 0; y < kParchmentHeight; ++y)
      if (file.read(reinterpret_cast<char*>(image.scanLine(y)), rowBytes) != rowBytes)
        return generateParchment();
    return image;
  }();
  // The copy returned shares its pixels with the kept image until a caller changes it, and then
  // that caller gets its own.
  return kept;
}

QImage meshImage() {
  constexpr int w = 1024, h = 768;
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Halving each coordinate numbers the cells: pixel (1, 1) gives 0 + 0, white; (2, 1) gives 1 +
    // 0, black; (2, 2) gives 1 + 1, white again.
    for (int x = 0; x < w; ++x)
      row[x] = ((x / 2 + y / 2) % 2 == 0) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
  }
  return image;
}

QImage toolImage(int index) {
  using Draw = void (*)(QPainter&);
  // The position in this table is the tool number, so the order must match the numbering callers
  // use.
  static constexpr Draw kDraw[] = {drawPointer,  drawPan,       drawSelect,   drawLineTool,
                                   drawFreehand, drawLabelTool, drawCrosshair};
  if (index < 0 || index >= static_cast<int>(std::size(kDraw))) return {};
  QImage image = transparentImage(kToolIconWidth, kToolIconHeight);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  kDraw[index](p);
  return image;
}

QImage fitImage() {
  QImage image = transparentImage(24, 24);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // A small map inside four corner brackets: the content grown to the frame.
  p.setPen(inkPen(1.0, QColor(120, 90, 50)));
  p.setBrush(QColor(236, 218, 178));
  p.drawRect(QRectF(6.5, 7.5, 11, 9));
  p.setPen(inkPen(1.2, kInkBlue));
  p.drawPolyline(QPolygonF{{8, 14}, {11, 10}, {13, 13}, {16, 9}});
  p.setPen(inkPen(2.0));
  const QPointF corners[4] = {{2, 2}, {22, 2}, {2, 22}, {22, 22}};
  for (const QPointF& c : corners) {
    // Each arm points inwards: from (22, 2) dx is -5 and dy is 5, so the arms end at (17, 2) and
    // (22, 7).
    const qreal dx = c.x() < 12 ? 5 : -5, dy = c.y() < 12 ? 5 : -5;
    p.drawLine(c, QPointF(c.x() + dx, c.y()));
    p.drawLine(c, QPointF(c.x(), c.y() + dy));
  }
  return image;
}

QImage windowImage() {
  QImage image = transparentImage(32, 32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Three folded panels of parchment, alternately lit and shaded.
  const QColor panel[3] = {QColor(240, 222, 180), QColor(214, 192, 146), QColor(240, 222, 180)};
  // Fold lines alternate high and low, so the sheet zig-zags like a folded map.
  const qreal foldX[4] = {2, 11, 21, 30};
  const qreal foldTop[4] = {7, 4, 7, 4};
  for (int i = 0; i < 3; ++i) {
    // Neighbouring panels share both ends of their fold, so no gap opens; the first runs from x 2
    // to 11, its top rising from 7 to 4.
    const QPolygonF shape{{foldX[i], foldTop[i]},
                          {foldX[i + 1], foldTop[i + 1]},
                          {foldX[i + 1], foldTop[i + 1] + 21},
                          {foldX[i], foldTop[i] + 21}};
    p.setPen(inkPen(1.0, QColor(110, 80, 40)));
    p.setBrush(panel[i]);
    p.drawPolygon(shape);
  }
  // A route across the folds and the mark at its end.
  QPen route = inkPen(1.6, QColor(20, 70, 160));
  // Dashes are measured in pen widths: 3.2 pixels on and 2.4 off, of which the round caps leave
  // 0.8 clear.
  route.setDashPattern({2, 1.5});
  p.setPen(route);
  // The last panel's brush is still set and would fill the area under the curve.
  p.setBrush(Qt::NoBrush);
  QPainterPath path(QPointF(5, 23));
  path.cubicTo(QPointF(10, 12), QPointF(16, 24), QPointF(24, 12));
  p.drawPath(path);
  p.setPen(inkPen(1.8, QColor(190, 20, 20)));
  p.drawLine(QPointF(22, 8), QPointF(27, 13));
  p.drawLine(QPointF(27, 8), QPointF(22, 13));
  return image;
}

QIcon toolIcon(int index) {
  const QImage image = toolImage(index);
  // An index outside the table gives a null image, passed on as an empty icon.
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

QIcon fitIcon() { return QIcon(QPixmap::fromImage(fitImage())); }

QIcon windowIcon() { return QIcon(QPixmap::fromImage(windowImage())); }

}  // namespace cartovane
