#pragma once

#include <cstdint>

#include "document/map_document.h"

// The lines of the intersection arithmetic's tests and of the Plot Intersection command's.
namespace cartovane::testing {

inline MapVertex at(float x, float y, float z = 0) { return {x, y, z}; }

inline MapLine line(MapVertex s, MapVertex e, std::int16_t layer = 0) {
  MapLine l;
  l.start = s;
  l.end = e;
  l.layer = layer;
  l.setColour({200, 100, 50});
  return l;
}

struct Extension {
  float x1, y1, x2, y2;
};

struct PlotCase {
  const char* name;
  MapLine a, b;
  Extension fromA, fromB;
};

inline const PlotCase kPlotCases[] = {
    // Equal distances: both extensions start at the end point.
    {"diagonals", line(at(0, 0, 5), at(10, 10, 5)), line(at(0, 10, 9), at(10, 0, 9)),
     {10, 10, 5, 5}, {10, 0, 5, 5}},
    {"vertical, tie", line(at(0, 0), at(10, 0)), line(at(20, -5), at(20, 5)),
     {10, 0, 20.5f, 0}, {20, 5, 20.5f, 0}},
    // The moved first end point is the nearer one and starts the extension.
    {"vertical, moved start", line(at(0, 0), at(10, 0)), line(at(20, -1), at(20, -5)),
     {10, 0, 21.25f, 0}, {21, -1, 21.25f, 0}},
    // Start points nearer; the crossing (1/3, 2/3) is stored as its seven-digit text.
    {"thirds", line(at(0, 0), at(1, 2)), line(at(0, 1), at(1, 0)),
     {0, 0, 0.3333333f, 0.6666667f}, {0, 1, 0.3333333f, 0.6666667f}},
    // A real crossing at (-1, -1) is extended like any other.
    {"crossing at -1, -1", line(at(-2, -2), at(0, 0)), line(at(-2, 0), at(0, -2)),
     {0, 0, -1, -1}, {0, -2, -1, -1}},
};

}  // namespace cartovane::testing
