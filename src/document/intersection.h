#pragma once

#include <optional>

#include "document/map_document.h"

namespace cartovane {

inline constexpr MapVertex noIntersection{-1, -1, 0};

// Single-precision crossing of the line through a1, a2 with the line through b1, b2.
// a1 and b1 may come back moved one unit in +x (a line parallel to the Y axis).
// noIntersection for parallel lines and for a crossing too far out to be a float.
MapVertex intersectLines(MapVertex& a1, const MapVertex& a2, MapVertex& b1, const MapVertex& b2);
// The same crossing, nullopt where intersectLines gives noIntersection for want of one; a
// crossing that lies at (-1, -1) itself is a value here.
std::optional<MapVertex> findIntersection(MapVertex& a1, const MapVertex& a2, MapVertex& b1,
                                          const MapVertex& b2);

// Where two lines would meet if extended, and the end of each that lies nearer to that
// point (as the crossing was worked out, the first ends possibly nudged): the two
// extensions run from those ends to the crossing.
struct CrossingExtensions {
  MapVertex fromA, fromB, crossing;
};
std::optional<CrossingExtensions> crossingExtensions(const MapLine& a, const MapLine& b);

}  // namespace cartovane
