#pragma once

#include <optional>
#include <span>
#include <string>

#include "render/affine_map.h"
#include "render/view.h"

namespace cartovane {

// A place on a picture, in the picture's pixels ((0, 0) is its top-left corner and a
// pixel's centre lies half a pixel in from its corner), and where that place lies on the
// map, in map units.
struct CalibrationPoint {
  PlanePoint picture;
  PlanePoint map;

  friend bool operator==(const CalibrationPoint&, const CalibrationPoint&) = default;
};

// Where a picture lies on the map.
struct Calibration {
  AffineMap pictureToMap;
  AffineMap mapToPicture;
  // The farthest any point's map location lies, in map units, from where the calibration
  // puts its picture point. Two or three points are met exactly, so it is only rounding
  // there; with more it is what the fit could not meet.
  double residual = 0;
};

// Two points fix a scale for each axis and a shift: a screenshot of the game's map is
// neither turned nor sheared. Three fix the whole affine map, and more are fitted to it by
// least squares. Refused, with the reason in `why` naming the points by their number from
// 1, when the points cannot fix a map that can be drawn: fewer than two, the same picture
// point twice, the same map location twice, two points on one horizontal or vertical line
// (of the picture or of the map), three or more on one line. Closer than half a picture
// pixel counts as the same point or on the line, on the map at the scale the points give.
std::optional<Calibration> calibrate(std::span<const CalibrationPoint> points, std::string& why);

// Map units to twips as the view draws them.
AffineMap mapToSurface(const View& view);
// Picture pixels to twips, for a picture lying on the map by `pictureToMap`.
AffineMap pictureToSurface(const AffineMap& pictureToMap, const View& view);

}  // namespace cartovane
