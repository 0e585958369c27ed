#include "interaction/selection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

#include "document/history.h"
#include "document/map_document.h"
#include "interaction/map_feedback.h"
#include "render/render_options.h"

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

inline bool outsideHeightWindow(float pointZ, float currentZ, const RenderOptions& render) {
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

void collectLinesIn(const MapLine* first, const MapLine* last, std::uint32_t firstIndex, float px,
                    float py, float z, const RenderOptions& render, std::vector<std::uint32_t>& hits) {
  std::uint32_t index = firstIndex;
  for (const MapLine* l = first; l != last; ++l, ++index) {
    // The height check goes last: it only matters for the few lines under the point.
    if (lineUnderPoint(*l, px, py) && !outsideHeightWindow(l->start.z, z, render)) hits.push_back(index);
  }
}

// A walk over a very large document is bound by memory bandwidth, which one core cannot
// fill: it is split into parts walked at once. Each part collects only its own hits and
// all are joined before this returns, so to the caller it is one walk on its own thread.
std::vector<std::uint32_t> linesUnder(const std::vector<MapLine>& lines, float px, float py,
                                      float z, const RenderOptions& render) {
  const MapLine* const begin = lines.data();
  const std::size_t n = lines.size();
  std::vector<std::uint32_t> hits;
  if (n < kParallelLines) {
    collectLinesIn(begin, begin + n, 0, px, py, z, render, hits);
    return hits;
  }

  std::array<std::vector<std::uint32_t>, kParts> partHits;
  const auto part = [&](std::size_t i) {
    const std::size_t first = n * i / kParts, last = n * (i + 1) / kParts;
    collectLinesIn(begin + first, begin + last, static_cast<std::uint32_t>(first), px, py, z,
                   render, partHits[i]);
  };
  {
    std::array<std::jthread, kParts - 1> helpers;
    std::size_t started = 1;
    try {
      for (; started < kParts; ++started)
        helpers[started - 1] = std::jthread([&, started] { part(started); });
    } catch (const std::system_error&) {
      // No thread to be had: the parts not handed out are walked here.
    }
    for (std::size_t i = started; i < kParts; ++i) part(i);
    part(0);
  }  // joins the helpers
  for (const std::vector<std::uint32_t>& h : partHits) hits.insert(hits.end(), h.begin(), h.end());
  return hits;
}

}  // namespace

bool hitTestSelect(MapDocument& doc, const View& view, const RenderOptions& options,
                   SurfacePoint at, float z, bool toggle) {
  const MapVertex p = view.screenToWorld(at);
  bool hit = false;

  if (options.showLines) {
    // Any layer, hidden ones included: only the box selection is limited to the active one.
    const std::vector<std::uint32_t> lines = linesUnder(doc.lines(), p.x, p.y, z, options);
    doc.selectLines(lines, toggle);
    hit = !lines.empty();
  }

  if (options.showLabels) {
    const MapLayer active = doc.activeLayer();
    std::vector<std::uint32_t> labels;
    const std::vector<MapLabel>& all = doc.labels();
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].layer != active) continue;
      if (labelUnderPoint(all[i], p.x, p.y, z, options.heightFilterOn))
        labels.push_back(static_cast<std::uint32_t>(i));
    }
    doc.selectLabels(labels, toggle);
    hit |= !labels.empty();
  }
  return hit;
}

void updateRubberBand(MapFeedback& feedback, SurfacePoint from, SurfacePoint to) {
  ControlRect& box = feedback.selectBox;
  box.left = std::min(from.x, to.x);
  box.top = std::min(from.y, to.y);
  box.width = std::fabs(to.x - from.x);
  box.height = std::fabs(to.y - from.y);
  feedback.selectBoxVisible = true;
}

void selectInBox(MapDocument& doc, const View& view, const RenderOptions& options,
                 const ControlRect& box) {
  const MapVertex a = view.screenToWorld(box.left, box.top);
  const MapVertex b = view.screenToWorld(box.left + box.width, box.top + box.height);
  const auto inside = [&](const MapVertex& q) {
    return a.x <= q.x && q.x <= b.x && a.y <= q.y && q.y <= b.y;
  };
  const float z = view.currentZ;
  const MapLayer active = doc.activeLayer();

  // The Lines and Labels options do not gate the box: it selects what they hide. The box
  // only ever adds to the selection.
  std::vector<std::uint32_t> lines, labels;
  const std::vector<MapLine>& allLines = doc.lines();
  for (std::size_t i = 0; i < allLines.size(); ++i) {
    const MapLine& l = allLines[i];
    if (outsideHeightWindow(l.start.z, z, options)) continue;
    if (l.layer == active && !l.selected && (inside(l.start) || inside(l.end)))
      lines.push_back(static_cast<std::uint32_t>(i));
  }
  const std::vector<MapLabel>& allLabels = doc.labels();
  for (std::size_t i = 0; i < allLabels.size(); ++i) {
    const MapLabel& p = allLabels[i];
    if (outsideHeightWindow(p.position.z, z, options)) continue;
    if (p.layer == active && !p.selected && inside(p.position))
      labels.push_back(static_cast<std::uint32_t>(i));
  }
  doc.selectLines(lines, false);
  doc.selectLabels(labels, false);
}

bool deleteSelection(MapDocument& doc, History& history) {
  StepScope step(history);
  // The survivors keep their order, which the file writer and the intersection tool
  // depend on.
  const std::size_t removed = doc.removeSelected();
  if (removed == 0) return false;
  history.nameStep(countedName("Delete", removed, "record"));
  return true;
}

}  // namespace cartovane
