#include "view/renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/editor.h"

namespace cartovane {
namespace {

constexpr int kLinePenPixels = 2;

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

void linesPass(Editor& ed, bool noSelected) {
  Surface& s = *ed.surface;
  const bool stereo = ed.controls.chkStereo;
  LineBatch batch(s);
  bool drewAny = false;
  for (const MapLine& line : ed.doc.lines) {
    if (outsideHeightWindow(ed, line.start.z)) continue;
    if (!layerVisible(ed, line.layer)) continue;
    if (noSelected && line.selected) continue;

    const MapVertex p1 = ed.view.surfacePosition(line.start);
    const MapVertex p2 = ed.view.surfacePosition(line.end);
    const Rgb c = line.selected ? highlightColour(ed, line.colour()) : displayColour(ed, line.colour());
    if (!drewAny) {
      s.setPenWidth(kLinePenPixels);
      drewAny = true;
    }
    if (!stereo) {
      batch.add(c, {p1.screenX, p1.screenY, p2.screenX, p2.screenY});
      continue;
    }
    const std::uint8_t shade = line.selected ? c.red : stereoShade(ed, line.start.z);
    batch.add({shade, 0, 0}, {p1.screenX, p1.screenY, p2.screenX, p2.screenY});
    const float s1 = stereoShift(ed, line.start.z);
    const float s2 = stereoShift(ed, line.end.z);
    batch.add({0, shade, shade}, {p1.screenX + s1, p1.screenY, p2.screenX + s2, p2.screenY});
  }
  batch.flush();
  // Every line leaves the pen black behind it; the labels pass and the tools start from there.
  if (drewAny) s.setPenColour(kBlack);
}

void labelsPass(Editor& ed) {
  Surface& s = *ed.surface;
  const bool stereo = ed.controls.chkStereo;
  const float radius = ed.view.currentScale;  // one map unit
  const float points = labelFontPoints(ed);
  for (const MapLabel& label : ed.doc.labels) {
    if (outsideHeightWindow(ed, label.position.z)) continue;
    if (!layerVisible(ed, label.layer)) continue;

    const MapVertex q = ed.view.surfacePosition(label.position);
    const Rgb highlight = label.selected ? highlightColour(ed, label.colour()) : Rgb{};
    if (!stereo) {
      const Rgb t = label.selected ? highlight : displayColour(ed, label.colour());
      s.setFillColour(kBlack);
      s.circle(q.screenX, q.screenY, radius, kBlack);
      s.setPenColour(t);
      s.setFont(points, false);
      s.text(q.screenX, q.screenY, label.text);
      continue;
    }
    const std::uint8_t shade = stereoShade(ed, label.position.z);
    const float shift = stereoShift(ed, label.position.z);
    for (int k = 0; k < 2; ++k) {
      const Rgb m = k == 0 ? Rgb{shade, 0, 0} : Rgb{0, shade, shade};
      const float x = q.screenX + static_cast<float>(k) * shift;
      s.setPenColour(label.selected ? highlight : m);
      s.setFillColour(m);
      s.circle(x, q.screenY, radius, m);
      s.setFont(points, false);
      s.text(x, q.screenY, label.text);
    }
  }
}

}  // namespace

void drawLines(Editor& ed, bool noSelected) {
  if (ed.render.redrawSuspended || !ed.surface) return;
  Surface& s = *ed.surface;
  ed.controls.selectBoxOutline = s.backgroundColour() == kBlack ? kWhite : kBlack;
  s.clear();
  if (ed.render.underlayOn) paintUnderlay(ed);
  if (ed.render.showLines) linesPass(ed, noSelected);
  if (ed.render.showLabels) labelsPass(ed);
  s.show();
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
