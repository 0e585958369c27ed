#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/colour.h"
#include "document/status.h"
#include "render/affine_map.h"

namespace cartovane {

// A picture the surface can paint (the underlay, the tracing-paper mesh). Sizes in pixels.
class Picture {
 public:
  virtual ~Picture() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Different for every picture made in this run (pictures never change once made), so a
  // frame can tell a new underlay from the one it drew last.
  std::uint64_t id() const { return id_; }

 private:
  static std::uint64_t nextId() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
  }
  std::uint64_t id_ = nextId();
};

// The surface is treated as 96 dpi: a logical pixel is 15 twips and a point 4/3 pixel.
inline constexpr float kTwipsPerPixel = 15.0f;

enum class PaintMode { Copy, Or };

enum class PictureFormat { Png, Jpeg };

struct SurfaceSegment {
  float x1, y1, x2, y2;
};

// One map line in stereo: its red image and its cyan one (shifted), each in its own shade
// of the line's colour, and whether each can touch the surface at all.
struct StereoLine {
  SurfaceSegment red, cyan;
  Rgb redColour, cyanColour;
  bool redSeen = true, cyanSeen = true;
};

// What the renderer and the tools need of the map surface. Positions and sizes are twips
// (15 per logical pixel, the surface is treated as 96 dpi); pen widths are pixels and font
// sizes points. The surface keeps its image between calls and clips to its area.
//
// The renderer leaves out what cannot touch the surface, so a surface must keep each call
// near its geometry: a line within its pen width of the segment, a circle within its pen
// width of the disc, and a text within one em (the font's pixel size) left of and above
// its corner, two em below it and two em per character to its right.
class Surface {
 public:
  virtual ~Surface() = default;

  virtual Rgb backgroundColour() const = 0;
  virtual void setBackgroundColour(Rgb colour) = 0;
  virtual float width() const = 0;
  virtual float height() const = 0;

  virtual void clear() = 0;
  // The whole picture scaled into the rectangle, copying or OR-ing its pixels.
  virtual void paintPicture(const Picture& picture, float left, float top, float width,
                            float height, PaintMode mode) = 0;
  // The whole picture laid on the surface by `toSurface`, from the picture's pixels ((0, 0)
  // its top-left corner) to twips, over what is there at `opacity` (1 copies its pixels).
  // A surface that lays pictures only as paintPicture does paints one that is neither
  // turned nor sheared there, opaque, and leaves out any other.
  virtual void paintPlacedPicture(const Picture& picture, const AffineMap& toSurface, float /*opacity*/) {
    if (toSurface.turnsOrShears()) return;
    paintPicture(picture, static_cast<float>(toSurface.x0), static_cast<float>(toSurface.y0),
                 static_cast<float>(toSurface.xx * picture.width()),
                 static_cast<float>(toSurface.yy * picture.height()), PaintMode::Copy);
  }

  virtual void setPenColour(Rgb colour) = 0;
  virtual void setPenWidth(int pixels) = 0;
  virtual void setFillColour(Rgb colour) = 0;
  virtual void line(float x1, float y1, float x2, float y2) = 0;
  // Several lines in the current pen, as one call; the same picture as one line() each.
  virtual void lines(std::span<const SurfaceSegment> segments) {
    for (const SurfaceSegment& s : segments) line(s.x1, s.y1, s.x2, s.y2);
  }
  // A run of stereo lines in the current pen width: line k's red image, then its cyan one,
  // then line k + 1's, each seen image in its colour, consecutive images of one colour as
  // one lines() call. The pen colour is left as the last image drawn set it.
  virtual void stereoLines(std::span<const StereoLine> run) {
    std::vector<SurfaceSegment> pending;
    Rgb colour{};
    const auto flush = [&] {
      if (pending.empty()) return;
      setPenColour(colour);
      lines(pending);
      pending.clear();
    };
    const auto add = [&](Rgb c, const SurfaceSegment& seg) {
      if (!pending.empty() && c != colour) flush();
      colour = c;
      pending.push_back(seg);
    };
    for (const StereoLine& l : run) {
      if (l.redSeen) add(l.redColour, l.red);
      if (l.cyanSeen) add(l.cyanColour, l.cyan);
    }
    flush();
  }
  // Outlined in `outline` with the pen width, filled with the fill colour.
  virtual void circle(float cx, float cy, float radius, Rgb outline) = 0;
  // The rectangle filled with `colour`, leaving the pen and the fill colour as they are.
  // Given on whole pixels it covers exactly those pixels.
  virtual void fillRect(float left, float top, float width, float height, Rgb colour) = 0;
  virtual void setFont(float points, bool bold) = 0;
  // Latin-1 bytes, top-left corner at (x, y), in the pen colour, no background.
  virtual void text(float x, float y, std::string_view latin1) = 0;
  virtual void show() = 0;

  // Writes the image as drawn so far to a picture file, which is replaced whole or not at
  // all; the message names the file and the reason. A surface that keeps no image of its
  // own has nothing to write.
  virtual Status writePicture(const std::string& path, PictureFormat /*format*/) const {
    return Status::failure("Cannot export the picture to \"" + path +
                           "\": this surface keeps no picture.");
  }

  // Changes whenever the image or a drawing setting may have changed, whoever made the
  // call, so a frame can tell that nothing touched the surface since it was drawn. A
  // surface that does not keep count returns 0, and then no frame on it is ever skipped.
  virtual std::uint64_t contentSerial() const { return 0; }

  // Kept frames. A surface that holds its image may keep a copy of it, together with its
  // drawing settings, under a key, and later put that copy back as if the frame had been
  // drawn again. keepImage is false when the surface keeps no copies or has no room for
  // another one; restoreImage is false when nothing is kept under the key, and moves the
  // content serial on when it puts a copy back. A resize forgets every copy.
  virtual bool keepImage(int /*key*/) { return false; }
  virtual bool restoreImage(int /*key*/) { return false; }
  virtual void forgetKeptImages() {}
};

}  // namespace cartovane
