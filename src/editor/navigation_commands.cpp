/*
 * Turns input from the zoom strip, the fit button and the wheel into changes of the view, mostly
 * through a Navigation built for each call. centreViewOn sets the view's offsets itself and leaves
 * drawing to its caller.
 */
#include "editor/navigation_commands.h"

#include <cmath>

#include "document/number_text.h"
#include "editor/editor.h"
#include "interaction/wheel.h"
#include "interaction/zoom.h"

namespace cartovane {

void zoomStripMoved(Editor& ed, MouseButton held, float x) {
  if (held != MouseButton::left) return;
  dragZoomStrip(navigation(ed), x);
}

void fitButtonPressed(Editor& ed) {
  ed.controls.autoSizePressed = true;
  fitToContent(navigation(ed));
}

void fitButtonReleased(Editor& ed) { ed.controls.autoSizePressed = false; }

void wheelTurned(Editor& ed, int delta) {
  if (!ed.wheelOn) return;
  // Once stopped, later turns return at the check above. Only a Z step updates the readout and
  // draws here.
  switch (turnWheel(navigation(ed), delta)) {
    case WheelStep::stopped:
      ed.wheelOn = false;
      return;
    case WheelStep::zStepped:
      ed.controls.readoutZ = numberText(ed.view.currentZ);
      drawFrame(ed);
      break;
    case WheelStep::zoomed:
    case WheelStep::none:
      break;
  }
  ed.dialogs->processEvents();
}

// A width of 800, x of 100 and scale of 2 give an offset of 400 - 200 = 200. Both offsets are
// tested before either is stored, so the view is never half moved.
bool centreViewOn(Editor& ed, float x, float y) {
  const float width = ed.surface ? ed.surface->width() : ed.controls.map.width;
  const float height = ed.surface ? ed.surface->height() : ed.controls.map.height;
  const float offsetX = width / 2 - x * ed.view.currentScale;
  const float offsetY = height / 2 - y * ed.view.currentScale;
  if (!std::isfinite(offsetX) || !std::isfinite(offsetY)) return false;
  ed.view.offsetX = offsetX;
  ed.view.offsetY = offsetY;
  return true;
}

}  // namespace cartovane
