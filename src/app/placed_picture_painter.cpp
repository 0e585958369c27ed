#include "app/placed_picture_painter.h"

#include <algorithm>
#include <cmath>

#include <QTransform>

#include "app/qimage_surface.h"
#include "render/surface.h"

namespace cartovane {
namespace {

// A picture drawn at this much of its size or more is drawn from itself.
constexpr double kLeastDrawnFromItself = 0.70710678;

// The copy of a step is the picture scaled by 2^(-step / 2).
double stepScale(int step) { return std::exp2(-0.5 * step); }

// The most steps before a side of a picture this large would go below a pixel.
int mostSteps(const QImage& image) {
  const int side = std::max(image.width(), image.height());
  return side > 1 ? static_cast<int>(std::floor(2 * std::log2(side))) : 0;
}

QSize roundedSize(QSizeF size) {
  return {std::max(1, static_cast<int>(std::lround(std::min(size.width(), 1e6)))),
          std::max(1, static_cast<int>(std::lround(std::min(size.height(), 1e6))))};
}

}  // namespace

const QImage& ScaledPictureCopies::kept(const QtPicture& picture, int step, QSize size) {
  ++uses_;
  for (Copy& c : copies_)
    if (c.pictureId == picture.id() && c.step == step && c.image.size() == size) {
      c.lastUsed = uses_;
      return c.image;
    }
  // One copy of the size drawn is kept for each picture: the view rests at one place.
  if (step == 0)
    std::erase_if(copies_, [&](const Copy& c) { return c.pictureId == picture.id() && c.step == 0; });
  Copy made{picture.id(), step,
            picture.image().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), uses_};
  ++copiesMade_;
  qsizetype held = made.image.sizeInBytes();
  for (const Copy& c : copies_) held += c.image.sizeInBytes();
  while (held > kKeptBytes && !copies_.empty()) {
    const auto oldest = std::min_element(copies_.begin(), copies_.end(),
                                         [](const Copy& a, const Copy& b) { return a.lastUsed < b.lastUsed; });
    held -= oldest->image.sizeInBytes();
    copies_.erase(oldest);
  }
  copies_.push_back(std::move(made));
  return copies_.back().image;
}

ScaledPictureCopies::Choice ScaledPictureCopies::copyFor(const QtPicture& picture, QSizeF drawn, bool square) {
  const QImage& full = picture.image();
  const double scale = std::max(drawn.width() / full.width(), drawn.height() / full.height());
  if (!(scale < 1)) return {&full, false};

  if (square) {
    const QSize size = roundedSize(drawn);
    auto asked = std::find_if(lastAsked_.begin(), lastAsked_.end(),
                              [&](const Asked& a) { return a.pictureId == picture.id(); });
    const bool resting = asked != lastAsked_.end() && asked->size == size;
    if (asked == lastAsked_.end()) {
      if (lastAsked_.size() >= 64) lastAsked_.clear();
      lastAsked_.push_back({picture.id(), size});
    } else {
      asked->size = size;
    }
    if (resting) return {&kept(picture, 0, size), true};
  }
  if (!(scale < kLeastDrawnFromItself)) return {&full, false};
  // Scale at most 1 and at least 0.71 for the copy drawn.
  const int step = std::clamp(static_cast<int>(std::floor(-2 * std::log2(scale))), 1, mostSteps(full));
  const QSize size(std::max(1, static_cast<int>(std::lround(full.width() * stepScale(step)))),
                   std::max(1, static_cast<int>(std::lround(full.height() * stepScale(step)))));
  return {&kept(picture, step, size), false};
}

void paintPlacedPicture(QPainter& painter, const QtPicture& picture, const AffineMap& toSurface,
                        float opacity, QSizeF logicalSize, qreal ratio, ScaledPictureCopies& copies) {
  const QImage& full = picture.image();
  if (full.isNull()) return;
  const AffineMap& t = toSurface;
  for (double v : {t.xx, t.xy, t.x0, t.yx, t.yy, t.y0})
    if (!std::isfinite(v)) return;
  // Twips to logical pixels; QTransform takes the factor of x for each coordinate first.
  const double k = 1.0 / kTwipsPerPixel;
  const QTransform toLogical(t.xx * k, t.yx * k, t.xy * k, t.yy * k, t.x0 * k, t.y0 * k);
  if (!toLogical.isInvertible()) return;

  const bool square = !t.turnsOrShears();
  const double across = ratio * k * std::hypot(t.xx, t.yx), down = ratio * k * std::hypot(t.xy, t.yy);
  const QSizeF drawn = square ? QSizeF(full.width() * across, full.height() * down)
                              : QSizeF(full.width(), full.height()) * std::max(across, down);
  const ScaledPictureCopies::Choice choice = copies.copyFor(picture, drawn, square);
  const QImage& copy = *choice.image;
  const QTransform copyToLogical =
      QTransform::fromScale(static_cast<qreal>(full.width()) / copy.width(),
                            static_cast<qreal>(full.height()) / copy.height()) *
      toLogical;
  // Only the part of the copy that falls on the surface, to whole pixels and one more
  // around, so that a picture zoomed far in is not scaled whole, nor pushed to
  // coordinates beyond the painter's reach.
  const QRectF seen = copyToLogical.inverted().mapRect(QRectF(QPointF(0, 0), logicalSize));
  if (!std::isfinite(seen.left()) || !std::isfinite(seen.top()) || !std::isfinite(seen.right()) ||
      !std::isfinite(seen.bottom()))
    return;
  const QRectF bounded = seen.intersected(QRectF(copy.rect()).adjusted(-1, -1, 1, 1));
  const QRect source = bounded.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(copy.rect());
  if (source.isEmpty()) return;

  const QTransform before = painter.worldTransform();
  const qreal opacityBefore = painter.opacity();
  const bool smoothBefore = painter.testRenderHint(QPainter::SmoothPixmapTransform);
  painter.setWorldTransform(copyToLogical);
  painter.setOpacity(opacity);
  // A square picture keeps sharp pixels: drawn larger, their edges are what a trace
  // follows, and drawn smaller, the copy has blended them already. A turned one would
  // show its pixels' steps along every edge.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, !square);
  painter.drawImage(QPointF(source.topLeft()), copy, QRectF(source));
  painter.setWorldTransform(before);
  painter.setOpacity(opacityBefore);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, smoothBefore);
}

}  // namespace cartovane
