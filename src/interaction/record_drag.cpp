/*
 * Carries a drag that started on the selection, from the press to the release. grab decides what
 * is held and copies the records as they stand, follow turns each mouse position into an offset
 * from the press, and release may put a held end point onto a nearby one. Both write through
 * moveAll, which works from the copies and addresses records by index. That holds only while the
 * document's revision matches the one last noted, so a change from elsewhere ends the drag.
 */
#include "interaction/record_drag.h"

#include <algorithm>
#include <cmath>

#include "document/history.h"
#include "interaction/selection.h"
#include "interaction/snapping.h"
#include "render/render_options.h"
#include "render/shown_records.h"

namespace cartovane {

namespace {

// Exact on purpose, height included: ends that differ by the smallest amount are not joined and do
// not move together.
bool samePlace(const MapVertex& a, const MapVertex& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool finite(const MapVertex& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Changes nothing in the document. It must run before the click toggles or clears the selection,
// because it notes the selection that follow later restores.
std::optional<RecordDrag> RecordDrag::grab(const ToolContext& ctx, SurfacePoint at) {
  const MapDocument& doc = ctx.doc;
  const float z = ctx.view.currentZ;
  const ShownRecords shown(ctx.options, z);
  RecordDrag drag;
  drag.pressAt_ = at;
  drag.pressMap_ = ctx.view.screenToWorld(at);

  // The nearest end of a selected line: a press on a corner reshapes rather than moves.
  const float reach = clickReach(ctx.view);
  // Squared distance in plan, heights ignored. With a reach of 10 the limit is 100: an end 3 and 4
  // units off (25) is taken, one 6 and 8 off (exactly 100) is not.
  double best = double(reach) * reach;
  const MapVertex* grabbed = nullptr;
  for (std::size_t i = 0; i < doc.lines().size(); ++i) {
    const MapLine& l = doc.line(i);
    if (!doc.lineSelected(i) || !shown.line(l)) continue;
    for (const MapVertex* v : {&l.start, &l.end}) {
      const double dx = double(v->x) - drag.pressMap_.x, dy = double(v->y) - drag.pressMap_.y;
      const double d = dx * dx + dy * dy;
      if (d < best) best = d, grabbed = v;
    }
  }

  const std::vector<MapLine>& lines = doc.lines();
  if (grabbed) {
    drag.endPoint_ = true;
    drag.grabbed_ = *grabbed;
    std::size_t ends = 0;
    // Unselected lines joined at the point come along too, so the corner stays closed; lines not
    // shown stay behind.
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const MapLine& l = lines[i];
      if (!shown.line(l)) continue;
      const bool start = samePlace(l.start, drag.grabbed_), end = samePlace(l.end, drag.grabbed_);
      if (!start && !end) continue;
      drag.lines_.push_back({static_cast<std::uint32_t>(i), l, start, end});
      ends += std::size_t{start} + std::size_t{end};
    }
    drag.stepName_ = countedName("Move", ends, "end point");
  } else if (selectedRecordUnder(doc, ctx.view, ctx.options, at, z)) {
    // Here the selection alone decides, so selected records that are not shown move as well.
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (doc.lineSelected(i)) drag.lines_.push_back({static_cast<std::uint32_t>(i), lines[i], true, true});
    for (std::size_t i = 0; i < doc.labels().size(); ++i)
      if (doc.labelSelected(i)) drag.labels_.push_back({static_cast<std::uint32_t>(i), doc.label(i)});
    drag.stepName_ = countedName("Move", drag.lines_.size() + drag.labels_.size(), "record");
  } else {
    return std::nullopt;
  }

  // Kept apart from lines_, which for an end point drag can hold unselected lines.
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (doc.lineSelected(i)) drag.selectedLines_.push_back(static_cast<std::uint32_t>(i));
  for (std::size_t i = 0; i < doc.labels().size(); ++i)
    if (doc.labelSelected(i)) drag.selectedLabels_.push_back(static_cast<std::uint32_t>(i));
  drag.revision_ = doc.revision();
  return drag;
}

// Places are computed from the copies, so offsets never add up: a point at 100 dragged by 5, then
// by 8, ends at 108. Nothing is written until every place has proved finite, so one bad point
// holds back the whole move.
template <typename Place>
void RecordDrag::moveAll(ToolContext& ctx, Place place) {
  std::vector<MapLine> movedLines;
  movedLines.reserve(lines_.size());
  for (const LinePart& part : lines_) {
    MapLine l = part.before;
    if (part.start) l.start = place(l.start);
    if (part.end) l.end = place(l.end);
    // A point beyond the float range could not be written, nor read back from the file.
    if (!finite(l.start) || !finite(l.end)) return;
    movedLines.push_back(l);
  }
  std::vector<MapLabel> movedLabels;
  movedLabels.reserve(labels_.size());
  for (const LabelPart& part : labels_) {
    MapLabel p = part.before;
    p.position = place(p.position);
    if (!finite(p.position)) return;
    movedLabels.push_back(std::move(p));
  }
  {
    StepScope step(ctx.history, stepName_, MergeKey::recordDrag);
    for (std::size_t i = 0; i < lines_.size(); ++i) ctx.doc.replaceLine(lines_[i].index, movedLines[i]);
    for (std::size_t i = 0; i < labels_.size(); ++i) ctx.doc.replaceLabel(labels_[i].index, movedLabels[i]);
  }
  // Read after the drag's own writes, or the next follow would take them for a foreign change.
  revision_ = ctx.doc.revision();
}

std::vector<std::uint64_t> RecordDrag::movedEndKeys() const {
  std::vector<std::uint64_t> keys;
  for (const LinePart& part : lines_) {
    if (part.start) keys.push_back(endPointKey(part.index, false));
    if (part.end) keys.push_back(endPointKey(part.index, true));
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

MapVertex RecordDrag::grabbedNow(float dx, float dy) const {
  return {grabbed_.x + dx, grabbed_.y + dy, grabbed_.z};
}

void RecordDrag::follow(ToolContext& ctx, SurfacePoint at) {
  if (letGo_) return;
  if (ctx.doc.revision() != revision_) {
    // Something else changed the records: the indices and the start of the drag no longer
    // hold, and the records stay as that change left them.
    letGo_ = true;
    marker_.reset();
    return;
  }
  if (!started_) {
    if (std::hypot(at.x - pressAt_.x, at.y - pressAt_.y) < kDragStart) return;
    started_ = true;
    // The press took its click's toggle; the drag moves the selection it started on.
    ctx.doc.clearSelection();
    ctx.doc.selectLines(selectedLines_, false);
    ctx.doc.selectLabels(selectedLabels_, false);
    // Without this the first move could join the step of an earlier drag, which uses the same
    // merge key.
    ctx.history.breakMerge();
  }
  const MapVertex now = ctx.view.screenToWorld(at);
  const float dx = now.x - pressMap_.x, dy = now.y - pressMap_.y;
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  offset_ = {dx, dy, 0};
  moveAll(ctx, [&](const MapVertex& v) { return MapVertex{v.x + dx, v.y + dy, v.z}; });

  marker_.reset();
  if (endPoint_ && ctx.pointer.snapToEndPoints) {
    const std::vector<std::uint64_t> keys = movedEndKeys();
    // Measured from where the held point is drawn, not from the mouse, which may have pressed a
    // little beside it.
    const SurfacePoint drawn = ctx.view.toSurface(grabbedNow(dx, dy));
    if (const auto snap = nearestEndPoint(ctx.doc, ctx.view, ctx.options, drawn, SIZE_MAX, keys))
      marker_ = Overlays::EndPoint{snap->end.x, snap->end.y};
  }
}

void RecordDrag::release(ToolContext& ctx) {
  marker_.reset();
  if (!started_ || letGo_ || !endPoint_ || !ctx.pointer.snapToEndPoints) return;
  if (ctx.doc.revision() != revision_) return;
  const std::vector<std::uint64_t> keys = movedEndKeys();
  const SurfacePoint drawn = ctx.view.toSurface(grabbedNow(offset_.x, offset_.y));
  const std::optional<SnapTarget> snap = nearestEndPoint(ctx.doc, ctx.view, ctx.options, drawn, SIZE_MAX, keys);
  if (!snap) return;
  const MapVertex target = snap->end;
  // Every held end takes the target's height too, so joined ends stay joined. A whole selection
  // must not get here: it would collapse onto one point.
  moveAll(ctx, [&](const MapVertex&) { return target; });
}

void RecordDrag::overlay(Overlays& out) const {
  if (marker_) out.snapMarker = *marker_;
}

}  // namespace cartovane
