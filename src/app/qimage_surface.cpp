#include "app/qimage_surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include <QFile>
#include <QFontMetrics>
#include <QImageReader>
#include <QSemaphore>
#include <QThreadPool>

#include "app/map_font.h"

namespace cartovane {
namespace {

QColor toQColor(Rgb c) { return QColor(c.red, c.green, c.blue); }

qreal px(float twips) { return static_cast<qreal>(twips) / kTwipsPerPixel; }

bool finite(float a, float b, float c, float d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// A ratio the screen cannot mean (none, negative, not a number) draws as a plain screen.
qreal usableRatio(qreal ratio) { return std::isfinite(ratio) && ratio > 0 ? ratio : 1.0; }

// Device pixels enough to cover the logical size; at ratio 1 they are the same.
QSize devicePixels(QSize logical, qreal ratio) {
  const auto cover = [ratio](int n) {
    return static_cast<int>(std::min(std::ceil(static_cast<qreal>(n) * ratio - 1e-9), 1e9));
  };
  return {cover(logical.width()), cover(logical.height())};
}

QImage surfaceImage(QSize logical, qreal ratio, Rgb fill) {
  QImage image(devicePixels(logical, ratio), QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(toQColor(fill));
  return image;
}

// The pixels that differ between two images of one size, as tiles of 16 device pixels
// merged along their rows, in logical pixels.
QRegion differingTiles(const QImage& a, const QImage& b, qreal ratio) {
  constexpr int kTile = 16;
  const int w = a.width(), h = a.height();
  QRegion region;
  for (int top = 0; top < h; top += kTile) {
    const int bottom = std::min(top + kTile, h);
    int runStart = -1;
    for (int left = 0;; left += kTile) {
      bool differs = false;
      if (left < w) {
        const int right = std::min(left + kTile, w);
        const std::size_t bytes = static_cast<std::size_t>(right - left) * 4;
        for (int y = top; y < bottom && !differs; ++y)
          differs = std::memcmp(a.constScanLine(y) + left * 4, b.constScanLine(y) + left * 4, bytes) != 0;
      }
      if (differs && runStart < 0) runStart = left;
      if (!differs && runStart >= 0) {
        const int runEnd = std::min(left, w);
        // Outward to whole logical pixels, so that a fractional ratio loses no edge.
        const int x1 = static_cast<int>(std::floor(runStart / ratio));
        const int y1 = static_cast<int>(std::floor(top / ratio));
        const int x2 = static_cast<int>(std::ceil(runEnd / ratio));
        const int y2 = static_cast<int>(std::ceil(bottom / ratio));
        region += QRect(x1, y1, x2 - x1, y2 - y1);
        runStart = -1;
      }
      if (left >= w) break;
    }
  }
  return region;
}

// Qt's raster engine hands the rows of a large fill or image conversion to Qt's global
// thread pool and waits for them. A pool thread that cannot be started (no memory left
// for its stack, after a large file took it) is still counted as started and takes its
// rows with it, so the wait never ends and the window hangs. The pool's threads are
// therefore started with the first surface, while there is room for them, and kept for
// the program's life: drawing never needs to start one. As many as the rasterizer's.
void keepQtDrawingThreads() {
  static std::once_flag once;
  std::call_once(once, [] {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = std::min(pool->maxThreadCount(), RasterBands::defaultCount());
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(threads);
    // Their tasks are rows of pixels; a stack of the system's default size (8 MB) each
    // would take address space a large file may need more.
    pool->setStackSize(1 << 20);
    // Each task holds its thread until all are running, so that every thread is started.
    const auto running = std::make_shared<QSemaphore>();
    const auto done = std::make_shared<QSemaphore>();
    for (int i = 0; i < threads; ++i)
      pool->start([running, done] {
        running->release();
        done->acquire();
      });
    // A thread that could not start never runs its task; the others are let go anyway.
    running->tryAcquire(threads, 2000);
    done->release(threads);
  });
}

}  // namespace

QtPicture::QtPicture(const QImage& image)
    : image_(image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                           : QImage::Format_RGB32)) {}

std::unique_ptr<Picture> loadQtPicture(const std::string& path, std::string& error) {
  QImageReader reader(QFile::decodeName(QByteArray::fromStdString(path)));
  const QImage image = reader.read();
  if (image.isNull()) {
    error = path + ": " + reader.errorString().toStdString();
    return nullptr;
  }
  return std::make_unique<QtPicture>(image);
}

QImageSurface::QImageSurface(QSize pixels, qreal devicePixelRatio)
    : logical_(pixels.expandedTo(QSize(0, 0))),
      ratio_(usableRatio(devicePixelRatio)),
      image_(surfaceImage(logical_, ratio_, kWhite)),
      font_(mapFont()) {
  keepQtDrawingThreads();
  setFont(8.25f, false);
}

QImageSurface::~QImageSurface() { endPainting(); }

void QImageSurface::resizePixels(QSize pixels) { resizePixels(pixels, ratio_); }

void QImageSurface::resizePixels(QSize pixels, qreal devicePixelRatio) {
  drawQueuedLines();
  endPainting();
  pixels = pixels.expandedTo(QSize(0, 0));
  devicePixelRatio = usableRatio(devicePixelRatio);
  if (pixels == logical_ && devicePixelRatio == ratio_) return;
  ++serial_;
  forgetKeptImages();
  logical_ = pixels;
  ratio_ = devicePixelRatio;
  // Both images carry their ratio, so the old content lands at its logical place: pixel
  // for pixel when the ratio stays, scaled when it changed.
  QImage grown = surfaceImage(logical_, ratio_, background_);
  if (!grown.isNull() && !image_.isNull()) {
    QPainter p(&grown);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, image_);
  }
  image_ = std::move(grown);
}

const QImage& QImageSurface::image() const {
  drawQueuedLines();
  endPainting();
  return image_;
}

QPainter* QImageSurface::painter() {
  drawQueuedLines();
  if (painter_.isActive()) return &painter_;
  if (image_.isNull() || !painter_.begin(&image_)) return nullptr;
  painterPen_.reset();
  painterHasFont_ = false;
  // Hard-edged lines and circles keep one-pixel detail crisp and stay on the painter's
  // fast paths; text stays smooth.
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  return &painter_;
}

void QImageSurface::endPainting() const {
  if (painter_.isActive()) painter_.end();
}

void QImageSurface::usePen(QPainter& p, Rgb colour) {
  // Square caps: round ones send every wide line through the general stroker, several
  // times slower, for a difference of a few corner pixels at 2 pixels wide. Setting the
  // pen only when it changes, and reusing the pens made lately, matters in stereo, where
  // red and cyan alternate line by line.
  const PenKey key{colour, penWidth_};
  if (painterPen_ == key) return;
  painterPen_ = key;
  for (const CachedPen& cached : pens_)
    if (cached.made && cached.key == key) {
      p.setPen(cached.pen);
      return;
    }
  CachedPen& slot = pens_[nextPen_];
  nextPen_ = (nextPen_ + 1) % pens_.size();
  slot = {key, QPen(toQColor(colour), penWidth_, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin),
          true};
  p.setPen(slot.pen);
}

const QStaticText& QImageSurface::laidOut(std::string_view latin1) {
  if (!currentTexts_) {
    const int size = font_.pixelSize();
    const bool bold = font_.bold();
    auto group = std::find_if(laidOut_.begin(), laidOut_.end(), [&](const FontTexts& g) {
      return g.pixelSize == size && g.bold == bold;
    });
    if (group == laidOut_.end()) group = laidOut_.insert(laidOut_.end(), FontTexts{size, bold, 0, {}});
    group->lastTaken = ++fontsTaken_;
    currentTexts_ = &*group;
  }
  auto& texts = currentTexts_->texts;
  if (auto found = texts.find(latin1); found != texts.end()) return found->second;
  if (laidOutCount_ >= kLaidOutTexts) {
    // The font taken up longest ago goes first; with no other, this one starts afresh.
    auto oldest = laidOut_.end();
    for (auto g = laidOut_.begin(); g != laidOut_.end(); ++g)
      if (&*g != currentTexts_ && (oldest == laidOut_.end() || g->lastTaken < oldest->lastTaken)) oldest = g;
    if (oldest == laidOut_.end()) {
      laidOutCount_ -= texts.size();
      texts.clear();
    } else {
      laidOutCount_ -= oldest->texts.size();
      laidOut_.erase(oldest);  // a list: the current font's texts stay where they are
    }
  }
  QStaticText text(QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size())));
  text.setTextFormat(Qt::PlainText);
  // Laid out for the device pixels it lands on, so the painter need not lay it out again.
  text.prepare(QTransform::fromScale(ratio_, ratio_), font_);
  ++laidOutCount_;
  return currentTexts_->texts.emplace(std::string(latin1), std::move(text)).first->second;
}

namespace {

std::uint32_t devicePixel(Rgb c) {
  return 0xff000000u | static_cast<std::uint32_t>(c.red) << 16 | static_cast<std::uint32_t>(c.green) << 8 | c.blue;
}

}  // namespace

void QImageSurface::clear() {
  ++serial_;
  // Lines still waiting would be covered whole by the background.
  queue_.clear();
  if (clearsOwnWay()) {
    startQueue();
    queue_.fillFirst(devicePixel(background_));
    return;
  }
  if (QPainter* p = painter()) {
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->fillRect(QRectF(QPointF(0, 0), image_.deviceIndependentSize()), toQColor(background_));
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
}

void QImageSurface::paintPicture(const Picture& picture, float left, float top, float width,
                                 float height, PaintMode mode) {
  // Only pictures this surface made can be painted; anything else has no pixels to give.
  ++serial_;
  const auto* qt = dynamic_cast<const QtPicture*>(&picture);
  if (!qt || qt->image().isNull() || !finite(left, top, width, height)) return;
  // A picture without transparency over the whole image hides the background a clear
  // left waiting for the lines' strips (the window's underlay, render's parchment): that
  // fill would only be painted over, so it is dropped. The painter draws every pixel
  // whose centre the rectangle holds.
  if (mode == PaintMode::Copy && !qt->image().hasAlphaChannel() && !queue_.empty() && queue_.size() == 0 &&
      px(left) <= 0 && px(top) <= 0 && px(left) + px(width) >= logical_.width() &&
      px(top) + px(height) >= logical_.height())
    queue_.clear();
  QPainter* p = painter();
  if (!p) return;
  if (mode == PaintMode::Or) p->setCompositionMode(QPainter::RasterOp_SourceOrDestination);
  p->drawImage(QRectF(px(left), px(top), px(width), px(height)), qt->image());
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QImageSurface::paintPlacedPicture(const Picture& picture, const AffineMap& toSurface, float opacity) {
  ++serial_;
  const auto* qt = dynamic_cast<const QtPicture*>(&picture);
  if (!qt) return;
  if (QPainter* p = painter())
    cartovane::paintPlacedPicture(*p, *qt, toSurface, opacity, image_.deviceIndependentSize(), ratio_, placedCopies_);
}

void QImageSurface::line(float x1, float y1, float x2, float y2) {
  const SurfaceSegment one{x1, y1, x2, y2};
  lines(std::span<const SurfaceSegment>(&one, 1));
}

void QImageSurface::setOwnLineRaster(bool on, int bands) {
  drawQueuedLines();
  ownRaster_ = on;
  if (bands != bandCount_) bands_.reset();
  bandCount_ = bands;
}

bool QImageSurface::clearsOwnWay() const {
  return ownRaster_ && ratio_ == 1.0 && !image_.isNull() && image_.format() == QImage::Format_RGB32;
}

bool QImageSurface::rasterizes() const {
  return ownRaster_ && ratio_ == 1.0 && line_raster::drawsPenWidth(penWidth_) && !image_.isNull() &&
         image_.format() == QImage::Format_RGB32;
}

RasterTarget QImageSurface::rasterTarget() const {
  // The painter is ended first: the image's bits are only ours while no painter holds them.
  endPainting();
  return {reinterpret_cast<std::uint32_t*>(image_.bits()), image_.bytesPerLine() / 4,
          image_.width(), image_.height()};
}

RasterBands& QImageSurface::bands() const {
  if (!bands_) bands_ = std::make_unique<RasterBands>(bandCount_ > 0 ? bandCount_ : RasterBands::defaultCount());
  return *bands_;
}

void QImageSurface::drawQueuedLines() const {
  if (queue_.empty()) return;
  queue_.draw(rasterTarget(), bands());
}

void QImageSurface::startQueue() {
  if (queue_.empty())
    queue_.start(image_.width(), image_.height(), penWidth_, kTwipsPerPixel,
                 bandCount_ > 0 ? bandCount_ : bands().count());
}

void QImageSurface::queueLine(const SurfaceSegment& s, std::uint32_t colour) {
  if (queue_.full()) {
    drawQueuedLines();
    startQueue();
  }
  queue_.add({s.x1, s.y1, s.x2, s.y2, colour});
}

void QImageSurface::lines(std::span<const SurfaceSegment> segments) {
  ++serial_;
  if (segments.empty()) return;
  if (rasterizes()) {
    // Every line, wherever it lies, waits for the rasterizer, which clips as the painter does.
    startQueue();
    const std::uint32_t colour = devicePixel(pen_);
    for (const SurfaceSegment& s : segments) queueLine(s, colour);
    return;
  }
  QPainter* p = painter();
  if (!p) return;
  usePen(*p, pen_);
  // Converted and painted a cache-sized piece at a time, so a run of many thousand lines
  // does not stream through a second copy of itself in memory.
  constexpr size_t kChunk = 512;
  lineBuffer_.reserve(kChunk);
  for (size_t first = 0; first < segments.size(); first += kChunk) {
    lineBuffer_.clear();
    for (const SurfaceSegment& s : segments.subspan(first, std::min(kChunk, segments.size() - first))) {
      // A point at infinity has no place on the surface; dropping it keeps the painter sane.
      if (!finite(s.x1, s.y1, s.x2, s.y2)) continue;
      lineBuffer_.emplace_back(px(s.x1), px(s.y1), px(s.x2), px(s.y2));
    }
    p->drawLines(lineBuffer_.data(), static_cast<int>(lineBuffer_.size()));
  }
}

void QImageSurface::stereoLines(std::span<const StereoLine> run) {
  if (run.empty()) return;
  if (!rasterizes()) {
    Surface::stereoLines(run);
    return;
  }
  // Our rasterizer takes a colour with every line, so the images go into the queue in
  // their order, red and cyan alternating, and every pixel ends in the colour of the last
  // image over it, as it would with a pen switched for each.
  ++serial_;
  // Room for the whole run is made once, rather than asked for before every image.
  constexpr std::size_t kMostAtOnce = line_raster::Queue::kMostWaiting / 2;
  if (run.size() > kMostAtOnce) {
    stereoLines(run.first(kMostAtOnce));
    stereoLines(run.subspan(kMostAtOnce));
    return;
  }
  if (queue_.size() + 2 * run.size() > line_raster::Queue::kMostWaiting) drawQueuedLines();
  startQueue();
  const Rgb* last = nullptr;
  for (const StereoLine& l : run) {
    if (l.redSeen) {
      queue_.add({l.red.x1, l.red.y1, l.red.x2, l.red.y2, devicePixel(l.redColour)});
      last = &l.redColour;
    }
    if (l.cyanSeen) {
      queue_.add({l.cyan.x1, l.cyan.y1, l.cyan.x2, l.cyan.y2, devicePixel(l.cyanColour)});
      last = &l.cyanColour;
    }
  }
  if (last) pen_ = *last;
}

void QImageSurface::circle(float cx, float cy, float radius, Rgb outline) {
  ++serial_;
  if (!finite(cx, cy, radius, 0)) return;
  QPainter* p = painter();
  if (!p) return;
  usePen(*p, outline);
  p->setBrush(toQColor(fill_));
  const qreal r = std::fabs(px(radius));
  const QPointF centre(px(cx), px(cy));
  // The painter draws nothing for an ellipse under a pixel across, but a label's marker at
  // low zoom is such a circle and must still show as a dot of the pen's width.
  if (r < 0.5)
    p->drawPoint(centre);
  else
    p->drawEllipse(centre, r, r);
  p->setBrush(Qt::NoBrush);
}

void QImageSurface::fillRect(float left, float top, float width, float height, Rgb colour) {
  ++serial_;
  if (!finite(left, top, width, height) || width <= 0 || height <= 0) return;
  if (QPainter* p = painter()) p->fillRect(QRectF(px(left), px(top), px(width), px(height)), toQColor(colour));
}

void QImageSurface::setFont(float points, bool bold) {
  // Pixel sizes from points at 96 dpi, rounded to whole pixels the way the system's font
  // mapper does, so the screen's DPI setting never changes how large a label is.
  ++serial_;
  if (!std::isfinite(points)) return;
  const long pixels = std::lround(std::clamp(static_cast<double>(points) * 4.0 / 3.0, 1.0, 4000.0));
  const int size = static_cast<int>(pixels);
  if (size == font_.pixelSize() && bold == font_.bold()) return;
  font_.setPixelSize(size);
  font_.setBold(bold);
  currentTexts_ = nullptr;
  painterHasFont_ = false;
  fontAscent_ = QFontMetrics(font_).ascent();
  fontLayoutAscent_ = QFontMetricsF(font_).ascent();
}

void QImageSurface::text(float x, float y, std::string_view latin1) {
  ++serial_;
  if (latin1.empty() || !finite(x, y, 0, 0)) return;
  QPainter* p = painter();
  if (!p) return;
  usePen(*p, pen_);
  if (!painterHasFont_) {
    p->setFont(font_);
    painterHasFont_ = true;
  }
  // The baseline stands a whole-pixel ascent below the corner; a laid-out text is placed
  // by its top, which lies the font's exact ascent above its baseline.
  p->drawStaticText(QPointF(px(x), px(y) + fontAscent_ - fontLayoutAscent_), laidOut(latin1));
}

bool QImageSurface::keepImage(int key) {
  drawQueuedLines();
  endPainting();
  if (image_.isNull()) return false;
  qsizetype held = 0;
  for (const auto& [k, frame] : kept_)
    if (k != key) held += frame.image.sizeInBytes();
  if (held + image_.sizeInBytes() > kKeptBytes) return false;
  kept_[key] = {image_, pen_, fill_, penWidth_, font_, fontAscent_, fontLayoutAscent_};
  return true;
}

bool QImageSurface::restoreImage(int key) {
  const auto found = kept_.find(key);
  if (found == kept_.end()) return false;
  // Lines still waiting would land on the frame put back, which is already whole.
  queue_.clear();
  endPainting();
  ++serial_;
  const Kept& k = found->second;
  // The frame put back replaces the one on show, so what differs between the two is all
  // the window must copy again. Kept frames hold 32-bit pixels, one size for them all.
  if (!image_.isNull() && image_.size() == k.image.size() && image_.format() == k.image.format() &&
      image_.depth() == 32) {
    const std::pair<qint64, qint64> key{image_.cacheKey(), k.image.cacheKey()};
    auto change = changes_.find(key);
    if (change == changes_.end()) {
      if (changes_.size() >= 64) changes_.clear();
      change = changes_.emplace(key, differingTiles(image_, k.image, ratio_)).first;
    }
    restoredChange_ = change->second;
    restoredSerial_ = serial_;
  }
  image_ = k.image;
  pen_ = k.pen;
  fill_ = k.fill;
  penWidth_ = k.penWidth;
  font_ = k.font;
  currentTexts_ = nullptr;
  painterHasFont_ = false;
  fontAscent_ = k.fontAscent;
  fontLayoutAscent_ = k.fontLayoutAscent;
  return true;
}

void QImageSurface::show() {
  drawQueuedLines();
  endPainting();
  if (onShow_) onShow_();
}

}  // namespace cartovane
