#include "navigation/zoom.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "document/number_text.h"
#include "editor/editor.h"

namespace cartovane {

namespace {

constexpr float kStripLeft = Controls::kScaleStripLeft;
constexpr float kStripWidth = Controls::kScaleStripWidth;
constexpr float kFitStep = 0.5f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Where the strip marker stands for a scale: the inverse of the strip drag's mapping.
float markerPosition(float scale) {
  double p = double(kStripWidth) * (double(scale) - kMinScale) / (kMaxScale - kMinScale);
  if (p < 0) p = 0;
  if (p > kStripWidth) p = kStripWidth;
  return static_cast<float>(kStripLeft + p);
}

// The float's exact value rounded to five decimals, halves to even (to_chars rounds the
// exact binary value, so 1.015625 gives 1.01562), then in the shortest number text.
std::string roundedToFiveDecimals(float value) {
  char buf[64];
  const auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, double(value), std::chars_format::fixed, 5);
  float rounded = value;
  if (ec == std::errc()) std::from_chars(buf, end, rounded);
  return numberText(rounded);
}

// The extent of every line end and label position, hidden layers included. NaN
// coordinates never count (no comparison holds for them); infinite ones do.
struct ContentBounds {
  float minX = kInfinity, minY = kInfinity;
  float maxX = -kInfinity, maxY = -kInfinity;

  void extend(const MapVertex& v) {
    if (v.x < minX) minX = v.x;
    if (v.x > maxX) maxX = v.x;
    if (v.y < minY) minY = v.y;
    if (v.y > maxY) maxY = v.y;
  }
  // True when some point lies strictly beyond an edge of the rectangle. An empty extent
  // (min +inf, max -inf) is never outside.
  bool outside(float left, float top, float right, float bottom) const {
    return minX < left || maxX > right || minY < top || maxY > bottom;
  }
};

ContentBounds contentBounds(const MapDocument& doc) {
  ContentBounds box;
  for (const MapLine& l : doc.lines) {
    box.extend(l.start);
    box.extend(l.end);
  }
  for (const MapLabel& p : doc.labels) box.extend(p.position);
  return box;
}

// The fit's stepping, replayed on the content's bounds instead of on every record: a
// record lies outside the visible rectangle exactly when the bounds do, so each step's
// test costs the same four comparisons whatever the size of the document. The visible
// corners come from a view with the candidate scale, so the float arithmetic is the
// stepping's own. Returns the scale the stepping would store last, or nothing when it
// would store none.
std::optional<float> steppedFitScale(const View& start, const ContentBounds& box, float w,
                                     float h) {
  View probe = start;
  std::optional<float> stored;
  for (;;) {
    const MapVertex topLeft = probe.screenToWorld(0, 0);
    const MapVertex bottomRight = probe.screenToWorld(w, h);
    const bool outside = box.outside(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    if (!outside && probe.currentScale < kMaxScale) {
      stored = probe.currentScale = clampScale(probe.currentScale + kFitStep);
      continue;
    }
    if (outside) stored = clampScale(probe.currentScale - kFitStep);
    return stored;
  }
}

}  // namespace

float clampScale(float s) {
  if (s > kMaxScale) s = kMaxScale;
  if (s < kMinScale) s = kMinScale;
  return s;
}

void setCurrentScale(Editor& ed, float newScale) {
  // A NaN would poison every projected position; no caller means it, so it is refused.
  if (std::isnan(newScale)) return;
  ed.view.currentScale = clampScale(newScale);
  refreshScale(ed);
  ed.controls.scaleMarkerX = markerPosition(ed.view.currentScale);
}

void lblScale_MouseMove(Editor& ed, int button, int /*shift*/, float x, float /*y*/) {
  if (button != 1 || std::isnan(x)) return;
  if (x < 0) x = 0;
  if (x > kStripWidth) x = kStripWidth;
  const float current = ed.view.currentScale;
  float s;
  if (current == clampScale(current) && markerPosition(current) == kStripLeft + x) {
    // The marker already shows the current scale. It stands at a float position, so the
    // formula below can miss that scale by a rounding step; keep the scale exactly.
    s = current;
  } else {
    s = clampScale(
        static_cast<float>(kMinScale + (kMaxScale - kMinScale) * double(x) / kStripWidth));
  }
  const float d = s - current;
  const MapVertex centre = ed.view.screenToWorld(ed.zoomCentre);
  ed.view.adjustOffset(-centre.x * d, -centre.y * d);
  setCurrentScale(ed, s);
}

void reapplyStripZoom(Editor& ed) {
  lblScale_MouseMove(ed, 1, 0, ed.controls.scaleMarkerX - kStripLeft, 0);
}

void refreshScale(Editor& ed) {
  ed.controls.scaleCaption = "Scale: " + roundedToFiveDecimals(ed.view.currentScale);
  ed.view.projectAll(ed.doc);
}

void resetView(Editor& ed) {
  ed.view.currentScale = 1.0f;
  refreshScale(ed);
  ed.view.offsetX = 0;
  ed.view.offsetY = 0;
}

void imgAutoSize_MouseDown(Editor& ed) {
  ed.controls.autoSizePressed = true;
  fitToContent(ed);
}

void imgAutoSize_MouseUp(Editor& ed) { ed.controls.autoSizePressed = false; }

void centreOnContent(Editor& ed) {
  if (ed.doc.lines.empty()) return;
  setCurrentScale(ed, 1.0f);
  ed.view.offsetX = 0;
  ed.view.offsetY = 0;
  const ContentBounds box = contentBounds(ed.doc);
  const float cx = (box.minX + box.maxX) / 2;
  const float cy = (box.minY + box.maxY) / 2;
  // An infinite coordinate has no centre; the view stays at the origin on that axis
  // rather than losing every drawing position.
  if (std::isfinite(cx)) ed.view.offsetX = ed.surface->width() / 2 - cx;
  if (std::isfinite(cy)) ed.view.offsetY = ed.surface->height() / 2 - cy;
}

void fitToContent(Editor& ed) {
  centreOnContent(ed);
  const float w = ed.surface->width();
  const float h = ed.surface->height();
  ed.zoomCentre = {w / 2, h / 2};
  ed.dialogs->processEvents();

  // Measured after the events: a handler may have changed the records meanwhile.
  if (const auto fitted = steppedFitScale(ed.view, contentBounds(ed.doc), w, h))
    setCurrentScale(ed, *fitted);
  ed.render.redrawSuspended = false;
}

}  // namespace cartovane
