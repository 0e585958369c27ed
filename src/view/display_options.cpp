#include "view/display_options.h"

#include <limits>

#include "document/field_text.h"
#include "document/number_text.h"
#include "editor/editor.h"
#include "tools/input_codes.h"
#include "view/renderer.h"

namespace cartovane {
namespace {

void focusToMap(Editor& ed) { ++ed.controls.mapFocusRequests; }

}  // namespace

void chkLines_Click(Editor& ed) {
  ed.render.showLines = ed.controls.chkLines;
  drawLines(ed);
  focusToMap(ed);
}

void chkLabels_Click(Editor& ed) {
  ed.render.showLabels = ed.controls.chkLabels;
  drawLines(ed);
  focusToMap(ed);
}

void chkHeight_Click(Editor& ed) {
  ed.render.heightFilterOn = ed.controls.chkHeight;
  drawLines(ed);
  focusToMap(ed);
}

// The renderer reads the flash and invert ticks itself at every frame.
void chkFlash_Click(Editor& ed) {
  drawLines(ed);
  focusToMap(ed);
}

void chkInvert_Click(Editor& ed) { drawLines(ed); }

// Entering stereo mode needs a black background and no underlay for the red and cyan
// images to read; leaving it restores neither, the user sets them back.
void chkStereo_Click(Editor& ed) {
  if (!ed.controls.chkStereo) return;
  ed.render.underlayOn = false;
  if (ed.surface) ed.surface->setBackgroundColour(kBlack);
}

void chkHeight_MouseDown(Editor& ed, int button, int /*shift*/, float /*x*/, float /*y*/) {
  if (button != kButtonRight) return;
  if (ed.dialogs) {
    const std::string answer = ed.dialogs->input("Height filter range:", "Enter new value",
                                                 numberText(ed.render.heightRange));
    const double range = readLeadingNumber(answer);
    // A range too large for a float would overflow; it is refused like any other bad answer.
    if (range > 0 && range <= std::numeric_limits<float>::max())
      ed.render.heightRange = static_cast<float>(range);
  }
  drawLines(ed);
}

void stepFlashLevel(Editor& ed) {
  RendererState& r = ed.render;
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
