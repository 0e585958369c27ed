#include "document/intersection.h"

#include <cmath>
#include <string>
#include <vector>



namespace cartovane {
namespace {

// Every intermediate goes through a volatile float so that it is rounded to single
// precision on its own: the compiler may neither keep it wider nor fuse a multiply with
// the following add (FMA), either of which would move the crossing point by an ulp.
float single(float v) {
  volatile float rounded = v;
  return rounded;
}

// Slope of the line through p1 and p2; a line parallel to the Y axis is slanted by
// moving p1 one unit in +x first (in the caller's copy).
float slopeNudgingVertical(MapVertex& p1, const MapVertex& p2) {
  const float dy = single(p1.y - p2.y);
  float dx = single(p1.x - p2.x);
  if (dx == 0) {
    p1.x = single(p1.x + 1);
    dx = single(p1.x - p2.x);
  }
  return single(dy / dx);
}

double squaredDistance(const MapVertex& a, const MapVertex& b) {
  const double dx = static_cast<double>(a.x) - b.x;
  const double dy = static_cast<double>(a.y) - b.y;
  return dx * dx + dy * dy;
}

// The extension runs from whichever end lies nearer to the crossing; a tie takes the
// end point. Squared distances order the same as the distances and skip a rounding step.
const MapVertex& nearerEnd(const MapVertex& start, const MapVertex& end, const MapVertex& p) {
  return squaredDistance(start, p) < squaredDistance(end, p) ? start : end;
}

}  // namespace

std::optional<MapVertex> findIntersection(MapVertex& a1, const MapVertex& a2, MapVertex& b1,
                                          const MapVertex& b2) {
  const float mB = slopeNudgingVertical(b1, b2);
  const float mA = slopeNudgingVertical(a1, a2);
  const float bA = single(a1.y - single(mA * a1.x));
  const float bB = single(b1.y - single(mB * b1.x));
  const float dm = single(mA - mB);
  if (dm == 0) return std::nullopt;
  const float x = single(single(bB - bA) / dm);
  const float y = single(single(x * mA) + bA);
  // Overflowing slopes (a nudge lost in a huge coordinate, nearly parallel lines) give no
  // usable point; never let an infinity or NaN reach the document.
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  return MapVertex{x, y, 0};
}

MapVertex intersectLines(MapVertex& a1, const MapVertex& a2, MapVertex& b1, const MapVertex& b2) {
  return findIntersection(a1, a2, b1, b2).value_or(noIntersection);
}

std::optional<CrossingExtensions> crossingExtensions(const MapLine& a, const MapLine& b) {
  MapLine x = a, y = b;
  // Told apart from "no crossing" by the optional, so lines that really cross at (-1, -1)
  // are extended like any others.
  const std::optional<MapVertex> p = findIntersection(x.start, x.end, y.start, y.end);
  if (!p) return std::nullopt;
  return CrossingExtensions{nearerEnd(x.start, x.end, *p), nearerEnd(y.start, y.end, *p), *p};
}

}  // namespace cartovane
