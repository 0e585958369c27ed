#include "navigation/wheel.h"

#include <cmath>

#include "document/number_text.h"
#include "editor/editor.h"
#include "navigation/zoom.h"
#include "view/renderer.h"

namespace cartovane {

namespace {

constexpr float kZStep = 10.0f;
constexpr float kZStepFine = 1.0f;
// Doubles, so that s + 0.01 is rounded to float once, as the decimal step reads.
constexpr double kZoomStep = 0.5;
constexpr double kZoomStepFine = 0.01;

void stepZ(Editor& ed, int delta) {
  const float step = ed.view.theShiftKeyIsDown() ? kZStepFine : kZStep;
  float z = ed.view.getCurrentZ();
  if (delta < 0) z -= step;
  if (delta > 0) z += step;
  if (!std::isfinite(z)) {
    removeWheelHook(ed);
    return;
  }
  ed.view.setCurrentZ(z);
  ed.controls.lblZ = numberText(ed.view.getCurrentZ());
  drawLines(ed);
  ed.dialogs->processEvents();
}

void stepZoom(Editor& ed, int delta) {
  const double step = ed.view.theShiftKeyIsDown() ? kZoomStepFine : kZoomStep;
  const float s = ed.view.getCurrentScale();
  // A wheel event without vertical rotation (a sideways tilt) asks for no step.
  if (delta != 0) {
    const float requested = static_cast<float>(delta > 0 ? s + step : s - step);
    const float s2 = clampScale(requested);
    if (s2 != s) {
      const MapVertex under = ed.view.screenToWorld(ed.tools.mousePoint);
      const float d = s2 - s;
      const float dx = -under.x * d;
      const float dy = -under.y * d;
      // An offset beyond the float range would lose the whole picture.
      if (!std::isfinite(ed.view.offsetX + dx) || !std::isfinite(ed.view.offsetY + dy)) {
        removeWheelHook(ed);
        return;
      }
      ed.view.adjustOffset(dx, dy);
      setCurrentScale(ed, s2);
    }
  }
  ed.dialogs->processEvents();
}

}  // namespace

void installWheelHook(Editor& ed) { ed.wheelHooked = true; }

void removeWheelHook(Editor& ed) { ed.wheelHooked = false; }

void onMouseWheel(Editor& ed, int /*keys*/, int delta, int /*x*/, int /*y*/) {
  if (!ed.wheelHooked) return;
  if (ed.view.zKey())
    stepZ(ed, delta);
  else
    stepZoom(ed, delta);
}

}  // namespace cartovane
