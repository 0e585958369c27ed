#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace cartovane {

// Rectangles of the map plane (points among them) in square cells of one size, so that
// what lies near a place is found by looking at a few cells instead of at every record.
// A rectangle is kept in every cell it touches; one much larger than a cell costs as many
// cells as it covers.
class SpatialGrid {
 public:
  // `cell` should be about the size of the rectangles asked about: a query then looks at
  // four to nine cells.
  explicit SpatialGrid(double cell) : cell_(cell > 0 && std::isfinite(cell) ? cell : 1) {}

  void add(float x0, float y0, float x1, float y1, std::uint32_t id) {
    forEachCell(x0, y0, x1, y1, [&](std::uint64_t key) { cells_[key].push_back(id); });
  }
  void add(float x, float y, std::uint32_t id) { add(x, y, x, y, id); }

  // Calls f(id) for every rectangle in a cell the rectangle x0..x1, y0..y1 touches: each
  // one that meets it, and some that do not, perhaps more than once.
  template <typename F>
  void forEachNear(float x0, float y0, float x1, float y1, F&& f) const {
    forEachCell(x0, y0, x1, y1, [&](std::uint64_t key) {
      if (const auto it = cells_.find(key); it != cells_.end())
        for (std::uint32_t id : it->second) f(id);
    });
  }

 private:
  // Cells are numbered in 32 bits on each axis; a coordinate beyond that range (or NaN)
  // shares the outermost cell, which only makes its cell a crowded one.
  std::int64_t cellOf(float v) const {
    const double c = std::floor(double(v) / cell_);
    if (!(c > -2147483648.0)) return -2147483648LL;
    return c < 2147483647.0 ? static_cast<std::int64_t>(c) : 2147483647LL;
  }

  template <typename F>
  void forEachCell(float x0, float y0, float x1, float y1, F&& f) const {
    const std::int64_t cx0 = cellOf(std::min(x0, x1)), cx1 = cellOf(std::max(x0, x1));
    const std::int64_t cy0 = cellOf(std::min(y0, y1)), cy1 = cellOf(std::max(y0, y1));
    for (std::int64_t cx = cx0; cx <= cx1; ++cx)
      for (std::int64_t cy = cy0; cy <= cy1; ++cy)
        f(static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32 | static_cast<std::uint32_t>(cy));
  }

  double cell_;
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
};

}  // namespace cartovane
