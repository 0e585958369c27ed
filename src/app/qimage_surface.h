#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <utility>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QRegion>
#include <QSize>
#include <QStaticText>

#include "app/placed_picture_painter.h"
#include "render/line_raster.h"
#include "render/surface.h"

namespace cartovane {

// A picture held as a QImage, converted once to a format the raster painter blits fast.
class QtPicture : public Picture {
 public:
  explicit QtPicture(const QImage& image);
  int width() const override { return image_.width(); }
  int height() const override { return image_.height(); }
  const QImage& image() const { return image_; }

 private:
  QImage image_;
};

// Reads a JPEG, GIF, BMP or PNG file. nullptr and a reason naming the file when it cannot.
std::unique_ptr<Picture> loadQtPicture(const std::string& path, std::string& error);

// The map surface: a persistent QImage the renderer and the tools draw on. Twips become
// logical pixels here (15 to a pixel) and points become pixels at 4/3 each, whatever the
// screen's DPI. On a high-density screen the image holds the screen's device pixels (its
// size is the logical size times the device pixel ratio, and it carries that ratio), and
// the painter draws in logical pixels on it, so every shape keeps its place and size while
// lines and glyphs get the screen's full resolution. Painting happens through one QPainter opened at the first drawing call and closed by
// show(), image() or a resize, so a frame pays for one begin/end. Pens and laid-out texts
// are kept between calls and frames, so a frame that draws the same labels and colours
// again does not build them again.
class QImageSurface : public Surface {
 public:
  // `pixels` is the logical size; the image is `devicePixelRatio` times larger.
  explicit QImageSurface(QSize pixels, qreal devicePixelRatio = 1.0);
  ~QImageSurface() override;
  QImageSurface(const QImageSurface&) = delete;
  QImageSurface& operator=(const QImageSurface&) = delete;

  // Keeps the content where old and new overlap; new area gets the background colour.
  // The first keeps the device pixel ratio; the second changes it too (the content is then
  // scaled over until the next frame draws it afresh).
  void resizePixels(QSize pixels);
  void resizePixels(QSize pixels, qreal devicePixelRatio);
  QSize logicalSize() const { return logical_; }
  qreal devicePixelRatio() const { return ratio_; }
  // The composed image; drawing done since the last show() is included.
  const QImage& image() const;
  // Called by show(); the window repaints the widget from image() at once.
  void setShowCallback(std::function<void()> callback) { onShow_ = std::move(callback); }

  Rgb backgroundColour() const override { return background_; }
  void setBackgroundColour(Rgb colour) override {
    background_ = colour;
    ++serial_;
  }
  float width() const override { return static_cast<float>(logical_.width()) * kTwipsPerPixel; }
  float height() const override { return static_cast<float>(logical_.height()) * kTwipsPerPixel; }

  void clear() override;
  void paintPicture(const Picture& picture, float left, float top, float width, float height,
                    PaintMode mode) override;
  // Turned and sheared ones too, and from a copy near the scale drawn (ScaledPictureCopies).
  void paintPlacedPicture(const Picture& picture, const AffineMap& toSurface, float opacity) override;
  const ScaledPictureCopies& placedPictureCopies() const { return placedCopies_; }
  void setPenColour(Rgb colour) override {
    pen_ = colour;
    ++serial_;
  }
  void setPenWidth(int pixels) override {
    // The lines waiting for the rasterizer share one width.
    if (pixels != penWidth_) drawQueuedLines();
    penWidth_ = pixels;
    ++serial_;
  }
  void setFillColour(Rgb colour) override {
    fill_ = colour;
    ++serial_;
  }
  void line(float x1, float y1, float x2, float y2) override;
  void lines(std::span<const SurfaceSegment> segments) override;
  void stereoLines(std::span<const StereoLine> run) override;
  void circle(float cx, float cy, float radius, Rgb outline) override;
  void fillRect(float left, float top, float width, float height, Rgb colour) override;
  void setFont(float points, bool bold) override;
  void text(float x, float y, std::string_view latin1) override;
  void show() override;
  Status writePicture(const std::string& path, PictureFormat format) const override;

  std::uint64_t contentSerial() const override { return serial_; }

  // Lines of a pen two pixels or wider are drawn by our own rasterizer, with the painter's
  // pixels exactly, in horizontal bands laid out for `bands` threads (0: one per CPU the
  // process may use, at most 8) and drawn on as many of them as there are such CPUs; off,
  // every line goes through the painter. For tests that compare the two.
  void setOwnLineRaster(bool on, int bands = 0);

  // Copies share the image's pixels until either side is drawn on, so keeping the frame
  // just drawn and putting a kept one back copy no pixels; each kept frame costs its own
  // pixels once the next frame is drawn. Kept frames are bounded by kKeptBytes.
  bool keepImage(int key) override;
  bool restoreImage(int key) override;
  void forgetKeptImages() override {
    kept_.clear();
    changes_.clear();
  }
  // What the kept frames may hold together: the twelve levels of the selection's pulse in
  // a window of 1920 x 1080 device pixels, or eight at 2560 x 1200; a larger
  // window keeps fewer levels and draws the others.
  static constexpr qsizetype kKeptBytes = 100 << 20;
  // What the last call changed, in logical pixels, when that call put a kept frame back
  // over the image it shows now: the pulse changes only the selected records' pixels, so
  // the window need not copy the rest again. Nothing (meaning: anything may have changed)
  // once anything else touched the image.
  std::optional<QRegion> changedByRestore() const {
    return serial_ == restoredSerial_ ? std::optional<QRegion>(restoredChange_) : std::nullopt;
  }

 private:
  struct PenKey {
    Rgb colour;
    int width = 0;
    friend bool operator==(const PenKey&, const PenKey&) = default;
  };
  struct CachedPen {
    PenKey key;
    QPen pen;
    bool made = false;
  };
  // Looked up by the bytes as given, without making a string of them.
  struct BytesHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view bytes) const noexcept {
      return std::hash<std::string_view>()(bytes);
    }
  };
  // The texts laid out in one font, and when that font was last taken up.
  struct FontTexts {
    int pixelSize = 0;
    bool bold = false;
    std::uint64_t lastTaken = 0;
    std::unordered_map<std::string, QStaticText, BytesHash, std::equal_to<>> texts;
  };

  // A frame's picture and the drawing settings it left.
  struct Kept {
    QImage image;
    Rgb pen, fill;
    int penWidth = 1;
    QFont font;
    int fontAscent = 0;
    qreal fontLayoutAscent = 0;
  };

  QPainter* painter();  // nullptr when there is nothing to paint on
  // Whether lines in the current pen can go to our rasterizer: a pen it draws exactly, on
  // an image of device pixels.
  bool rasterizes() const;
  // Whether clear() fills the image itself, with the lines' strips, rather than through
  // the painter: on an image of device pixels, while our rasterizer is on.
  bool clearsOwnWay() const;
  RasterTarget rasterTarget() const;
  RasterBands& bands() const;
  // Lines for the rasterizer wait, over several calls and colours, until anything else is
  // drawn or the image is looked at; then they are drawn all at once in bands, which is
  // what makes the bands pay on a map of many short runs.
  void drawQueuedLines() const;
  // Sets the queue up for the current picture and pen when nothing waits in it.
  void startQueue();
  // Queues a line, after startQueue(); a queue grown to its bound is drawn first.
  void queueLine(const SurfaceSegment& segment, std::uint32_t colour);
  void endPainting() const;
  void usePen(QPainter& p, Rgb colour);
  const QStaticText& laidOut(std::string_view latin1);

  QSize logical_;
  qreal ratio_ = 1.0;
  mutable QImage image_;
  mutable QPainter painter_;
  std::function<void()> onShow_;
  Rgb background_ = kWhite;
  Rgb pen_ = kBlack;
  Rgb fill_ = kBlack;
  int penWidth_ = 1;
  QFont font_;
  int fontAscent_ = 0;
  qreal fontLayoutAscent_ = 0;  // where a laid-out text's baseline lies below its top
  std::vector<QLineF> lineBuffer_;
  bool ownRaster_ = true;
  int bandCount_ = 0;
  mutable std::unique_ptr<RasterBands> bands_;
  mutable line_raster::Queue queue_;
  std::uint64_t serial_ = 1;

  // The pen the painter holds (none right after it began), and the pens made lately: in
  // stereo the red and cyan pens alternate line by line.
  std::optional<PenKey> painterPen_;
  std::array<CachedPen, 8> pens_{};
  std::size_t nextPen_ = 0;

  // Texts laid out, by font. A laid-out text is tied to its pixel size, so each label
  // size (a scale band) keeps texts of its own, and zooming back and forth across bands
  // finds them all again. Bounded: past kLaidOutTexts in all, the font taken up longest
  // ago gives its texts up; the current font alone starts afresh.
  static constexpr std::size_t kLaidOutTexts = 16384;
  std::list<FontTexts> laidOut_;
  std::size_t laidOutCount_ = 0;
  std::uint64_t fontsTaken_ = 0;
  FontTexts* currentTexts_ = nullptr;  // those of font_, found again when it changes
  bool painterHasFont_ = false;        // the painter holds font_

  ScaledPictureCopies placedCopies_;

  std::unordered_map<int, Kept> kept_;
  // The pixels that differ between two kept frames, by the images' cache keys: the pulse
  // steps between the same frames over and over, so each pair is compared once.
  std::map<std::pair<qint64, qint64>, QRegion> changes_;
  QRegion restoredChange_;
  std::uint64_t restoredSerial_ = 0;
};

}  // namespace cartovane
