#include "render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "document/map_document.h"
#include "render/compare_overlay.h"
#include "render/shown_records.h"
#include "render/vector_state.h"
#include "render/view_aids.h"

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

  // The area grown by `reach` on every side.
  VisibleArea widened(float reach) const {
    VisibleArea w = *this;
    w.left_ -= reach, w.right_ += reach, w.top_ -= reach, w.bottom_ += reach;
    return w;
  }
  bool touches(float x1, float y1, float x2, float y2, float reach) const {
    return widened(reach).touches(x1, y1, x2, y2);
  }
  bool touches(float x1, float y1, float x2, float y2) const { return !(beyondAcross(x1, x2) | beyondAlong(y1, y2)); }
  // Both ends beyond the left edge or both beyond the right one; both above or both below.
  // Worked out whole rather than stopping at the first answer: along a map, which side a
  // line lies beyond is as good as random, and every early stop a guess the processor gets
  // wrong. A stereo pair's images share their rows, so they share the second half too.
  bool beyondAcross(float x1, float x2) const { return ((x1 < left_) & (x2 < left_)) | ((x1 > right_) & (x2 > right_)); }
  bool beyondAlong(float y1, float y2) const { return ((y1 < top_) & (y2 < top_)) | ((y1 > bottom_) & (y2 > bottom_)); }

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

// What every pass of one frame reads.
struct Frame {
  const MapDocument& doc;
  const View& view;
  const RenderOptions& options;
  Surface& surface;
  FrameCache& cache;
};

// Selected records pulse with the flash level unless they are pure red (steady cyan) or
// flashing is off.
bool pulses(const RenderOptions& o, Rgb colour) { return o.flash && colour != kPureRed; }

// Consecutive lines of one pen colour reach the surface as one call; the picture is the
// same as drawing them one by one, but the surface can hand the whole run to its painter.
class LineBatch {
 public:
  explicit LineBatch(Surface& s) : surface_(s) {}

  void add(Rgb colour, const SurfaceSegment& seg) {
    // A run of a huge document's lines goes in parts, so that a frame needs no memory in
    // proportion to the document.
    if (!segments_.empty() && (colour != colour_ || segments_.size() >= kMostInOneCall)) flush();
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
  static constexpr std::size_t kMostInOneCall = std::size_t{1} << 16;
  Surface& surface_;
  Rgb colour_;
  std::vector<SurfaceSegment> segments_;
};

// The stereo shade of a height: z / 10 + 128 to the nearest whole number, halves to even,
// held to 50..255, then the brightness added and the sum held to 0..255. Only a value
// strictly between the bounds needs its rounding, and there adding and taking away 2^52
// rounds it as nearbyint does, without a call to the library for every line.
std::uint8_t stereoShade(const RenderOptions& o, float z) {
  const double v = z * 0.1 + 128;
  int shade = 255;
  if (!(v >= 49.5))  // also a NaN
    shade = 50;
  else if (v <= 255)
    shade = static_cast<int>((v + 0x1p52) - 0x1p52);
  // The brightness is a whole number, and so is the sum: it needs no rounding.
  return static_cast<std::uint8_t>(std::clamp(shade + static_cast<long long>(o.brightness), 0LL, 255LL));
}

// The cyan image's shift to the right, in twips, of a point at height z, with what it takes
// of the options and the view read once for the frame.
class StereoShift {
 public:
  StereoShift(const RenderOptions& o, const View& v)
      : separation_(o.stereoSeparation), perHeight_(0.0001 * o.stereoDepth), scale_(v.currentScale) {}
  float operator()(float z) const { return static_cast<float>(separation_ - perHeight_ * (z * scale_)); }

 private:
  double separation_, perHeight_;
  float scale_;
};

inline Rgb inverted(bool invert, Rgb background, Rgb c) {
  if (!invert || c != background) return c;
  return {static_cast<std::uint8_t>(255 - c.red), static_cast<std::uint8_t>(255 - c.green),
          static_cast<std::uint8_t>(255 - c.blue)};
}

float labelFontPoints(const View& view) { return std::floor(view.currentScale / 10.0f) + 10.0f; }

void paintUnderlay(const Frame& f, const Pictures& pictures) {
  Surface& s = f.surface;
  if (pictures.underlay) {
    const Picture& pic = *pictures.underlay;
    if (const std::optional<WindowRect> r = windowUnderlayRect(pic, s.width(), s.height(), f.options.keepAspect))
      s.paintPicture(pic, r->left, r->top, r->width, r->height, PaintMode::Copy);
  }
  paintPlacedPictures(s, f.view, pictures.placed);
  if (f.options.tracingPaperOn && pictures.mesh) paintTracingPaper(s, *pictures.mesh);
}

void linesPass(const Frame& f, SelectedRecords selected, const VisibleArea& area, FrameFacts& facts) {
  const bool marked = selected != SelectedRecords::unmarked;
  Surface& s = f.surface;
  const RenderOptions& o = f.options;
  const bool stereo = o.stereo;
  const Rgb background = s.backgroundColour();
  const HeightFade faded(o, f.view.currentZ, background);
  // Values of their own, read once per frame: the surface's calls are virtual, so fields
  // reached through references would be read again after every one of them.
  const View view = f.view;
  const ShownRecords shown(o, view.currentZ);
  const bool invert = o.invert;
  const StereoShift shift(o, view);
  const VisibleArea lineArea = area.widened(kLineReach);
  LineBatch batch(s);
  // Stereo lines reach the surface in runs, so that a surface can draw the alternating red
  // and cyan images without switching its pen for each of them; runs of a cache's size,
  // so that the lines are still in cache when the surface reads them. Kept between frames.
  constexpr std::size_t kStereoRun = 1024;
  static thread_local std::vector<StereoLine> pairs;
  pairs.clear();
  float shadeZ = std::numeric_limits<float>::quiet_NaN();  // the height zShade is for
  std::uint8_t zShade = 0;
  bool drewAny = false;
  const std::vector<MapLine>& lines = f.doc.lines();
  // Most frames have nothing selected, and then no line needs its flag looked up.
  const bool anySelected = f.doc.selectedLineCount() > 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const MapLine& line = lines[i];
    if (!shown.line(line)) continue;
    const bool isSelected = anySelected && f.doc.lineSelected(i);
    if (selected == SelectedRecords::linesLeftOut && isSelected) continue;
    const bool highlighted = marked && isSelected;

    // The pen is set for the first line that passes, seen or not, as a plain redraw does:
    // the markers outline with it.
    if (!drewAny) {
      s.setPenWidth(kLinePenPixels);
      f.cache.surfacePenWidth = kLinePenPixels;
      drewAny = true;
    }
    const SurfacePoint a = view.toSurface(line.start), b = view.toSurface(line.end);
    const SurfaceSegment seg{a.x, a.y, b.x, b.y};
    if (!stereo) {
      if (!lineArea.touches(seg.x1, seg.y1, seg.x2, seg.y2)) continue;
      const Rgb c = highlighted ? highlightColour(o, line.colour())
                                  : faded(inverted(invert, background, line.colour()), line.start.z);
      batch.add(c, seg);
      facts.usedFlash |= highlighted && pulses(o, line.colour());
      continue;
    }
    // The images lie on the same rows: above or below the surface, neither is seen.
    if (lineArea.beyondAlong(seg.y1, seg.y2)) continue;
    // Each end's shift worked out, level line or not: it costs less than a guess at which
    // lines are level, which on a real map is wrong about every other line.
    const float s1 = shift(line.start.z), s2 = shift(line.end.z);
    const SurfaceSegment cyan{seg.x1 + s1, seg.y1, seg.x2 + s2, seg.y2};
    const bool redSeen = !lineArea.beyondAcross(seg.x1, seg.x2);
    const bool cyanSeen = !lineArea.beyondAcross(cyan.x1, cyan.x2);
    if (!redSeen && !cyanSeen) continue;
    // The shade is a function of the height alone, and runs of lines share theirs.
    if (!(line.start.z == shadeZ)) {
      shadeZ = line.start.z;
      zShade = stereoShade(o, shadeZ);
    }
    const std::uint8_t shade = highlighted ? highlightColour(o, line.colour()).red : zShade;
    pairs.push_back({seg, cyan, {shade, 0, 0}, {0, shade, shade}, redSeen, cyanSeen});
    facts.usedFlash |= highlighted && pulses(o, line.colour());
    if (pairs.size() == kStereoRun) {
      s.stereoLines(pairs);
      pairs.clear();
    }
  }
  batch.flush();
  if (!pairs.empty()) s.stereoLines(pairs);
  // Every line leaves the pen black behind it; the labels pass and the tools start from there.
  if (drewAny) s.setPenColour(kBlack);
}

// A label out of sight still sets the surface's drawing settings, so that the frame leaves
// them as a plain redraw does; only its drawing calls are left out.
void labelsPass(const Frame& f, SelectedRecords selected, const VisibleArea& area, FrameFacts& facts) {
  const bool marked = selected != SelectedRecords::unmarked;
  Surface& s = f.surface;
  const RenderOptions& o = f.options;
  const bool stereo = o.stereo;
  const float radius = f.view.currentScale;  // one map unit
  const float points = labelFontPoints(f.view);
  const Rgb background = s.backgroundColour();
  const HeightFade faded(o, f.view.currentZ, background);
  const ShownRecords shown(o, f.view.currentZ);
  const std::vector<MapLabel>& labels = f.doc.labels();
  const bool anySelected = f.doc.selectedLabelCount() > 0;
  const StereoShift shift(o, f.view);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const MapLabel& label = labels[i];
    if (!shown.label(label)) continue;

    const SurfacePoint q = f.view.toSurface(label.position);
    const bool highlighted = marked && anySelected && f.doc.labelSelected(i);
    const Rgb highlight = highlighted ? highlightColour(o, label.colour()) : Rgb{};
    bool seen = false;
    if (!stereo) {
      const float z = label.position.z;
      const Rgb t = highlighted ? highlight : faded(displayColour(o, background, label.colour()), z);
      const Rgb marker = highlighted ? kBlack : faded(kBlack, z);
      seen = labelTouches(area, q.x, q.y, radius, points, label.text.size());
      s.setFillColour(marker);
      if (seen) s.circle(q.x, q.y, radius, marker);
      s.setPenColour(t);
      s.setFont(points, false);
      if (seen) s.text(q.x, q.y, label.text);
    } else {
      const std::uint8_t shade = stereoShade(o, label.position.z);
      const float cyanShift = shift(label.position.z);
      for (int k = 0; k < 2; ++k) {
        const Rgb m = k == 0 ? Rgb{shade, 0, 0} : Rgb{0, shade, shade};
        const float x = q.x + static_cast<float>(k) * cyanShift;
        const bool copySeen = labelTouches(area, x, q.y, radius, points, label.text.size());
        seen |= copySeen;
        s.setPenColour(highlighted ? highlight : m);
        s.setFillColour(m);
        if (copySeen) s.circle(x, q.y, radius, m);
        s.setFont(points, false);
        if (copySeen) s.text(x, q.y, label.text);
      }
    }
    facts.usedFlash |= seen && highlighted && pulses(o, label.colour());
  }
}

constexpr Rgb kMarkTextColour{255, 0, 0};
constexpr float kMarkTextPoints = 12;
// Where the crosshair's text stands relative to its mark, in twips: right of it and above.
constexpr float kMarkTextDx = 20;
constexpr float kMarkTextDy = -300;
// The snap marker: a square outline this many twips from its centre to each side (4
// pixels), in a colour map lines seldom have, inverted on a background of that colour.
constexpr float kSnapMarkerHalf = 4 * kTwipsPerPixel;
constexpr Rgb kSnapMarkerColour{255, 0, 255};
constexpr Rgb kCrosshairColour{192, 0, 0};

// The crosshair's lines and the select box's outline are one pixel wide on whole pixels:
// each of their places, and the box's width and height, goes to the nearest pixel.
float onPixel(float twips) { return std::round(twips / kTwipsPerPixel) * kTwipsPerPixel; }

// Over everything else, in the pen width the frame left, so that a band looks like the
// line the next press will draw. The band goes over the snap marker it ends in.
void paintOverlays(Surface& s, const View& view, const Overlays& overlays) {
  if (overlays.trail) {
    const Overlays::Trail& trail = *overlays.trail;
    std::vector<SurfaceSegment> chain;
    for (std::size_t i = 1; i < trail.kept.size(); ++i) {
      const SurfacePoint a = view.toSurface({trail.kept[i - 1].x, trail.kept[i - 1].y, 0});
      const SurfacePoint b = view.toSurface({trail.kept[i].x, trail.kept[i].y, 0});
      chain.push_back({a.x, a.y, b.x, b.y});
    }
    s.setPenColour(inverted(true, s.backgroundColour(), trail.colour));
    s.lines(chain);
    // The band as the Line tool's: it is where the next kept point will be drawn from.
    if (!trail.kept.empty()) {
      const SurfacePoint from = view.toSurface({trail.kept.back().x, trail.kept.back().y, 0});
      const SurfacePoint to = view.toSurface({trail.player.x, trail.player.y, 0});
      s.setPenColour(kBlack);
      s.line(from.x, from.y, to.x, to.y);
    }
  }
  if (overlays.player) {
    // A disc with a cross over it, so that it reads as a place and not as a label's dot,
    // and the cross still shows the exact point on a disc drawn over lines of its colour.
    constexpr float kRadius = 5 * kTwipsPerPixel;
    constexpr float kArm = 8 * kTwipsPerPixel;
    constexpr Rgb kPlayerColour{255, 140, 0};
    const SurfacePoint c = view.toSurface({overlays.player->x, overlays.player->y, 0});
    const Rgb disc = inverted(true, s.backgroundColour(), kPlayerColour);
    s.setFillColour(disc);
    s.circle(c.x, c.y, kRadius, kBlack);
    const SurfaceSegment cross[] = {{c.x - kArm, c.y, c.x + kArm, c.y}, {c.x, c.y - kArm, c.x, c.y + kArm}};
    s.setPenColour(kBlack);
    s.lines(cross);
  }
  if (overlays.snapMarker) {
    const SurfacePoint c = view.toSurface({overlays.snapMarker->x, overlays.snapMarker->y, 0});
    const float l = c.x - kSnapMarkerHalf, r = c.x + kSnapMarkerHalf;
    const float t = c.y - kSnapMarkerHalf, b = c.y + kSnapMarkerHalf;
    const SurfaceSegment square[] = {{l, t, r, t}, {r, t, r, b}, {r, b, l, b}, {l, b, l, t}};
    s.setPenColour(inverted(true, s.backgroundColour(), kSnapMarkerColour));
    s.lines(square);
  }
  if (overlays.rubberBand) {
    const Overlays::Band& band = *overlays.rubberBand;
    const SurfacePoint from = band.drawnFrom(view);
    s.setPenColour(kBlack);
    s.line(from.x, from.y, band.to.x, band.to.y);
  }
  constexpr float kPixel = kTwipsPerPixel;
  if (overlays.crosshairLines) {
    const float x = onPixel(overlays.crosshairLines->x), y = onPixel(overlays.crosshairLines->y);
    s.fillRect(0, y, s.width(), kPixel, kCrosshairColour);
    s.fillRect(x, 0, kPixel, s.height(), kCrosshairColour);
  }
  if (overlays.crosshair) {
    const Overlays::Mark& mark = *overlays.crosshair;
    s.setPenColour(kMarkTextColour);
    s.setFont(kMarkTextPoints, true);
    s.text(mark.at.x + kMarkTextDx, mark.at.y + kMarkTextDy, mark.text);
  }
  if (overlays.selectBox) {
    const Overlays::Box& box = *overlays.selectBox;
    const float l = onPixel(box.left), t = onPixel(box.top), w = onPixel(box.width), h = onPixel(box.height);
    // Outlined so that it shows on the background, whatever lies under it. A box of a
    // single pixel shows nothing, as the outline of a rectangle one pixel smaller.
    const Rgb outline = s.backgroundColour() == kBlack ? kWhite : kBlack;
    if (w > 0 && h > 0 && (w > kPixel || h > kPixel)) {
      s.fillRect(l, t, w, kPixel, outline);
      s.fillRect(l, t + h - kPixel, w, kPixel, outline);
      s.fillRect(l, t, kPixel, h, outline);
      s.fillRect(l + w - kPixel, t, kPixel, h, outline);
    }
  }
}

FrameInputs frameInputs(const MapDocument& doc, const View& view, const RenderOptions& options,
                        const Pictures& pictures, const Overlays& overlays, const Surface& s,
                        SelectedRecords selected) {
  FrameInputs in;
  in.doc = &doc;
  in.revision = doc.revision();
  in.selectionRevision = doc.selectionRevision();
  in.view = view;
  in.options = options;
  const RenderOptions start;
  in.options.flashLevel = start.flashLevel;
  in.options.flashRising = start.flashRising;
  in.overlays = overlays;
  in.surfaceWidth = s.width();
  in.surfaceHeight = s.height();
  in.surfaceSerial = s.contentSerial();
  in.background = s.backgroundColour();
  in.underlayId = pictures.underlay ? pictures.underlay->id() : 0;
  in.meshId = pictures.mesh ? pictures.mesh->id() : 0;
  for (const PlacedPicture& p : pictures.placed)
    in.placed.push_back({p.picture ? p.picture->id() : 0, p.pictureToMap, p.opacity});
  in.selected = selected;
  return in;
}

}  // namespace

void renderFrame(const MapDocument& doc, const View& view, const RenderOptions& options,
                 const Pictures& pictures, const Overlays& overlays, Surface& s, FrameCache& cache,
                 SelectedRecords selected) {
  std::optional<FrameInputs> inputs;
  const int level = options.flashLevel;
  const bool levelKeepable = level >= 0 && level < static_cast<int>(cache.keptLevels.size());
  if (cache.skipUnchanged && s.contentSerial() != 0) {
    inputs = frameInputs(doc, view, options, pictures, overlays, s, selected);
    if (cache.drawnFrom && *cache.drawnFrom == *inputs) {
      if (!cache.drawnWithFlash || cache.drawnFlashLevel == level) {
        ++cache.framesSkipped;
        return;
      }
      // Only the flash level moved, and a frame of this level was drawn from these very
      // inputs: that frame, settings and all, is what drawing it again would leave.
      if (levelKeepable && cache.keptLevels.test(static_cast<std::size_t>(level)) &&
          s.restoreImage(level)) {
        s.show();
        ++cache.framesRestored;
        cache.drawnFrom->surfaceSerial = s.contentSerial();
        cache.drawnFlashLevel = level;
        return;
      }
    } else if (cache.keptLevels.any()) {
      // Kept frames show what the last inputs drew, and those are gone.
      s.forgetKeptImages();
      cache.keptLevels.reset();
    }
  }

  clearUpperVectorHalves();
  const Frame f{doc, view, options, s, cache};
  FrameFacts facts;
  const VisibleArea area(s, cache.cullOutside);
  s.clear();
  if (options.underlayOn) paintUnderlay(f, pictures);
  if (options.gridOn) paintGrid(s, view, cache.surfacePenWidth);
  if (options.showLines) linesPass(f, selected, area, facts);
  if (options.showLabels) labelsPass(f, selected, area, facts);
  if (overlays.comparison) paintComparison(s, view, *overlays.comparison, cache.surfacePenWidth);
  paintOverlays(s, view, overlays);
  s.show();

  ++cache.framesDrawn;
  cache.drawnFrom.reset();
  if (inputs) {
    // The frame's own drawing moved the serial on; the next frame compares with this one.
    inputs->surfaceSerial = s.contentSerial();
    cache.drawnFrom = *inputs;
    cache.drawnWithFlash = facts.usedFlash;
    cache.drawnFlashLevel = level;
    if (facts.usedFlash && cache.keepPulseFrames && levelKeepable && s.keepImage(level))
      cache.keptLevels.set(static_cast<std::size_t>(level));
  } else if (cache.keptLevels.any()) {
    s.forgetKeptImages();
    cache.keptLevels.reset();
  }
}

Rgb displayColour(const RenderOptions& options, Rgb background, Rgb c) {
  return inverted(options.invert, background, c);
}

Rgb highlightColour(const RenderOptions& options, Rgb c) {
  const int level = options.flash ? std::clamp(options.flashLevel, 0, 255) : 255;
  if (c == kPureRed) return {0, 255, 255};
  return {static_cast<std::uint8_t>(level), 0, 0};
}

std::int16_t clampShort(std::int16_t v, std::int16_t low, std::int16_t high) {
  return std::min(std::max(v, low), high);
}

std::optional<WindowRect> windowUnderlayRect(const Picture& pic, float surfaceWidth, float surfaceHeight,
                                            bool keepAspect) {
  if (!keepAspect) return WindowRect{0, 0, surfaceWidth, surfaceHeight};
  if (!(pic.height() > 0)) return std::nullopt;
  const float pw = static_cast<float>(pic.width());
  const float ph = static_cast<float>(pic.height());
  if (ph > pw) return WindowRect{0, 0, surfaceHeight * pw / ph, surfaceHeight};
  return WindowRect{0, 0, surfaceWidth, surfaceWidth * ph / pw};
}

std::optional<AffineMap> windowUnderlayPlacement(const Picture& pic, float surfaceWidth, float surfaceHeight,
                                                 bool keepAspect) {
  const std::optional<WindowRect> r = windowUnderlayRect(pic, surfaceWidth, surfaceHeight, keepAspect);
  if (!r || pic.width() <= 0 || pic.height() <= 0) return std::nullopt;
  AffineMap m;
  m.xx = static_cast<double>(r->width) / pic.width();
  m.yy = static_cast<double>(r->height) / pic.height();
  m.x0 = r->left;
  m.y0 = r->top;
  return m;
}

void paintTracingPaper(Surface& s, const Picture& mesh) {
  const float tileW = static_cast<float>(mesh.width()) * kTwipsPerPixel;
  const float tileH = static_cast<float>(mesh.height()) * kTwipsPerPixel;
  if (!(tileW > 0) || !(tileH > 0)) return;
  // One picture pixel to one surface pixel; a surface larger than the mesh gets it tiled,
  // which continues the checkerboard seamlessly because the mesh is a whole number of cells.
  for (float top = 0; top < s.height(); top += tileH)
    for (float left = 0; left < s.width(); left += tileW)
      s.paintPicture(mesh, left, top, tileW, tileH, PaintMode::Or);
}

void stepPulse(RenderOptions& r) {
  if (r.flashRising) {
    r.flashLevel += 64;
    if (r.flashLevel > 255) {
      r.flashLevel = 254;
      r.flashRising = false;
    }
  } else {
    r.flashLevel -= 64;
    if (r.flashLevel < 0) {
      r.flashLevel = 1;
      r.flashRising = true;
    }
  }
}

}  // namespace cartovane
