#include "interaction/tool_box.h"

#include <utility>

#include "document/history.h"
#include "interaction/map_feedback.h"

namespace cartovane {

MapTool& ToolBox::tool(Tool t) { return const_cast<MapTool&>(std::as_const(*this).tool(t)); }

const MapTool& ToolBox::tool(Tool t) const {
  switch (t) {
    case Tool::pan:
      return pan_;
    case Tool::select:
      return select_;
    case Tool::line:
      return line_;
    case Tool::freehand:
      return freehand_;
    case Tool::label:
      return label_;
    case Tool::crosshair:
      return crosshair_;
    case Tool::pointer:
      break;
  }
  return pointer_;
}

void ToolBox::choose(ToolContext& ctx, Tool t) {
  // The label box and the selection stay; a chain does not carry over into another tool.
  tool(current_).stop();
  current_ = t;
  ctx.feedback.mapPointer = t == Tool::pan ? MousePointer::Move : MousePointer::Default;
  hideCrosshair(ctx.feedback);
}

void ToolBox::press(ToolContext& ctx, MouseButton button, Modifiers, SurfacePoint at) {
  hideCrosshair(ctx.feedback);
  if (button == MouseButton::right && current_ == Tool::crosshair) {
    // The question replaces the pan, but a drag that goes on with the right button held
    // still pans, and it must start from here rather than from wherever the last pan ended.
    pan_.press(ctx, at);
    crosshair_.askShiftToLocation(ctx);
    return;
  }
  Tool t = current_;
  if (button == MouseButton::right) {
    t = Tool::pan;
    button = MouseButton::left;
  }
  if (button != MouseButton::left) return;  // middle, or several buttons at once

  ctx.pointer.zoomCentre = at;
  tool(t).press(ctx, at);
}

void ToolBox::move(ToolContext& ctx, MouseButton held, Modifiers, SurfacePoint at) {
  updateLocationReadout(ctx, at);
  ctx.pointer.mousePoint = at;
  ctx.pointer.overMap = true;

  // Each move looks only at the buttons it reports: a drag is not a state of its own.
  Tool t = current_;
  if (held == MouseButton::right) {
    t = Tool::pan;
    held = MouseButton::left;
    hideCrosshair(ctx.feedback);
    ctx.feedback.mapPointer = MousePointer::Move;
    // The map moves under the mouse: the end point it was near is no longer there.
    hideSnapMarkers();
  } else if (current_ != Tool::pan) {
    ctx.feedback.mapPointer = MousePointer::Default;
  }

  if (held == MouseButton::left) tool(t).drag(ctx, at);
  if (held == MouseButton::none) tool(t).hover(ctx, at);
}

void ToolBox::release(ToolContext& ctx, MouseButton button, Modifiers, SurfacePoint at) {
  // A release ends whatever a drag began, whichever tool began it: a select box still
  // open selects, and the next freehand stroke starts afresh. Only the left button's
  // release of a freehand stroke may end it on an end point.
  select_.release(ctx, at);
  if (button == MouseButton::left && current_ == Tool::pointer) pointer_.release(ctx, at);
  if (button == MouseButton::left && current_ == Tool::freehand)
    freehand_.release(ctx, at);
  else
    freehand_.stop();
  // A release ends the stroke, so the next one is a step of its own.
  ctx.history.breakMerge();
}

void ToolBox::doubleClick(ToolContext& ctx, MouseButton button, Modifiers, SurfacePoint at) {
  if (button == MouseButton::left) tool(current_).doubleClick(ctx, at);
}

void ToolBox::startLineAt(ToolContext& ctx, const MapVertex& from) {
  choose(ctx, Tool::line);
  line_.startAt(ctx, from);
}

void ToolBox::stopAll() {
  for (Tool t : {Tool::pointer, Tool::pan, Tool::select, Tool::line, Tool::freehand, Tool::label,
                 Tool::crosshair})
    tool(t).stop();
}

void ToolBox::hideSnapMarkers() {
  line_.hideMarker();
  freehand_.hideMarker();
}

Overlays ToolBox::overlays() const {
  Overlays out;
  pointer_.overlay(out);
  line_.overlay(out);
  freehand_.overlay(out);
  crosshair_.overlay(out);
  if (player_) out.player = Overlays::EndPoint{player_->x, player_->y};
  return out;
}

Overlays mapOverlays(const ToolBox& tools, const MapFeedback& feedback) {
  Overlays out = tools.overlays();
  if (feedback.crosshairVisible) out.crosshairLines = SurfacePoint{feedback.crosshairX, feedback.crosshairY};
  if (feedback.selectBoxVisible) {
    const ControlRect& box = feedback.selectBox;
    out.selectBox = Overlays::Box{box.left, box.top, box.width, box.height};
  }
  return out;
}

}  // namespace cartovane
