#include "editor/navigation_commands.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "document/number_text.h"
#include "editor/editor.h"
#include "editor/status_text.h"
#include "interaction/wheel.h"
#include "interaction/zoom.h"

namespace cartovane {

namespace {

// Of the view's map area, in twips: the surface where there is one.
float areaWidth(const Viewport& viewport, const Controls& controls) {
  return viewport.surface ? viewport.surface->width() : controls.map.width;
}
float areaHeight(const Viewport& viewport, const Controls& controls) {
  return viewport.surface ? viewport.surface->height() : controls.map.height;
}

// The share of the map area the selection fills after Zoom to Selection: a margin around
// it keeps the outermost records off the edges.
constexpr float kSelectionFill = 0.9f;

// The scale (clamped as the zoom strip clamps it), then the offset that puts the map point
// (x, y) at the centre of the map area. Nothing changes when the offset would leave the
// float range.
// Like the fit and the wheel, these may go below the strip, so that a zone larger than a
// small map area can be seen whole.
void showAtCentre(const Zone& zone, Viewport& viewport, ToolBench& bench, Controls& controls, float scale, float x,
                  float y) {
  const View before = viewport.view;
  const ScaleReadout shown = controls;
  setCurrentScale(navigation(zone, viewport, bench, controls, nullptr), scale, kLowestScale);
  if (!centreViewOn(viewport, controls, x, y)) {
    viewport.view = before;
    static_cast<ScaleReadout&>(controls) = shown;
  }
}

}  // namespace

void zoomStripMoved(Editor& ed, MouseButton held, float x) {
  if (held != MouseButton::left) return;
  dragZoomStrip(navigation(ed, ed, ed, ed.controls, ed.dialogs), x);
}

void fitButtonPressed(Editor& ed) {
  ed.controls.autoSizePressed = true;
  fitToContent(navigation(ed, ed, ed, ed.controls, ed.dialogs));
}

void fitButtonReleased(Editor& ed) { ed.controls.autoSizePressed = false; }

void wheelTurned(Editor& ed, int delta) {
  if (!ed.wheelOn) return;
  switch (turnWheel(navigation(ed, ed, ed, ed.controls, ed.dialogs), delta)) {
    case WheelStep::stopped:
      ed.wheelOn = false;
      return;
    case WheelStep::zStepped:
      ed.controls.readoutZ = numberText(ed.view.currentZ);
      drawFrame(ed, ed, ed, ed, ed.controls);
      break;
    case WheelStep::zoomed:
    case WheelStep::none:
      break;
  }
  ed.dialogs->processEvents();
}

bool centreViewOn(Viewport& viewport, const Controls& controls, float x, float y) {
  const float offsetX = areaWidth(viewport, controls) / 2 - x * viewport.view.currentScale;
  const float offsetY = areaHeight(viewport, controls) / 2 - y * viewport.view.currentScale;
  if (!std::isfinite(offsetX) || !std::isfinite(offsetY)) return false;
  viewport.view.offsetX = offsetX;
  viewport.view.offsetY = offsetY;
  return true;
}

void zoomAboutCentre(Editor& ed, float factor) {
  if (!(factor > 0) || !std::isfinite(factor)) return;
  const float scale = ed.view.currentScale;
  const float wanted = std::clamp(scale * factor, kLowestScale, kMaxScale);
  // At the end of the range the clamp would turn a zoom in into a zoom out (the keys may
  // have taken the scale past the strip's top); such a step does nothing.
  if (factor > 1 ? wanted <= scale : wanted >= scale) return;
  const MapVertex centre = ed.view.screenToWorld(areaWidth(ed, ed.controls) / 2, areaHeight(ed, ed.controls) / 2);
  showAtCentre(ed, ed, ed, ed.controls, wanted, centre.x, centre.y);
  drawFrame(ed, ed, ed, ed, ed.controls);
}

void zoomToSelection(Editor& ed) {
  if (zoomToSelected(ed, ed, ed, ed.controls)) drawFrame(ed, ed, ed, ed, ed.controls);
}

bool zoomToSelected(const Zone& zone, Viewport& viewport, ToolBench& bench, Controls& controls) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  float minX = inf, minY = inf, maxX = -inf, maxY = -inf;
  bool anySelected = false;
  const auto extend = [&](const MapVertex& v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
  };
  for (std::size_t i = 0; i < zone.doc.lines().size(); ++i) {
    if (!zone.doc.lineSelected(i)) continue;
    anySelected = true;
    extend(zone.doc.line(i).start);
    extend(zone.doc.line(i).end);
  }
  for (std::size_t i = 0; i < zone.doc.labels().size(); ++i) {
    if (!zone.doc.labelSelected(i)) continue;
    anySelected = true;
    extend(zone.doc.label(i).position);
  }
  if (!anySelected || minX > maxX) {
    reportDone(controls, "Zoom to Selection: no line or label is selected");
    return false;
  }
  zoomToArea(zone, viewport, bench, controls, minX, minY, maxX, maxY);
  reportDone(controls, "Zoomed to the selection");
  return true;
}

void zoomToArea(const Zone& zone, Viewport& viewport, ToolBench& bench, Controls& controls, float minX, float minY,
                float maxX, float maxY) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  // Extents in double: two far-apart floats can differ by more than a float holds.
  const double width = double(maxX) - minX, height = double(maxY) - minY;
  if (!std::isfinite(width) || !std::isfinite(height)) return;
  double scale = viewport.view.currentScale;  // a single point keeps the scale
  const double fitX = width > 0 ? areaWidth(viewport, controls) * kSelectionFill / width : inf;
  const double fitY = height > 0 ? areaHeight(viewport, controls) * kSelectionFill / height : inf;
  if (width > 0 || height > 0) scale = std::min(fitX, fitY);
  showAtCentre(zone, viewport, bench, controls, static_cast<float>(std::min(scale, double(kMaxScale))),
               static_cast<float>((double(minX) + maxX) / 2), static_cast<float>((double(minY) + maxY) / 2));
}

}  // namespace cartovane
