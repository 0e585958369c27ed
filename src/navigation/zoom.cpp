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

std::string scaleCaption(float scale) { return "Scale: " + roundedToFiveDecimals(scale); }

// x and y of a point side by side, compared both at once (a GCC and Clang vector type).
using FloatPair = float __attribute__((vector_size(2 * sizeof(float))));

// The extent of every line end and label position, hidden layers included. NaN
// coordinates never count (no comparison holds for them); infinite ones do.
struct ContentBounds {
  FloatPair low = {kInfinity, kInfinity};     // the smallest x and y
  FloatPair high = {-kInfinity, -kInfinity};  // the largest

  // "Take the new value when it is strictly beyond" keeps the old value for NaN and
  // compiles to one packed min and one packed max.
  void extend(FloatPair p) {
    low = p < low ? p : low;
    high = p > high ? p : high;
  }
  void extend(const MapVertex& v) { extend(FloatPair{v.x, v.y}); }
  void extend(const ContentBounds& other) {
    low = other.low < low ? other.low : low;
    high = other.high > high ? other.high : high;
  }

  float minX() const { return low[0]; }
  float minY() const { return low[1]; }
  float maxX() const { return high[0]; }
  float maxY() const { return high[1]; }
  // True when some point lies strictly beyond an edge of the rectangle. An empty extent
  // (min +inf, max -inf) is never outside.
  bool outside(float left, float top, float right, float bottom) const {
    return minX() < left || maxX() > right || minY() < top || maxY() > bottom;
  }
  bool operator==(const ContentBounds& other) const {
    return minX() == other.minX() && minY() == other.minY() && maxX() == other.maxX() &&
           maxY() == other.maxY();
  }
};

// Starts and ends are measured apart and merged at the end, which halves the chain of
// dependent comparisons per line; the extremes are the same values either way.
ContentBounds contentBounds(const MapDocument& doc) {
  ContentBounds starts, ends;
  for (const MapLine& l : doc.lines) {
    starts.extend(l.start);
    ends.extend(l.end);
  }
  for (const MapLabel& p : doc.labels) starts.extend(p.position);
  starts.extend(ends);
  return starts;
}

// View::projectAll and contentBounds in one pass: on a large document both are bound by
// memory, so measuring while projecting costs next to nothing.
ContentBounds projectAndMeasure(const View& view, MapDocument& doc) {
  doc.projectionScale = view.currentScale;
  ContentBounds starts, ends;
  for (MapLine& l : doc.lines) {
    view.projectVertex(l.start);
    view.projectVertex(l.end);
    starts.extend(l.start);
    ends.extend(l.end);
  }
  for (MapLabel& p : doc.labels) {
    view.projectVertex(p.position);
    starts.extend(p.position);
  }
  starts.extend(ends);
  return starts;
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

// setCurrentScale, measuring the content in its pass over the records.
ContentBounds setScaleMeasuring(Editor& ed, float scale) {
  ed.view.currentScale = clampScale(scale);
  ed.controls.scaleCaption = scaleCaption(ed.view.currentScale);
  const ContentBounds box = projectAndMeasure(ed.view, ed.doc);
  ed.controls.scaleMarkerX = markerPosition(ed.view.currentScale);
  return box;
}

// centreOnContent; the content's bounds when there are lines to centre on.
std::optional<ContentBounds> centreMeasuring(Editor& ed) {
  if (ed.doc.lines.empty()) return std::nullopt;
  ed.view.offsetX = 0;
  ed.view.offsetY = 0;
  const ContentBounds box = setScaleMeasuring(ed, 1.0f);
  const float cx = (box.minX() + box.maxX()) / 2;
  const float cy = (box.minY() + box.maxY()) / 2;
  // An infinite coordinate has no centre; the view stays at the origin on that axis
  // rather than losing every drawing position.
  if (std::isfinite(cx)) ed.view.offsetX = ed.surface->width() / 2 - cx;
  if (std::isfinite(cy)) ed.view.offsetY = ed.surface->height() / 2 - cy;
  return box;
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
  ed.controls.scaleCaption = scaleCaption(ed.view.currentScale);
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

void centreOnContent(Editor& ed) { (void)centreMeasuring(ed); }

// Two passes over the records: one centring at scale 1, one storing the fitted scale.
// The stepping runs on the bounds measured while centring, before the events; the second
// pass measures again, and in the rare case that an event changed the records the
// stepping is replayed on the new bounds.
void fitToContent(Editor& ed) {
  const std::optional<ContentBounds> centred = centreMeasuring(ed);
  const float w = ed.surface->width();
  const float h = ed.surface->height();
  ed.zoomCentre = {w / 2, h / 2};
  ed.dialogs->processEvents();

  // The stepping starts from the view as the events left it.
  const View start = ed.view;
  if (!centred) {
    if (const auto fitted = steppedFitScale(start, contentBounds(ed.doc), w, h))
      setCurrentScale(ed, *fitted);
  } else {
    const std::string startCaption = ed.controls.scaleCaption;
    const float startMarker = ed.controls.scaleMarkerX;
    const std::optional<float> fitted = steppedFitScale(start, *centred, w, h);
    const ContentBounds now = fitted ? setScaleMeasuring(ed, *fitted) : contentBounds(ed.doc);
    if (now != *centred) {
      const std::optional<float> replayed = steppedFitScale(start, now, w, h);
      if (replayed && replayed != fitted) {
        setCurrentScale(ed, *replayed);
      } else if (!replayed && fitted) {
        // The stepping would have stored no scale: back to the view it started from.
        ed.view.currentScale = start.currentScale;
        ed.view.projectAll(ed.doc);
        ed.controls.scaleCaption = startCaption;
        ed.controls.scaleMarkerX = startMarker;
      }
    }
  }
  ed.render.redrawSuspended = false;
}

}  // namespace cartovane
