#include "interaction/snapping.h"

#include <algorithm>
#include <cmath>

#include "interaction/tool.h"
#include "render/shown_records.h"

namespace cartovane {

std::optional<SnapTarget> nearestEndPoint(const MapDocument& doc, const View& view,
                                          const RenderOptions& options, SurfacePoint at,
                                          std::size_t lineCount,
                                          std::span<const std::uint64_t> skipped) {
  // Read once into locals: the loop runs over every line of a large map on each hover.
  const ShownRecords shown(options, view.currentZ);
  if (!shown.linesOn()) return std::nullopt;
  const View projection = view;
  const float px = at.x, py = at.y;

  // Squared distances: a NaN coordinate gives a NaN, which is never below the best.
  float best = kSnapTolerance * kSnapTolerance;
  const MapVertex* found = nullptr;
  const auto consider = [&](const MapVertex& v, std::uint64_t key) {
    // Projected as the frame projects it, so the end taken is the one drawn there.
    const SurfacePoint drawn = projection.toSurface(v);
    const float dx = drawn.x - px;
    const float dy = drawn.y - py;
    const float d = dx * dx + dy * dy;
    // "Within" the tolerance includes it; a later end only wins by being nearer.
    if (d < best || (!found && d == best)) {
      // Only the few ends nearer than any before come this far.
      if (!skipped.empty() && std::binary_search(skipped.begin(), skipped.end(), key)) return;
      best = d;
      found = &v;
    }
  };
  const std::vector<MapLine>& lines = doc.lines();
  const std::size_t n = std::min(lineCount, lines.size());
  for (std::size_t i = 0; i < n; ++i) {
    const MapLine& l = lines[i];
    if (!shown.line(l)) continue;
    consider(l.start, endPointKey(i, false));
    consider(l.end, endPointKey(i, true));
  }
  if (!found) return std::nullopt;
  return SnapTarget{*found, view.toSurface(*found)};
}

std::optional<SnapTarget> snapTarget(const ToolContext& ctx, SurfacePoint at, std::size_t lineCount) {
  if (!ctx.pointer.snapToEndPoints) return std::nullopt;
  return nearestEndPoint(ctx.doc, ctx.view, ctx.options, at, lineCount);
}

MapVertex drawingPoint(const ToolContext& ctx, SurfacePoint at, const std::optional<SnapTarget>& snap) {
  if (snap) return snap->end;
  MapVertex p = ctx.view.screenToWorld(at);
  p.z = ctx.view.currentZ;
  return p;
}

}  // namespace cartovane
