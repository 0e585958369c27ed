#pragma once

#include <cstddef>
#include <vector>

namespace cartovane {

// One floor of a zone: the heights from `from` to `to`, both included, and how many of the
// heights it was found from lie there.
struct Floor {
  float from = 0;
  float to = 0;
  std::size_t count = 0;
};

// Map makers split a zone by floor, and a floor shows in its lines' heights as a band
// where many of them lie, with few or none between one band and the next. The heights are
// counted in slices of kFloorSlice map units; a slice that holds at least kFloorShare of
// them (and never fewer than two) is dense, and each run of neighbouring dense slices is a
// floor. The bound between two floors lies in the middle of the gap between the highest
// height of the one and the lowest of the next, so that every height, the stray ones in
// a gap too, falls into one floor; the lowest floor starts at the lowest height and the
// highest ends at the highest. Heights with no dense slice at all (a ramp spread thin, a
// handful of lines) are one floor. Lowest floor first; none for no heights. Heights that
// are not finite numbers are left out.
inline constexpr float kFloorSlice = 10.0f;
inline constexpr double kFloorShare = 0.02;
std::vector<Floor> findFloors(std::vector<float> heights);

}  // namespace cartovane
