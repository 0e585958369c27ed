#include "interaction/crosshair_tool.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "document/field_text.h"
#include "document/number_text.h"
#include "interaction/map_feedback.h"
#include "interaction/user_prompts.h"

namespace cartovane {

namespace {

bool fitsFloat(double v) { return std::fabs(v) <= std::numeric_limits<float>::max(); }

}  // namespace

std::string locText(const MapVertex& m) {
  std::string out = "Loc: ";
  appendNumberText(out, -m.y);
  out += " , ";
  appendNumberText(out, -m.x);
  return out;
}

void updateLocationReadout(ToolContext& ctx, SurfacePoint at) {
  const MapVertex m = ctx.view.screenToWorld(at);
  MapFeedback& f = ctx.feedback;
  f.readoutX = numberText(m.x);
  f.readoutY = numberText(m.y);
  f.readoutZ = numberText(ctx.view.currentZ);
  f.locationText = locText(m);
}

void CrosshairTool::press(ToolContext& ctx, SurfacePoint at) {
  // The readout normally already shows the press point, from the move that brought the
  // mouse there; refreshing it here keeps the copied text true to the mark when the view
  // changed under a still mouse (arrow keys, keyboard zoom) since that move.
  updateLocationReadout(ctx, at);

  MapFeedback& f = ctx.feedback;
  f.crosshairVisible = true;
  f.crosshairX = at.x;
  f.crosshairY = at.y;
  text_ = {at, f.locationText};
  shown_ = true;
  ctx.prompts.setClipboardText(f.locationText);
  mark_ = ctx.view.screenToWorld(at);
}

void CrosshairTool::overlay(Overlays& out) const {
  if (shown_) out.crosshair = text_;
}

void CrosshairTool::hide(MapFeedback& feedback) {
  feedback.crosshairVisible = false;
  shown_ = false;
}

void CrosshairTool::askShiftToLocation(ToolContext& ctx) {
  const std::string answer = ctx.prompts.input("Shift this point to what loc?", "Cartovane", "");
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

  View& view = ctx.view;
  const float scale = view.currentScale;
  const float dx = (mark_.x - w.x) * scale;
  const float dy = (mark_.y - w.y) * scale;
  if (!std::isfinite(view.offsetX + dx) || !std::isfinite(view.offsetY + dy)) return;
  view.adjustOffset(dx, dy);
}

}  // namespace cartovane
