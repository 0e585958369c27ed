#include "tools/crosshair.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "document/field_text.h"
#include "document/number_text.h"
#include "editor/editor.h"
#include "view/renderer.h"

namespace cartovane {

namespace {

constexpr Rgb kMarkTextColour{255, 0, 0};
constexpr float kMarkTextPoints = 12;
// Where the text stands relative to the press point, in twips: right of it and above.
constexpr float kMarkTextDx = 20;
constexpr float kMarkTextDy = -300;

bool fitsFloat(double v) { return std::fabs(v) <= std::numeric_limits<float>::max(); }

}  // namespace

std::string locText(const MapVertex& m) {
  std::string out = "Loc: ";
  appendNumberText(out, -m.y);
  out += " , ";
  appendNumberText(out, -m.x);
  return out;
}

void updateLocationReadout(Editor& ed, float x, float y) {
  const MapVertex m = ed.view.screenToWorld(x, y);
  Controls& c = ed.controls;
  c.lblX = numberText(m.x);
  c.lblY = numberText(m.y);
  c.lblZ = numberText(ed.view.getCurrentZ());
  c.lblLoc = locText(m);
}

void placeCrosshair(Editor& ed, float x, float y) {
  // The readout normally already shows the press point, from the move that brought the
  // mouse there; refreshing it here keeps the copied text true to the mark when the view
  // changed under a still mouse (arrow keys, keyboard zoom) since that move.
  updateLocationReadout(ed, x, y);

  ed.render.redrawSuspended = false;
  drawLines(ed);

  ed.controls.crosshairVisible = true;
  ed.controls.crosshairX = x;
  ed.controls.crosshairY = y;

  const std::string& text = ed.controls.lblLoc;
  Surface& surface = *ed.surface;
  surface.setPenColour(kMarkTextColour);
  surface.setFont(kMarkTextPoints, true);
  surface.text(x + kMarkTextDx, y + kMarkTextDy, text);
  // The frame was shown before the text went on; show again so the text reaches the screen
  // while the redraw loop stands still.
  surface.show();
  ed.dialogs->setClipboardText(text);

  ed.render.redrawSuspended = true;
  ed.tools.crosshairMark = ed.view.screenToWorld(x, y);
}

void hideCrosshair(Editor& ed) { ed.controls.crosshairVisible = false; }

void askShiftToLocation(Editor& ed) {
  const std::string answer = ed.dialogs->input("Shift this point to what loc?", "Cartovane", "");
  const std::size_t comma = answer.find(',');
  if (comma == std::string::npos) return;

  // Typed as a game location: its y first, then its x, both with the sign turned over.
  // Anything after a second comma stops the second number and is ignored.
  const std::string_view text(answer);
  const double gameY = readLeadingNumber(text.substr(0, comma));
  const double gameX = readLeadingNumber(text.substr(comma + 1));
  // A number beyond a float, or a shift that overflows, would leave an infinite offset
  // behind, from which no pan or zoom brings the map back: such an answer changes nothing.
  if (!fitsFloat(gameX) || !fitsFloat(gameY)) return;
  const MapVertex w{-static_cast<float>(gameX), -static_cast<float>(gameY)};

  const float scale = ed.view.getCurrentScale();
  const float dx = (ed.tools.crosshairMark.x - w.x) * scale;
  const float dy = (ed.tools.crosshairMark.y - w.y) * scale;
  if (!std::isfinite(ed.view.offsetX + dx) || !std::isfinite(ed.view.offsetY + dy)) return;
  ed.view.adjustOffset(dx, dy);
}

}  // namespace cartovane
