#include "tools/selection.h"

#include <algorithm>
#include <cmath>

#include "editor/editor.h"

namespace cartovane {

namespace {

// Map units; the same at every zoom level. It is also the slope tolerance of the slope
// test and the height tolerance of the label test.
constexpr float kHitTolerance = 2.0f;

// Strictly ordered ends, inclusive bounds: nothing lies between two equal values.
inline bool between(float v, float a, float b) {
  if (a < b) return a <= v && v <= b;
  if (b < a) return b <= v && v <= a;
  return false;
}

inline bool outsideHeightWindow(float pointZ, float currentZ, const RendererState& render) {
  return render.heightFilterOn && std::fabs(pointZ - currentZ) > render.heightRange;
}

// The three tests, tried in order; the first success decides.
inline bool lineUnderPoint(const MapLine& l, float px, float py) {
  constexpr float t = kHitTolerance;
  const float dx = l.start.x - l.end.x;
  const float dy = l.start.y - l.end.y;

  if (-t < dx && dx < t && std::fabs(px - l.start.x) < t && between(py, l.start.y, l.end.y))
    return true;
  if (-t < dy && dy < t && std::fabs(py - l.start.y) < t && between(px, l.start.x, l.end.x))
    return true;
  if (!(std::fabs(dx) >= t && std::fabs(dy) >= t)) return false;
  // The extent checks come first: they are cheap and reject nearly every line of a big map
  // before any division.
  if (!between(px, l.start.x, l.end.x) || !between(py, l.start.y, l.end.y)) return false;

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

}  // namespace

bool hitTestSelect(Editor& ed, float x, float y, float z, bool toggle) {
  const MapVertex p = ed.view.screenToWorld(x, y);
  const RendererState& render = ed.render;
  bool hit = false;

  if (ed.controls.chkLines) {
    // Any layer, hidden ones included: only the box selection is limited to the active one.
    for (MapLine& l : ed.doc.lines) {
      if (outsideHeightWindow(l.start.z, z, render)) continue;
      if (lineUnderPoint(l, p.x, p.y)) {
        mark(l.selected, toggle);
        hit = true;
      }
    }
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
  const auto isSelected = [](const auto& record) { return record.selected; };
  const bool anyLine = std::any_of(ed.doc.lines.begin(), ed.doc.lines.end(), isSelected);
  const bool anyLabel = std::any_of(ed.doc.labels.begin(), ed.doc.labels.end(), isSelected);
  if (!anyLine && !anyLabel) return false;
  // erase_if keeps the survivors in their order, which the file writer and the
  // intersection tool depend on.
  std::erase_if(ed.doc.lines, isSelected);
  std::erase_if(ed.doc.labels, isSelected);
  return true;
}

}  // namespace cartovane
