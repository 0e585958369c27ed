#include "interaction/floors.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace cartovane {

namespace {

// A run of sorted heights, by index: [first, last).
struct Run {
  std::size_t first = 0;
  std::size_t last = 0;
};

}  // namespace

std::vector<Floor> findFloors(std::vector<float> heights) {
  std::erase_if(heights, [](float z) { return !std::isfinite(z); });
  std::vector<Floor> floors;
  if (heights.empty()) return floors;
  std::sort(heights.begin(), heights.end());
  const std::size_t n = heights.size();
  const std::size_t dense =
      std::max<std::size_t>(2, static_cast<std::size_t>(std::ceil(static_cast<double>(n) * kFloorShare)));

  // Sorted, the heights of one slice are neighbours: each slice is one run.
  const auto sliceOf = [](float z) { return std::floor(static_cast<double>(z) / kFloorSlice); };
  std::vector<Run> bands;
  double lastDenseSlice = 0;
  for (std::size_t i = 0; i < n;) {
    const double slice = sliceOf(heights[i]);
    std::size_t end = i;
    while (end < n && sliceOf(heights[end]) == slice) ++end;
    if (end - i >= dense) {
      if (!bands.empty() && bands.back().last == i && slice - lastDenseSlice == 1)
        bands.back().last = end;
      else
        bands.push_back({i, end});
      lastDenseSlice = slice;
    }
    i = end;
  }
  if (bands.empty()) bands.push_back({0, n});

  float from = heights.front();
  for (std::size_t b = 0; b < bands.size(); ++b) {
    float to = heights.back();
    if (b + 1 < bands.size()) {
      const double below = heights[bands[b].last - 1], above = heights[bands[b + 1].first];
      to = static_cast<float>((below + above) / 2);
    }
    floors.push_back({from, to, 0});
    from = to;
  }
  // Counted against the bounds as a selection by height would take them; a height on a
  // bound counts for the lower floor only, so that the counts add up to the heights.
  std::size_t f = 0;
  for (const float z : heights) {
    while (f + 1 < floors.size() && z > floors[f].to) ++f;
    ++floors[f].count;
  }
  return floors;
}

}  // namespace cartovane
