#include "interaction/line_tool.h"

#include "document/history.h"
#include "document/map_document.h"
#include "document/record_text.h"

namespace cartovane {

void addSegment(ToolContext& ctx, const MapVertex& a, const MapVertex& b) {
  (void)ctx.doc.addLineFromText(lineFieldText(a, b, ctx.view.currentZ, ctx.activeColour), 0);
}

void LineTool::press(ToolContext& ctx, SurfacePoint at) {
  if (inProgress_) {
    const MapVertex a = ctx.view.screenToWorld(start_);
    const MapVertex b = ctx.view.screenToWorld(at);
    StepScope step(ctx.history, "Draw line");
    addSegment(ctx, a, b);
  }
  inProgress_ = true;
  start_ = at;
  // The band comes back with the next move, from the new point.
  bandEnd_.reset();
}

void LineTool::hover(ToolContext&, SurfacePoint at) {
  if (inProgress_) bandEnd_ = at;
}

bool LineTool::key(ToolContext&, Key key, Modifiers) {
  if (key != Key::escape) return false;
  stop();
  return true;
}

void LineTool::stop() {
  inProgress_ = false;
  bandEnd_.reset();
}

void LineTool::overlay(Overlays& out) const {
  if (inProgress_ && bandEnd_) out.rubberBand = Overlays::Band{start_, *bandEnd_};
}

}  // namespace cartovane
