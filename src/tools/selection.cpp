#include "tools/selection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

#include "editor/editor.h"

namespace cartovane {

namespace {

// Map units; the same at every zoom level. It is also the slope tolerance of the slope
// test and the height tolerance of the label test.
constexpr float kHitTolerance = 2.0f;
// Documents from this many lines on are walked in parts (real zone maps stay well below).
constexpr std::size_t kParallelLines = 200000;
constexpr std::size_t kParts = 4;

// Strictly ordered ends, inclusive bounds: nothing lies between two equal values (nor
// between anything and a NaN). Written without branches: the order of a line's ends is a
// coin toss on a real map, and a mispredicted jump per line would cost more than the test.
inline bool between(float v, float a, float b) {
  const bool ordered = (a < b) | (b < a);
  return ordered & (std::min(a, b) <= v) & (v <= std::max(a, b));
}

inline bool outsideHeightWindow(float pointZ, float currentZ, const RendererState& render) {
  return render.heightFilterOn && std::fabs(pointZ - currentZ) > render.heightRange;
}

// The vertical, horizontal and slope tests. They are tried in that order and the first
// success decides, but each one's precondition excludes the later ones, so any success is
// the answer.
inline bool lineUnderPoint(const MapLine& l, float px, float py) {
  constexpr float t = kHitTolerance;
  const bool nearStartX = std::fabs(px - l.start.x) < t;
  const bool inX = between(px, l.start.x, l.end.x);
  // Every test needs one of these, and on a big map nearly every line has neither: one
  // well-predicted jump turns those lines away before the rest of the work.
  if (!(nearStartX | inX)) return false;

  const float dx = l.start.x - l.end.x;
  const float dy = l.start.y - l.end.y;
  const bool inY = between(py, l.start.y, l.end.y);
  if ((std::fabs(dx) < t) & nearStartX & inY) return true;
  if ((std::fabs(dy) < t) & (std::fabs(py - l.start.y) < t) & inX) return true;
  if (!((std::fabs(dx) >= t) & (std::fabs(dy) >= t) & inX & inY)) return false;

  const float run = l.start.x - px;
  if (run == 0.0f) {
    // The point's slope has no value straight above or below the first end. The line's
    // own slope is finite here (|dx| >= t), and the point's slope grows without bound as
    // the point nears that x, so only the first end itself lies on the line.
    return py == l.start.y;
  }
  const float m = dy / dx;
  const float mp = (l.start.y - py) / run;
  return std::fabs(mp - m) < t;
}

inline bool labelUnderPoint(const MapLabel& p, float px, float py, float z, bool filterOn) {
  constexpr float t = kHitTolerance;
  return std::fabs(p.position.x - px) < t && std::fabs(p.position.y - py) < t &&
         (!filterOn || std::fabs(p.position.z - z) < t);
}

inline void mark(bool& selected, bool toggle) { selected = toggle ? !selected : true; }

bool selectLinesIn(MapLine* first, MapLine* last, float px, float py, float z,
                   const RendererState& render, bool toggle) {
  bool any = false;
  for (MapLine* l = first; l != last; ++l) {
    // The height check goes last: it only matters for the few lines under the point.
    if (lineUnderPoint(*l, px, py) && !outsideHeightWindow(l->start.z, z, render)) {
      mark(l->selected, toggle);
      any = true;
    }
  }
  return any;
}

// A walk over a very large document is bound by memory bandwidth, which one core cannot
// fill: it is split into parts walked at once. Each part touches only its own lines and
// all are joined before this returns, so to the caller it is one walk on its own thread.
bool selectLinesUnder(std::vector<MapLine>& lines, float px, float py, float z,
                      const RendererState& render, bool toggle) {
  MapLine* const begin = lines.data();
  const std::size_t n = lines.size();
  if (n < kParallelLines) return selectLinesIn(begin, begin + n, px, py, z, render, toggle);

  const auto part = [&](std::size_t i) {
    return selectLinesIn(begin + n * i / kParts, begin + n * (i + 1) / kParts, px, py, z, render,
                         toggle);
  };
  std::array<bool, kParts> partHit{};
  {
    std::array<std::jthread, kParts - 1> helpers;
    std::size_t started = 1;
    try {
      for (; started < kParts; ++started)
        helpers[started - 1] = std::jthread([&, started] { partHit[started] = part(started); });
    } catch (const std::system_error&) {
      // No thread to be had: the parts not handed out are walked here.
    }
    for (std::size_t i = started; i < kParts; ++i) partHit[i] = part(i);
    partHit[0] = part(0);
  }  // joins the helpers
  return std::find(partHit.begin(), partHit.end(), true) != partHit.end();
}

}  // namespace

bool hitTestSelect(Editor& ed, float x, float y, float z, bool toggle) {
  const MapVertex p = ed.view.screenToWorld(x, y);
  const RendererState& render = ed.render;
  bool hit = false;

  if (ed.controls.chkLines) {
    // Any layer, hidden ones included: only the box selection is limited to the active one.
    hit = selectLinesUnder(ed.doc.lines, p.x, p.y, z, render, toggle);
  }

  if (ed.controls.chkLabels) {
    const MapLayer active = ed.doc.activeLayer;
    for (MapLabel& label : ed.doc.labels) {
      if (label.layer != active) continue;
      if (labelUnderPoint(label, p.x, p.y, z, render.heightFilterOn)) {
        mark(label.selected, toggle);
        hit = true;
      }
    }
  }
  return hit;
}

void clearSelection(Editor& ed) {
  for (MapLine& l : ed.doc.lines) l.selected = false;
  for (MapLabel& p : ed.doc.labels) p.selected = false;
}

void updateRubberBand(Editor& ed, SurfacePoint from, SurfacePoint to) {
  ControlRect& box = ed.controls.selectBox;
  box.left = std::min(from.x, to.x);
  box.top = std::min(from.y, to.y);
  box.width = std::fabs(to.x - from.x);
  box.height = std::fabs(to.y - from.y);
  ed.controls.selectBoxVisible = true;
}

void selectInBox(Editor& ed) {
  const ControlRect& box = ed.controls.selectBox;
  const MapVertex a = ed.view.screenToWorld(box.left, box.top);
  const MapVertex b = ed.view.screenToWorld(box.left + box.width, box.top + box.height);
  const auto inside = [&](const MapVertex& q) {
    return a.x <= q.x && q.x <= b.x && a.y <= q.y && q.y <= b.y;
  };
  const float z = ed.view.getCurrentZ();
  const MapLayer active = ed.doc.activeLayer;

  // The Lines and Labels options do not gate the box: it selects what they hide.
  for (MapLine& l : ed.doc.lines) {
    if (outsideHeightWindow(l.start.z, z, ed.render)) continue;
    if (l.layer == active && (inside(l.start) || inside(l.end))) l.selected = true;
  }
  for (MapLabel& p : ed.doc.labels) {
    if (outsideHeightWindow(p.position.z, z, ed.render)) continue;
    if (p.layer == active && inside(p.position)) p.selected = true;
  }
}

bool deleteSelection(Editor& ed) {
  StepScope step(ed.history);
  // The survivors keep their order, which the file writer and the intersection tool
  // depend on.
  const std::size_t removed = ed.doc.removeSelected();
  if (removed == 0) return false;
  ed.history.nameStep(countedName("Delete", removed, "record"));
  return true;
}

}  // namespace cartovane
