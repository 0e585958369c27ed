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

constexpr std::string_view kDistanceText = "   Dist: ";

// The readouts for the map point `m`, with the distance to it from `from` when given.
void writeReadout(MapFeedback& f, const View& view, const MapVertex& m, const MapVertex* from) {
  f.readoutX = numberText(m.x);
  f.readoutY = numberText(m.y);
  f.readoutZ = numberText(view.currentZ);
  f.locationText = locText(m);
  f.readoutView = view;
  if (from) {
    // In the plan, as a map maker paces a wall off: the readout has no height to go by.
    const double d = std::hypot(double(m.x) - from->x, double(m.y) - from->y);
    f.locationText += kDistanceText;
    appendNumberText(f.locationText, static_cast<float>(d));
  }
}

}  // namespace

std::string locText(const MapVertex& m) {
  std::string out = "Loc: ";
  appendNumberText(out, -m.y);
  out += " , ";
  appendNumberText(out, -m.x);
  return out;
}

void updateLocationReadout(ToolContext& ctx, SurfacePoint at) {
  MapFeedback& f = ctx.feedback;
  const MapVertex mark{f.crosshairMapX, f.crosshairMapY, 0};
  writeReadout(f, ctx.view, ctx.view.screenToWorld(at), f.crosshairVisible ? &mark : nullptr);
}

void CrosshairTool::press(ToolContext& ctx, SurfacePoint at) {
  // The mark is taken in the current view, which may have changed under a still mouse
  // (arrow keys, keyboard zoom) since the move that brought the mouse here. The readout
  // shows the location alone, as copied; the distance comes with the next move.
  mark_ = ctx.view.screenToWorld(at);
  MapFeedback& f = ctx.feedback;
  writeReadout(f, ctx.view, mark_, nullptr);
  f.crosshairVisible = true;
  f.crosshairX = at.x;
  f.crosshairY = at.y;
  f.crosshairMapX = mark_.x;
  f.crosshairMapY = mark_.y;
  text_ = {at, f.locationText};
  shown_ = true;
  ctx.prompts.setClipboardText(f.locationText);
}

void CrosshairTool::overlay(Overlays& out) const {
  if (shown_) out.crosshair = text_;
}

void CrosshairTool::hide(MapFeedback& feedback) {
  feedback.crosshairVisible = false;
  shown_ = false;
  // Until the mouse moves again the readout keeps its location, but a distance from a mark
  // no longer shown would mislead.
  const std::size_t distance = feedback.locationText.find(kDistanceText);
  if (distance != std::string::npos) feedback.locationText.erase(distance);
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
