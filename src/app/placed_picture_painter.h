#pragma once

#include <cstdint>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QSizeF>

#include "render/affine_map.h"

namespace cartovane {

class QtPicture;

// Copies of pictures scaled down near the size they are drawn at. A picture drawn much
// smaller than it is would have every frame pick a few of its pixels and lose its thin
// lines between them, or blend its whole size down again; a copy whose pixels each average
// those they cover is drawn at about its own size, which costs the painter no more than
// the pixels it covers.
//
// While the view zooms, the size drawn changes from frame to frame: the copies then go by
// steps of a half octave, made once each and kept, and are drawn at between 0.71 and 1 of
// their size (a picture drawn at 0.71 of its size or more is drawn from itself). Once a
// picture that lies square (neither turned nor sheared) is asked for at one size smaller
// than itself twice in a row, the view has come to rest there (or pans), and it gets a
// copy of just that size, drawn pixel for pixel.
class ScaledPictureCopies {
 public:
  struct Choice {
    const QImage* image = nullptr;
    bool exact = false;  // of just the size drawn
  };
  // The image to draw `picture` from, drawn `drawn` device pixels large (a square one;
  // `square` false for a turned or sheared one, whose `drawn` is the larger of the two
  // directions' scales times its size). The picture itself when it is drawn at its size or
  // larger. Valid until the next call.
  Choice copyFor(const QtPicture& picture, QSizeF drawn, bool square);

  std::uint64_t copiesMade() const { return copiesMade_; }
  // What the copies may hold together; past it the one used longest ago goes.
  static constexpr qsizetype kKeptBytes = 64 << 20;

 private:
  struct Copy {
    std::uint64_t pictureId = 0;
    int step = 0;  // the scale is 2^(-step / 2); 0 for a copy of just the size drawn
    QImage image;
    std::uint64_t lastUsed = 0;
  };
  struct Asked {
    std::uint64_t pictureId = 0;
    QSize size;
  };
  const QImage& kept(const QtPicture& picture, int step, QSize size);

  std::vector<Copy> copies_;
  std::vector<Asked> lastAsked_;  // the size each picture was last asked for, square
  std::uint64_t uses_ = 0;
  std::uint64_t copiesMade_ = 0;
};

// Paints the picture on a painter of logical pixels (`logicalSize` of them, `ratio` device
// pixels to one), laid by `toSurface` from its pixels to twips, at `opacity`: only the part
// that falls on the surface, from a copy near the size it is drawn at. The painter's
// transform, opacity and hints are left as they were.
void paintPlacedPicture(QPainter& painter, const QtPicture& picture, const AffineMap& toSurface,
                        float opacity, QSizeF logicalSize, qreal ratio, ScaledPictureCopies& copies);

}  // namespace cartovane
