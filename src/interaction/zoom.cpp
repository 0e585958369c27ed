#include "interaction/zoom.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "document/number_text.h"
#include "document/map_document.h"
#include "interaction/tool.h"
#include "interaction/user_prompts.h"
#include "render/surface.h"

namespace cartovane {

namespace {

constexpr float kStripLeft = ScaleReadout::kScaleStripLeft;
constexpr float kStripWidth = ScaleReadout::kScaleStripWidth;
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
  for (const MapLine& l : doc.lines()) {
    starts.extend(l.start);
    ends.extend(l.end);
  }
  for (const MapLabel& p : doc.labels()) starts.extend(p.position);
  starts.extend(ends);
  return starts;
}

// Whether some record lies outside the surface of w x h in this view.
bool outsideAt(const View& view, const ContentBounds& box, float w, float h) {
  const MapVertex topLeft = view.screenToWorld(0, 0);
  const MapVertex bottomRight = view.screenToWorld(w, h);
  return box.outside(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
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
    const bool outside = outsideAt(probe, box, w, h);
    if (!outside && probe.currentScale < kMaxScale) {
      stored = probe.currentScale = clampScale(probe.currentScale + kFitStep);
      continue;
    }
    if (outside) stored = clampScale(probe.currentScale - kFitStep);
    return stored;
  }
}

// Content that the stepping left partly outside at the strip's lowest scale: centred, at
// the largest scale at which its extent fits the surface, down to kLowestScale.
View fittedBelowStrip(View view, const ContentBounds& box, float w, float h) {
  const double spanX = double(box.maxX()) - box.minX(), spanY = double(box.maxY()) - box.minY();
  double scale = kMinScale;
  if (spanX > 0) scale = std::min(scale, w / spanX);
  if (spanY > 0) scale = std::min(scale, h / spanY);
  const double cx = (double(box.minX()) + box.maxX()) / 2, cy = (double(box.minY()) + box.maxY()) / 2;
  // The float arithmetic of the drawing may still put an outermost point a hair outside;
  // a few slightly smaller scales bring it in.
  for (int attempt = 0; attempt < 4; ++attempt) {
    view.currentScale = static_cast<float>(std::max(scale, double(kLowestScale)));
    if (std::isfinite(cx)) view.offsetX = static_cast<float>(w / 2 - cx * view.currentScale);
    if (std::isfinite(cy)) view.offsetY = static_cast<float>(h / 2 - cy * view.currentScale);
    if (!outsideAt(view, box, w, h) || view.currentScale <= kLowestScale) break;
    scale = view.currentScale * (1 - 1e-6);
  }
  return view;
}

// centreOnContent; the content's bounds when there are lines to centre on.
std::optional<ContentBounds> centreMeasuring(const Navigation& nav) {
  if (nav.doc.lines().empty()) return std::nullopt;
  View& view = nav.view;
  view.offsetX = 0;
  view.offsetY = 0;
  setCurrentScale(nav, 1.0f);
  // At scale 1 a drawn position is the map position, so the extent is the content's own.
  const ContentBounds box = contentBounds(nav.doc);
  const float cx = (box.minX() + box.maxX()) / 2;
  const float cy = (box.minY() + box.maxY()) / 2;
  // An infinite coordinate has no centre; the view stays at the origin on that axis
  // rather than losing every drawing position.
  if (std::isfinite(cx)) view.offsetX = nav.surfaceWidth / 2 - cx;
  if (std::isfinite(cy)) view.offsetY = nav.surfaceHeight / 2 - cy;
  return box;
}

}  // namespace

float clampScale(float s) {
  if (s > kMaxScale) s = kMaxScale;
  if (s < kMinScale) s = kMinScale;
  return s;
}

std::string scaleCaption(float scale) { return "Scale: " + roundedToFiveDecimals(scale); }

void setCurrentScale(const Navigation& nav, float newScale, float lowest) {
  // A NaN would poison every drawn position; no caller means it, so it is refused.
  if (std::isnan(newScale)) return;
  const float scale = std::max(std::min(newScale, kMaxScale), lowest);
  nav.view.currentScale = scale;
  nav.readout.scaleCaption = scaleCaption(scale);
  nav.readout.scaleMarkerX = markerPosition(scale);
  nav.readout.markerScale = scale;
}

void dragZoomStrip(const Navigation& nav, float x) {
  if (std::isnan(x)) return;
  if (x < 0) x = 0;
  if (x > kStripWidth) x = kStripWidth;
  const float current = nav.view.currentScale;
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
  const MapVertex centre = nav.view.screenToWorld(nav.pointer.zoomCentre);
  nav.view.adjustOffset(-centre.x * d, -centre.y * d);
  setCurrentScale(nav, s);
}

void reapplyStripZoom(const Navigation& nav) {
  // The marker at the strip's left end shows a scale below the strip as well as it can; a
  // layer loaded after a fit there keeps the view the fit made.
  if (nav.view.currentScale < kMinScale && nav.view.currentScale == nav.readout.markerScale) return;
  dragZoomStrip(nav, nav.readout.scaleMarkerX - kStripLeft);
}

void zoomByKey(const Navigation& nav, float step) {
  float scale = nav.view.currentScale + step;
  if (scale < kLowestScale) scale = kLowestScale;
  nav.view.currentScale = scale;
  nav.readout.scaleCaption = scaleCaption(scale);
}

void resetView(const Navigation& nav) {
  nav.view.resetProjection();
  nav.readout.scaleCaption = scaleCaption(nav.view.currentScale);
}

void startView(const Navigation& nav) {
  // The strip's zoom starts from the start scale; the reset after it puts the view back there.
  nav.view.resetProjection();
  reapplyStripZoom(nav);
  resetView(nav);
}

void centreOnContent(const Navigation& nav) { (void)centreMeasuring(nav); }

// One pass over the records, measuring their extent while centring; the stepping runs on
// that extent, so its cost does not grow with the document. The records are measured
// again only when an event let in during the fit changed them.
void fitToContent(const Navigation& nav) {
  const std::optional<ContentBounds> centred = centreMeasuring(nav);
  const float w = nav.surfaceWidth;
  const float h = nav.surfaceHeight;
  nav.pointer.zoomCentre = {w / 2, h / 2};
  const std::uint64_t revision = nav.doc.revision();
  const auto surfaceSize = [&] {
    return nav.surface ? std::pair(nav.surface->width(), nav.surface->height()) : std::pair(w, h);
  };
  const auto sizeBefore = surfaceSize();
  if (nav.prompts) nav.prompts->processEvents();
  if (surfaceSize() != sizeBefore) {
    // The window took another size meanwhile (a window manager maximizes a window just
    // after it shows, while the files named at start load): the fit is for that size.
    Navigation resized = nav;
    resized.surfaceWidth = nav.surface->width();
    resized.surfaceHeight = nav.surface->height();
    resized.prompts = nullptr;
    fitToContent(resized);
    return;
  }

  // The stepping starts from the view as the events left it.
  const View start = nav.view;
  const ContentBounds box =
      centred && nav.doc.revision() == revision ? *centred : contentBounds(nav.doc);
  const std::optional<float> fitted = steppedFitScale(start, box, w, h);
  if (!fitted) return;
  View end = start;
  end.currentScale = *fitted;
  if (*fitted <= kMinScale && outsideAt(end, box, w, h)) end = fittedBelowStrip(end, box, w, h);
  nav.view.offsetX = end.offsetX;
  nav.view.offsetY = end.offsetY;
  setCurrentScale(nav, end.currentScale, kLowestScale);
}

}  // namespace cartovane
