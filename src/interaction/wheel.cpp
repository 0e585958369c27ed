#include "interaction/wheel.h"

#include <algorithm>
#include <cmath>

#include "interaction/tool.h"
#include "interaction/zoom.h"

namespace cartovane {

namespace {

constexpr float kZStep = 10.0f;
constexpr float kZStepFine = 1.0f;
// Doubles, so that s + 0.01 is rounded to float once, as the decimal step reads.
constexpr double kZoomStep = 0.5;
constexpr double kZoomStepFine = 0.01;

WheelStep stepZ(const Navigation& nav, int delta) {
  const float step = nav.pointer.shiftDown ? kZStepFine : kZStep;
  float z = nav.view.currentZ;
  if (delta < 0) z -= step;
  if (delta > 0) z += step;
  if (!std::isfinite(z)) return WheelStep::stopped;
  nav.view.currentZ = z;
  return WheelStep::zStepped;
}

// The scale one notch asks for. Within the strip's range it goes by a fixed step and stops
// at the strip's ends. Below the strip, where a fit may have left the view, a coarse notch
// halves the scale (down to kLowestScale) or doubles it (back up to the strip's end); a
// fine one keeps its step.
float wheelScale(float s, bool in, bool fine) {
  const double step = fine ? kZoomStepFine : kZoomStep;
  double requested = in ? s + step : s - step;
  if (!fine && in && s < kMinScale) requested = std::min(2.0 * s, double(kMinScale));
  if (!fine && !in) requested = s > kMinScale ? std::max(requested, double(kMinScale)) : s / 2.0;
  return std::clamp(static_cast<float>(requested), kLowestScale, kMaxScale);
}

WheelStep stepZoom(const Navigation& nav, int delta) {
  const float s = nav.view.currentScale;
  // A wheel event without vertical rotation (a sideways tilt) asks for no step.
  if (delta == 0) return WheelStep::none;
  const float s2 = wheelScale(s, delta > 0, nav.pointer.shiftDown);
  if (s2 == s) return WheelStep::none;
  const MapVertex under = nav.view.screenToWorld(nav.pointer.mousePoint);
  const float d = s2 - s;
  const float dx = -under.x * d;
  const float dy = -under.y * d;
  // An offset beyond the float range would lose the whole picture.
  if (!std::isfinite(nav.view.offsetX + dx) || !std::isfinite(nav.view.offsetY + dy))
    return WheelStep::stopped;
  nav.view.adjustOffset(dx, dy);
  setCurrentScale(nav, s2, kLowestScale);
  return WheelStep::zoomed;
}

}  // namespace

WheelStep turnWheel(const Navigation& nav, int delta) {
  return nav.pointer.zDown ? stepZ(nav, delta) : stepZoom(nav, delta);
}

}  // namespace cartovane
