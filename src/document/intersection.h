#pragma once

#include <optional>

#include "document/map_document.h"

namespace cartovane {
struct Editor;

inline constexpr MapVertex noIntersection{-1, -1, 0, 0, 0};

// Single-precision crossing of the line through a1, a2 with the line through b1, b2.
// a1 and b1 may come back moved one unit in +x (a line parallel to the Y axis).
// noIntersection for parallel lines and for a crossing too far out to be a float.
MapVertex intersectLines(MapVertex& a1, const MapVertex& a2, MapVertex& b1, const MapVertex& b2);
// The same crossing, nullopt where intersectLines gives noIntersection for want of one; a
// crossing that lies at (-1, -1) itself is a value here.
std::optional<MapVertex> findIntersection(MapVertex& a1, const MapVertex& a2, MapVertex& b1,
                                          const MapVertex& b2);
void plotIntersection(Editor& ed);
void mnuIntersect_Click(Editor& ed);
void mnuToolsFindLabel_Click(Editor& ed);

}  // namespace cartovane
