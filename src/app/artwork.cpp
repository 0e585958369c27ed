#include "app/artwork.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace cartovane {
namespace {

// ---------------------------------------------------------------- parchment

// A fixed integer hash, so the texture never depends on a random generator's state.
float hash01(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                    static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0x1000000);
}

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Value noise: random values on a grid of `cell` pixels, smoothly interpolated.
float valueNoise(float x, float y, float cell, std::uint32_t seed) {
  const float gx = x / cell, gy = y / cell;
  const int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
  const float fx = smooth(gx - static_cast<float>(ix)), fy = smooth(gy - static_cast<float>(iy));
  const float a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
  const float c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
  const float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
  return top + (bottom - top) * fy;
}

float cloudy(float x, float y) {
  return 0.50f * valueNoise(x, y, 96, 1) + 0.25f * valueNoise(x, y, 40, 2) +
         0.15f * valueNoise(x, y, 16, 3) + 0.10f * valueNoise(x, y, 6, 4);
}

std::uint8_t channel(float v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// ---------------------------------------------------------------- small icons

QImage transparentImage(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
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
  pen.setCapStyle(Qt::FlatCap);
  pen.setDashPattern({2, 2});
  p.setPen(pen);
  p.drawRect(QRectF(2.5, 3.5, 12, 9));
}

void drawLineTool(QPainter& p) {
  p.setPen(inkPen(1.5));
  p.drawLine(QPointF(3, 13), QPointF(14, 3));
  p.setPen(Qt::NoPen);
  p.setBrush(kInkBlue);
  p.drawEllipse(QPointF(3, 13), 1.8, 1.8);
  p.drawEllipse(QPointF(14, 3), 1.8, 1.8);
}

void drawFreehand(QPainter& p) {
  QPainterPath path(QPointF(2, 11));
  path.cubicTo(QPointF(4, 3), QPointF(7, 3), QPointF(8, 8));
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
  constexpr int w = 505, h = 386;
  QImage image(w, h, QImage::Format_RGB32);
  // Light and dark ends of the paper's tone; noise, stains and edges move between them.
  const float light[3] = {240, 224, 186};
  const float dark[3] = {178, 140, 92};
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      float t = 0.35f * cloudy(fx, fy);
      // Stains: where slow noise runs high, the paper darkens in soft-edged blotches.
      const float stain = valueNoise(fx + 311, fy + 173, 70, 9);
      t += 0.45f * std::max(0.0f, stain - 0.62f) / 0.38f;
      // Edges and corners browned by age.
      const float ex = (fx - w / 2.0f) / (w / 2.0f), ey = (fy - h / 2.0f) / (h / 2.0f);
      const float edge = std::max(0.0f, std::sqrt(ex * ex * 0.8f + ey * ey * 0.8f) - 0.55f);
      t += 0.9f * edge * edge;
      // Fine grain of the fibres.
      t += 0.06f * (hash01(x, y, 17) - 0.5f);
      t = std::clamp(t, 0.0f, 1.0f);
      row[x] = qRgb(channel(light[0] + (dark[0] - light[0]) * t),
                    channel(light[1] + (dark[1] - light[1]) * t),
                    channel(light[2] + (dark[2] - light[2]) * t));
    }
  }
  return image;
}

QImage meshImage() {
  constexpr int w = 1024, h = 768;
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x)
      row[x] = ((x / 2 + y / 2) % 2 == 0) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
  }
  return image;
}

QImage toolImage(int index) {
  using Draw = void (*)(QPainter&);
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
  route.setDashPattern({2, 1.5});
  p.setPen(route);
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
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

QIcon fitIcon() { return QIcon(QPixmap::fromImage(fitImage())); }

QIcon windowIcon() { return QIcon(QPixmap::fromImage(windowImage())); }

}  // namespace cartovane
