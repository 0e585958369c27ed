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
#include "render/shown_records.h"
#include "render/surface.h"

namespace cartovane {

namespace {

// The least reach of a press, in map units: a zoomed-in view never asks for a closer
// click than this. It is also the height tolerance of the label test.
constexpr float kHitTolerance = 2.0f;
// How far from what is drawn a press still takes it, at any zoom: about the slack of a hand
// on a mouse, and well beyond the pen width of the lines.
constexpr float kHitPixels = 4.0f;
// Documents from this many lines on are walked in parts (real zone maps stay well below).
constexpr std::size_t kParallelLines = 200000;
constexpr std::size_t kParts = 4;

// The reach of a press in map units at this scale (twips per map unit).
float hitReach(float scale) {
  const float reach = kHitPixels * kTwipsPerPixel / scale;
  // A view of no usable scale draws nothing to measure against; the least reach stays.
  return std::isfinite(reach) && reach > kHitTolerance ? reach : kHitTolerance;
}

// The press, and what a record must come within to be taken, in map units.
struct Press {
  float x, y;
  float reach;
};

// Closer to the segment than `reach`, measured to the nearest point of the segment, so
// the square ends of the pen and a line of no length (drawn as a dot) count as drawn.
inline bool lineUnderPoint(const MapLine& l, Press p) {
  // Nearly every line of a big map lies away from the press in x: one well-predicted jump
  // turns those away before the rest of the work. Each extent is tested from its middle in
  // one comparison: a test per end would be a jump that goes either way at random, as a
  // line's ends come in either order, and a mispredicted jump per line costs more than
  // the whole test.
  const auto near = [&](float v, float a, float b) {
    return std::fabs(v - (0.5f * a + 0.5f * b)) < 0.5f * std::fabs(a - b) + p.reach;
  };
  if (!near(p.x, l.start.x, l.end.x)) return false;
  if (!near(p.y, l.start.y, l.end.y)) return false;

  // Few lines come this far; doubles keep far-out coordinates from overflowing the squares.
  const double ax = l.start.x, ay = l.start.y;
  const double dx = double(l.end.x) - ax, dy = double(l.end.y) - ay;
  const double qx = double(p.x) - ax, qy = double(p.y) - ay;
  const double length2 = dx * dx + dy * dy;
  const double u = length2 > 0 ? std::clamp((qx * dx + qy * dy) / length2, 0.0, 1.0) : 0.0;
  const double ex = qx - u * dx, ey = qy - u * dy;
  return ex * ex + ey * ey < double(p.reach) * double(p.reach);
}

inline bool labelUnderPoint(const MapLabel& l, Press p, float z, bool filterOn) {
  const float t = p.reach;
  return std::fabs(l.position.x - p.x) < t && std::fabs(l.position.y - p.y) < t &&
         (!filterOn || std::fabs(l.position.z - z) < kHitTolerance);
}

// A label the press takes: one of the active layer, drawn, and under the press; with the
// height filter on it must also lie within the least reach of the Z level.
inline bool labelTaken(const MapLabel& l, const ShownRecords& shown, MapLayer active, Press p, float z,
                       bool filterOn) {
  return l.layer == active && labelUnderPoint(l, p, z, filterOn) && shown.label(l);
}

// The walk over every line is the whole cost of a click on a large map, and its loop is
// short enough that where it falls against the processor's fetch windows moved a click by
// a sixth when unrelated code grew by a few bytes: it starts on a cache line of its own.
[[gnu::aligned(64)]] void collectLinesIn(const MapLine* first, const MapLine* last, std::uint32_t firstIndex,
                                         Press p, const ShownRecords& shown, std::vector<std::uint32_t>& hits) {
  std::uint32_t index = firstIndex;
  for (const MapLine* l = first; l != last; ++l, ++index) {
    // Whether it is drawn goes last: it only matters for the few lines near the press.
    if (lineUnderPoint(*l, p) && shown.line(*l)) hits.push_back(index);
  }
}

// A walk over a very large document is bound by memory bandwidth, which one core cannot
// fill: it is split into parts walked at once. Each part collects only its own hits and
// all are joined before this returns, so to the caller it is one walk on its own thread.
std::vector<std::uint32_t> linesUnder(const std::vector<MapLine>& lines, Press p,
                                      const ShownRecords& shown) {
  const MapLine* const begin = lines.data();
  const std::size_t n = lines.size();
  std::vector<std::uint32_t> hits;
  if (n < kParallelLines) {
    collectLinesIn(begin, begin + n, 0, p, shown, hits);
    return hits;
  }

  std::array<std::vector<std::uint32_t>, kParts> partHits;
  const auto part = [&](std::size_t i) {
    const std::size_t first = n * i / kParts, last = n * (i + 1) / kParts;
    collectLinesIn(begin + first, begin + last, static_cast<std::uint32_t>(first), p, shown, partHits[i]);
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
  const MapVertex m = view.screenToWorld(at);
  const Press p{m.x, m.y, hitReach(view.currentScale)};
  const ShownRecords shown(options, z);
  bool hit = false;

  if (shown.linesOn()) {
    // Lines of every shown layer: only the box selection is limited to the active one. A
    // hidden layer's lines are left alone, or a click and Delete would remove a line
    // nobody could see.
    const std::vector<std::uint32_t> lines = linesUnder(doc.lines(), p, shown);
    doc.selectLines(lines, toggle);
    hit = !lines.empty();
  }

  // The active layer's box can be cleared too, and then its labels are not drawn.
  const MapLayer active = doc.activeLayer();
  if (shown.labelsOn() && shown.layerShown(active)) {
    std::vector<std::uint32_t> labels;
    const std::vector<MapLabel>& all = doc.labels();
    for (std::size_t i = 0; i < all.size(); ++i)
      if (labelTaken(all[i], shown, active, p, z, options.heightFilterOn))
        labels.push_back(static_cast<std::uint32_t>(i));
    doc.selectLabels(labels, toggle);
    hit |= !labels.empty();
  }
  return hit;
}

std::optional<std::size_t> labelAt(const MapDocument& doc, const View& view,
                                   const RenderOptions& options, SurfacePoint at, float z) {
  const MapLayer active = doc.activeLayer();
  const ShownRecords shown(options, z);
  if (!shown.labelsOn() || !shown.layerShown(active)) return std::nullopt;
  const MapVertex m = view.screenToWorld(at);
  const Press p{m.x, m.y, hitReach(view.currentScale)};
  std::optional<std::size_t> best;
  double bestDistance = 0;
  const std::vector<MapLabel>& all = doc.labels();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const MapLabel& l = all[i];
    if (!labelTaken(l, shown, active, p, z, options.heightFilterOn)) continue;
    const double d = std::hypot(double(l.position.x) - p.x, double(l.position.y) - p.y);
    if (!best || d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

bool selectedRecordUnder(const MapDocument& doc, const View& view, const RenderOptions& options,
                         SurfacePoint at, float z) {
  const MapVertex m = view.screenToWorld(at);
  const Press p{m.x, m.y, hitReach(view.currentScale)};
  const ShownRecords shown(options, z);
  if (shown.linesOn()) {
    for (std::size_t i = 0; i < doc.lines().size(); ++i)
      if (doc.lineSelected(i) && lineUnderPoint(doc.line(i), p) && shown.line(doc.line(i))) return true;
  }
  const MapLayer active = doc.activeLayer();
  if (shown.labelsOn() && shown.layerShown(active)) {
    for (std::size_t i = 0; i < doc.labels().size(); ++i)
      if (doc.labelSelected(i) && labelTaken(doc.label(i), shown, active, p, z, options.heightFilterOn))
        return true;
  }
  return false;
}

float clickReach(const View& view) { return hitReach(view.currentScale); }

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
  const ShownRecords shown(options, view.currentZ);
  const MapLayer active = doc.activeLayer();

  // The Lines and Labels options and the layers' boxes do not gate the box, only the
  // height window does: it selects what they hide. The box only ever adds to the selection.
  std::vector<std::uint32_t> lines, labels;
  const std::vector<MapLine>& allLines = doc.lines();
  for (std::size_t i = 0; i < allLines.size(); ++i) {
    const MapLine& l = allLines[i];
    if (!shown.withinHeightWindow(l.start.z)) continue;
    if (l.layer == active && !doc.lineSelected(i) && (inside(l.start) || inside(l.end)))
      lines.push_back(static_cast<std::uint32_t>(i));
  }
  const std::vector<MapLabel>& allLabels = doc.labels();
  for (std::size_t i = 0; i < allLabels.size(); ++i) {
    const MapLabel& p = allLabels[i];
    if (!shown.withinHeightWindow(p.position.z)) continue;
    if (p.layer == active && !doc.labelSelected(i) && inside(p.position))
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
