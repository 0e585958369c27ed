#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "document/map_document.h"
#include "render/render_options.h"
#include "render/surface.h"
#include "render/view.h"

namespace cartovane {

struct ToolContext;

// Twips: a drawing press or release this close to a drawn end point (8 pixels) takes it.
// A click is at best a pixel off, so without this a chain never meets a wall exactly and
// lint and the height filter see a gap.
inline constexpr float kSnapTolerance = 8 * kTwipsPerPixel;

struct SnapTarget {
  MapVertex end;    // the end point as its line holds it, height included
  SurfacePoint at;  // where the view draws it now
};

// The end point nearest to `at` on the surface, no farther than kSnapTolerance, among the
// lines a frame draws now: lines shown, of a visible layer, and within the height window
// when the filter is on (judged, as the frame judges it, by the line's first end). Only
// the first `lineCount` lines count. Of two end points equally near, the first line's
// wins. One pass over the lines. The end points in `skipped` do not count: each is
// endPointKey(line, end), and the list is sorted.
std::optional<SnapTarget> nearestEndPoint(const MapDocument& doc, const View& view,
                                          const RenderOptions& options, SurfacePoint at,
                                          std::size_t lineCount = SIZE_MAX,
                                          std::span<const std::uint64_t> skipped = {});
// One end point of a line: its start (end false) or its end.
constexpr std::uint64_t endPointKey(std::size_t line, bool end) { return std::uint64_t{line} * 2 + end; }

// The end point a drawing tool takes at `at`, of the first `lineCount` lines: none when
// snapping is off.
std::optional<SnapTarget> snapTarget(const ToolContext& ctx, SurfacePoint at,
                                     std::size_t lineCount = SIZE_MAX);

// Where a drawing tool puts a point pressed at `at`: the end point it snapped to, or the
// map point under it at the current Z.
MapVertex drawingPoint(const ToolContext& ctx, SurfacePoint at, const std::optional<SnapTarget>& snap);

}  // namespace cartovane
