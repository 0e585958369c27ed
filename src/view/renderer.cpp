#include "view/renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "editor/editor.h"
#include "view/view_aids.h"

namespace cartovane {
namespace {

constexpr int kLinePenPixels = 2;
// How far past its geometry a drawing may reach, by the surface's contract, with a pixel
// to spare: lines by their pen, markers by the widest pen this program sets.
constexpr float kLineReach = (kLinePenPixels + 1) * kTwipsPerPixel;
constexpr float kMarkerReach = (kLinePenPixels + 2) * kTwipsPerPixel;

// The surface's area, widened by how far a drawing reaches past its geometry. Only what
// lies wholly beyond one edge is outside; a NaN is never beyond anything, so it still
// reaches the surface, which drops it.
class VisibleArea {
 public:
  VisibleArea(const Surface& s, bool cull)
      : right_(cull ? s.width() : kUnbounded), bottom_(cull ? s.height() : kUnbounded),
        left_(cull ? 0 : -kUnbounded), top_(cull ? 0 : -kUnbounded) {}

  bool touches(float x1, float y1, float x2, float y2, float reach) const {
    const float left = left_ - reach, right = right_ + reach;
    const float top = top_ - reach, bottom = bottom_ + reach;
    return !((x1 < left && x2 < left) || (x1 > right && x2 > right) || (y1 < top && y2 < top) ||
             (y1 > bottom && y2 > bottom));
  }

 private:
  static constexpr float kUnbounded = std::numeric_limits<float>::infinity();
  float right_, bottom_, left_, top_;
};

// Whether a label drawn at (x, y) can touch the surface: its marker, or its text by the
// surface's bound on text (one em left and above, two em below, two em per character to
// the right).
bool labelTouches(const VisibleArea& area, float x, float y, float radius, float points,
                  std::size_t length) {
  const float r = std::fabs(radius) + kMarkerReach;
  if (area.touches(x - r, y - r, x + r, y + r, 0)) return true;
  // Font pixels are the points at 4/3 each, rounded, so at most half a pixel more.
  const float em = (points * 4.0f / 3.0f + 1.0f) * kTwipsPerPixel;
  return area.touches(x - em, y - em, x + 2.0f * em * static_cast<float>(length), y + 2.0f * em, 0);
}

// What a frame found out while drawing that decides whether the next one may be skipped.
struct FrameFacts {
  bool usedFlash = false;  // a drawn selected record took its colour from the flash level
};

// Selected records pulse with the flash level unless they are pure red (steady cyan) or
// flashing is off.
bool pulses(const Editor& ed, Rgb colour) { return ed.controls.chkFlash && colour != kPureRed; }

// Consecutive lines of one pen colour reach the surface as one call; the picture is the
// same as drawing them one by one, but the surface can hand the whole run to its painter.
class LineBatch {
 public:
  explicit LineBatch(Surface& s) : surface_(s) {}

  void add(Rgb colour, const SurfaceSegment& seg) {
    if (!segments_.empty() && colour != colour_) flush();
    colour_ = colour;
    segments_.push_back(seg);
  }

  void flush() {
    if (segments_.empty()) return;
    surface_.setPenColour(colour_);
    surface_.lines(segments_);
    segments_.clear();
  }

 private:
  Surface& surface_;
  Rgb colour_;
  std::vector<SurfaceSegment> segments_;
};

// n(v) of the stereo shade: nearest whole number, halves to even, saturated to 16 bits so
// that an extreme height gives the end shade instead of an overflow.
std::int16_t roundToShort(double v) {
  const double r = std::nearbyint(v);
  if (!(r >= -32768.0)) return -32768;  // also catches NaN
  if (r > 32767.0) return 32767;
  return static_cast<std::int16_t>(r);
}

std::uint8_t stereoShade(const Editor& ed, float z) {
  std::int16_t shade = clampShort(roundToShort(z * 0.1 + 128), 50, 255);
  shade = clampShort(roundToShort(shade + static_cast<double>(ed.controls.sldBrightness)), 0, 255);
  return static_cast<std::uint8_t>(shade);
}

// The cyan image's shift to the right, in twips, of a point at height z.
float stereoShift(const Editor& ed, float z) {
  return static_cast<float>(ed.controls.sldStereo -
                            0.0001 * ed.controls.sldStereoZ * (z * ed.view.currentScale));
}

bool layerVisible(const Editor& ed, std::int16_t layer) {
  return layer >= 0 && layer < kLayerCount && ed.controls.layerTicked[layer];
}

bool outsideHeightWindow(const Editor& ed, float z) {
  return ed.render.heightFilterOn && std::fabs(z - ed.view.currentZ) > ed.render.heightRange;
}

float labelFontPoints(const Editor& ed) {
  return std::floor(ed.view.currentScale / 10.0f) + 10.0f;
}

void paintUnderlay(Editor& ed) {
  Surface& s = *ed.surface;
  if (ed.underlay) {
    const Picture& pic = *ed.underlay;
    if (!ed.controls.chkAspect) {
      s.paintPicture(pic, 0, 0, s.width(), s.height(), PaintMode::Copy);
    } else if (pic.height() > 0) {
      const float pw = static_cast<float>(pic.width());
      const float ph = static_cast<float>(pic.height());
      if (ph > pw)
        s.paintPicture(pic, 0, 0, s.height() * pw / ph, s.height(), PaintMode::Copy);
      else
        s.paintPicture(pic, 0, 0, s.width(), s.width() * ph / pw, PaintMode::Copy);
    }
  }
  if (ed.render.tracingPaperOn) paintTracingPaper(ed);
}

void linesPass(Editor& ed, bool noSelected, const VisibleArea& area, FrameFacts& facts) {
  Surface& s = *ed.surface;
  const bool stereo = ed.controls.chkStereo;
  // displayColour, with what it asks of the surface asked once rather than per line.
  const bool invert = ed.controls.chkInvert;
  const Rgb background = s.backgroundColour();
  auto shown = [&](Rgb c) {
    if (!invert || c != background) return c;
    return Rgb{static_cast<std::uint8_t>(255 - c.red), static_cast<std::uint8_t>(255 - c.green),
               static_cast<std::uint8_t>(255 - c.blue)};
  };
  const HeightFade faded(ed);
  LineBatch batch(s);
  bool drewAny = false;
  for (const MapLine& line : ed.doc.lines) {
    if (outsideHeightWindow(ed, line.start.z)) continue;
    if (!layerVisible(ed, line.layer)) continue;
    if (noSelected && line.selected) continue;

    // The pen is set for the first line that passes, seen or not, as a plain redraw does:
    // the markers outline with it.
    if (!drewAny) {
      s.setPenWidth(kLinePenPixels);
      ed.frames.surfacePenWidth = kLinePenPixels;
      drewAny = true;
    }
    const float ox = ed.view.offsetX, oy = ed.view.offsetY;
    const SurfaceSegment seg{ox + line.start.screenX, oy + line.start.screenY,
                             ox + line.end.screenX, oy + line.end.screenY};
    const bool redSeen = area.touches(seg.x1, seg.y1, seg.x2, seg.y2, kLineReach);
    if (!stereo) {
      if (!redSeen) continue;
      const Rgb c =
          line.selected ? highlightColour(ed, line.colour()) : faded(shown(line.colour()), line.start.z);
      batch.add(c, seg);
      facts.usedFlash |= line.selected && pulses(ed, line.colour());
      continue;
    }
    const float s1 = stereoShift(ed, line.start.z);
    const float s2 = stereoShift(ed, line.end.z);
    const SurfaceSegment cyan{seg.x1 + s1, seg.y1, seg.x2 + s2, seg.y2};
    const bool cyanSeen = area.touches(cyan.x1, cyan.y1, cyan.x2, cyan.y2, kLineReach);
    if (!redSeen && !cyanSeen) continue;
    const std::uint8_t shade =
        line.selected ? highlightColour(ed, line.colour()).red : stereoShade(ed, line.start.z);
    if (redSeen) batch.add({shade, 0, 0}, seg);
    if (cyanSeen) batch.add({0, shade, shade}, cyan);
    facts.usedFlash |= line.selected && pulses(ed, line.colour());
  }
  batch.flush();
  // Every line leaves the pen black behind it; the labels pass and the tools start from there.
  if (drewAny) s.setPenColour(kBlack);
}

// A label out of sight still sets the surface's drawing settings, so that the frame leaves
// them as a plain redraw does; only its drawing calls are left out.
void labelsPass(Editor& ed, const VisibleArea& area, FrameFacts& facts) {
  Surface& s = *ed.surface;
  const bool stereo = ed.controls.chkStereo;
  const float radius = ed.view.currentScale;  // one map unit
  const float points = labelFontPoints(ed);
  const HeightFade faded(ed);
  for (const MapLabel& label : ed.doc.labels) {
    if (outsideHeightWindow(ed, label.position.z)) continue;
    if (!layerVisible(ed, label.layer)) continue;

    const MapVertex q = ed.view.surfacePosition(label.position);
    const Rgb highlight = label.selected ? highlightColour(ed, label.colour()) : Rgb{};
    bool seen = false;
    if (!stereo) {
      const float z = label.position.z;
      const Rgb t = label.selected ? highlight : faded(displayColour(ed, label.colour()), z);
      const Rgb marker = label.selected ? kBlack : faded(kBlack, z);
      seen = labelTouches(area, q.screenX, q.screenY, radius, points, label.text.size());
      s.setFillColour(marker);
      if (seen) s.circle(q.screenX, q.screenY, radius, marker);
      s.setPenColour(t);
      s.setFont(points, false);
      if (seen) s.text(q.screenX, q.screenY, label.text);
    } else {
      const std::uint8_t shade = stereoShade(ed, label.position.z);
      const float shift = stereoShift(ed, label.position.z);
      for (int k = 0; k < 2; ++k) {
        const Rgb m = k == 0 ? Rgb{shade, 0, 0} : Rgb{0, shade, shade};
        const float x = q.screenX + static_cast<float>(k) * shift;
        const bool copySeen = labelTouches(area, x, q.screenY, radius, points, label.text.size());
        seen |= copySeen;
        s.setPenColour(label.selected ? highlight : m);
        s.setFillColour(m);
        if (copySeen) s.circle(x, q.screenY, radius, m);
        s.setFont(points, false);
        if (copySeen) s.text(x, q.screenY, label.text);
      }
    }
    facts.usedFlash |= seen && label.selected && pulses(ed, label.colour());
  }
}

}  // namespace

void drawLines(Editor& ed, bool noSelected) {
  FrameCache& cache = ed.frames;
  const bool recordsAsBefore = std::exchange(cache.recordsAsBefore, false);
  if (ed.render.redrawSuspended || !ed.surface) return;
  Surface& s = *ed.surface;
  ed.controls.selectBoxOutline = s.backgroundColour() == kBlack ? kWhite : kBlack;

  std::optional<FrameInputs> inputs;
  if (cache.skipUnchanged && s.contentSerial() != 0) {
    const bool known = recordsAsBefore && cache.drawnFrom;
    inputs = frameInputs(ed, noSelected, known ? &cache.drawnFrom->doc : nullptr);
    if (cache.unchanged(*inputs, ed.render.flashLevel)) {
      ++cache.framesSkipped;
      return;
    }
  }

  FrameFacts facts;
  const VisibleArea area(s, cache.cullOutside);
  s.clear();
  if (ed.render.underlayOn) paintUnderlay(ed);
  if (ed.render.gridOn) paintGrid(ed);
  if (ed.render.showLines) linesPass(ed, noSelected, area, facts);
  if (ed.render.showLabels) labelsPass(ed, area, facts);
  s.show();

  ++cache.framesDrawn;
  cache.drawnFrom.reset();
  if (inputs) {
    // The frame's own drawing moved the serial on; the next frame compares with this one.
    inputs->surfaceSerial = s.contentSerial();
    cache.drawnFrom = *inputs;
    cache.drawnWithFlash = facts.usedFlash;
    cache.drawnFlashLevel = ed.render.flashLevel;
  }
}

Rgb displayColour(const Editor& ed, Rgb c) {
  if (ed.controls.chkInvert && ed.surface && c == ed.surface->backgroundColour())
    return {static_cast<std::uint8_t>(255 - c.red), static_cast<std::uint8_t>(255 - c.green),
            static_cast<std::uint8_t>(255 - c.blue)};
  return c;
}

Rgb highlightColour(const Editor& ed, Rgb c) {
  const int level = ed.controls.chkFlash ? std::clamp(ed.render.flashLevel, 0, 255) : 255;
  if (c == kPureRed) return {0, 255, 255};
  return {static_cast<std::uint8_t>(level), 0, 0};
}

std::int16_t clampShort(std::int16_t v, std::int16_t low, std::int16_t high) {
  return std::min(std::max(v, low), high);
}

void paintTracingPaper(Editor& ed) {
  if (!ed.surface || !ed.mesh) return;
  Surface& s = *ed.surface;
  const Picture& mesh = *ed.mesh;
  const float tileW = static_cast<float>(mesh.width()) * kTwipsPerPixel;
  const float tileH = static_cast<float>(mesh.height()) * kTwipsPerPixel;
  if (!(tileW > 0) || !(tileH > 0)) return;
  // One picture pixel to one surface pixel; a surface larger than the mesh gets it tiled,
  // which continues the checkerboard seamlessly because the mesh is a whole number of cells.
  for (float top = 0; top < s.height(); top += tileH)
    for (float left = 0; left < s.width(); left += tileW)
      s.paintPicture(mesh, left, top, tileW, tileH, PaintMode::Or);
}

}  // namespace cartovane
