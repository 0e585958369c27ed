#include "tools/drawing.h"

#include <cmath>
#include <string>

#include "document/number_text.h"
#include "editor/editor.h"
#include "view/renderer.h"

namespace cartovane {

namespace {

// Map units, in plan: a freehand segment is added once the mouse is this far from the
// last sample.
constexpr float kFreehandSampleDistance = 30.0f;

void appendColour(std::string& out, Rgb c) {
  out += std::to_string(c.red);
  out += ',';
  out += std::to_string(c.green);
  out += ',';
  out += std::to_string(c.blue);
}

}  // namespace

void addSegment(Editor& ed, const MapVertex& a, const MapVertex& b) {
  // Through the row text, like a file row: a drawn line holds the values that saving and
  // reading it back would give.
  const float z = ed.view.getCurrentZ();
  std::string text;
  for (float v : {a.x, a.y, z, b.x, b.y, z}) {
    appendNumberText(text, v);
    text += ',';
  }
  appendColour(text, ed.palette.activeColor);
  // A coordinate the row grammar cannot hold adds nothing, as a bad file row would.
  (void)ed.doc.addLineFromText(text, 0);
}

void lineToolPress(Editor& ed, float x, float y) {
  ToolState& tools = ed.tools;
  tools.lineInProgress = !tools.lineInProgress;
  if (!tools.lineInProgress) {
    // lineStart is a surface position: after a pan or zoom the segment starts at whatever
    // map point lies under it now.
    const MapVertex a = ed.view.screenToWorld(tools.lineStart);
    const MapVertex b = ed.view.screenToWorld(x, y);
    {
      StepScope step(ed.history, "Draw line");
      addSegment(ed, a, b);
    }
    drawLines(ed);
    tools.lineInProgress = true;
  }
  tools.lineStart = {x, y};
}

void drawLineRubberBand(Editor& ed, float x, float y) {
  ed.surface->clear();
  drawLines(ed);
  // In whatever pen the frame left behind.
  ed.surface->line(ed.tools.lineStart.x, ed.tools.lineStart.y, x, y);
  // The frame was shown before the band went on; show again, then keep the redraw loop
  // from wiping it until the next move.
  ed.surface->show();
  ed.render.redrawSuspended = true;
}

void freehandMove(Editor& ed, float x, float y) {
  const MapVertex p = ed.view.screenToWorld(x, y);
  MapVertex& last = ed.tools.freehandLast;
  // A flag of its own rather than last == (0, 0): a stroke that crosses a map axis must not
  // break where a sample lands exactly on it.
  if (ed.tools.freehandSampled) {
    const float d = std::hypot(last.x - p.x, last.y - p.y);
    if (d < kFreehandSampleDistance) return;
    // Every segment of one stroke joins one step; the release (map_MouseUp) ends it.
    StepScope step(ed.history, "Freehand stroke", MergeKey::freehandStroke);
    addSegment(ed, last, p);
  }
  last = p;
  ed.tools.freehandSampled = true;
}

}  // namespace cartovane
