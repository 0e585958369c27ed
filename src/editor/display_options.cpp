/*
 * Changes how the map is displayed by writing to the render state that drawFrame works from. The
 * line, label, height filter and flash switches share a helper that redraws and then hands the
 * keyboard to the map; invert, fade and grid redraw without moving the focus. Stereo and the plain
 * value setters store their state and draw nothing. Where a setter draws, it stores first, so that
 * the frame already shows the new value.
 */
#include "editor/display_options.h"

#include <limits>

#include "document/field_text.h"
#include "document/number_text.h"
#include "editor/editor.h"

namespace cartovane {

namespace {

// Callers pass one Editor for the first four parameters, since it derives from Zone, Viewport,
// ToolBench and GameLink.
void redrawAndFocusMap(Zone& zone, Viewport& viewport, const ToolBench& bench, const GameLink& game,
                       Controls& controls) {
  drawFrame(zone, viewport, bench, game, controls);
  controls.focusMap();
}

}  // namespace

void setShowLines(Editor& ed, bool on) {
  ed.render.showLines = on;
  redrawAndFocusMap(ed, ed, ed, ed, ed.controls);
}

void setShowLabels(Editor& ed, bool on) {
  ed.render.showLabels = on;
  redrawAndFocusMap(ed, ed, ed, ed, ed.controls);
}

void setHeightFilter(Editor& ed, bool on) {
  ed.render.heightFilterOn = on;
  redrawAndFocusMap(ed, ed, ed, ed, ed.controls);
}

void setFlash(Editor& ed, bool on) {
  ed.render.flash = on;
  redrawAndFocusMap(ed, ed, ed, ed, ed.controls);
}

void setInvert(Editor& ed, bool on) {
  ed.render.invert = on;
  drawFrame(ed, ed, ed, ed, ed.controls);
}

void setStereo(Editor& ed, bool on) {
  // A repeated switch must stop here: a second "on" would save the underlay as off, because stereo
  // has already cleared it, and leaving stereo would then lose an underlay that was on before.
  if (on == ed.render.stereo) return;
  ed.render.stereo = on;
  if (on) {
    ed.underlayBeforeStereo = ed.render.underlayOn;
    ed.render.underlayOn = false;
    if (ed.surface) ed.surface->setBackgroundColour(kBlack);
    return;
  }
  // The user's background comes back, or the one chosen while in stereo. An underlay
  // switched on meanwhile stays on.
  if (!ed.render.underlayOn) ed.render.underlayOn = ed.underlayBeforeStereo;
  if (ed.surface) ed.surface->setBackgroundColour(ed.palette.background);
}

void setKeepAspect(Viewport& viewport, bool on) { viewport.render.keepAspect = on; }
void setStereoSeparation(Viewport& viewport, int value) { viewport.render.stereoSeparation = value; }
void setStereoDepth(Viewport& viewport, int value) { viewport.render.stereoDepth = value; }
void setBrightness(Viewport& viewport, int value) { viewport.render.brightness = value; }

void heightBoxPressed(Editor& ed, MouseButton button) {
  if (button != MouseButton::right) return;
  if (ed.dialogs) {
    const std::string answer = ed.dialogs->input("Height filter range:", "Enter new value",
                                                 numberText(ed.render.heightRange));
    // "250" sets the range to 250; "abc" or "0" reads as 0, fails the test below and leaves the
    // old range. The frame is redrawn either way.
    const double range = readLeadingNumber(answer);
    // A range too large for a float would overflow; it is refused like any other bad answer.
    if (range > 0 && range <= std::numeric_limits<float>::max())
      ed.render.heightRange = static_cast<float>(range);
  }
  drawFrame(ed, ed, ed, ed, ed.controls);
}

void toggleFadeByHeight(Editor& ed) {
  ed.render.fadeByHeight = !ed.render.fadeByHeight;
  drawFrame(ed, ed, ed, ed, ed.controls);
}

void toggleGrid(Editor& ed) {
  ed.render.gridOn = !ed.render.gridOn;
  drawFrame(ed, ed, ed, ed, ed.controls);
}

}  // namespace cartovane
