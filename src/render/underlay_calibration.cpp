#include "render/underlay_calibration.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace cartovane {
namespace {

// A click lands on a whole pixel at best, so points closer than this on the picture are
// one point, and a triangle thinner than this is a line.
constexpr double kPictureTolerance = 0.5;

double distance(PlanePoint a, PlanePoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::string pair(std::size_t i, std::size_t j) {
  return "points " + std::to_string(i + 1) + " and " + std::to_string(j + 1);
}

// The two points farthest apart, and how far.
struct Spread {
  std::size_t first = 0, second = 0;
  double length = 0;
};

template <class Place>
Spread spreadOf(std::span<const CalibrationPoint> points, Place place) {
  Spread s;
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t j = i + 1; j < points.size(); ++j) {
      const double d = distance(place(points[i]), place(points[j]));
      if (d > s.length) s = {i, j, d};
    }
  return s;
}

// How far the points stray, at most, from the line through the two farthest apart: less
// than the tolerance and they lie on one line. The height onto the longest side is a
// triangle's smallest.
template <class Place>
double widthOf(std::span<const CalibrationPoint> points, Place place, const Spread& s) {
  const PlanePoint a = place(points[s.first]), b = place(points[s.second]);
  const double dx = b.x - a.x, dy = b.y - a.y;
  double width = 0;
  for (const CalibrationPoint& p : points) {
    const PlanePoint q = place(p);
    width = std::max(width, std::fabs((q.x - a.x) * dy - (q.y - a.y) * dx) / s.length);
  }
  return width;
}

PlanePoint pictureOf(const CalibrationPoint& p) { return p.picture; }
PlanePoint mapOf(const CalibrationPoint& p) { return p.map; }

// The map's scale for each axis and its shift, from two points that differ in both.
AffineMap axisMap(const CalibrationPoint& a, const CalibrationPoint& b) {
  AffineMap m;
  m.xx = (b.map.x - a.map.x) / (b.picture.x - a.picture.x);
  m.yy = (b.map.y - a.map.y) / (b.picture.y - a.picture.y);
  m.x0 = a.map.x - m.xx * a.picture.x;
  m.y0 = a.map.y - m.yy * a.picture.y;
  return m;
}

// The affine map nearest the points by least squares, about their centres so that large
// coordinates keep their digits. The points do not lie on one line of the picture.
AffineMap fittedMap(std::span<const CalibrationPoint> points) {
  const double n = static_cast<double>(points.size());
  PlanePoint pc, mc;
  for (const CalibrationPoint& p : points) {
    pc.x += p.picture.x / n, pc.y += p.picture.y / n;
    mc.x += p.map.x / n, mc.y += p.map.y / n;
  }
  double sxx = 0, sxy = 0, syy = 0, sxu = 0, syu = 0, sxv = 0, syv = 0;
  for (const CalibrationPoint& p : points) {
    const double x = p.picture.x - pc.x, y = p.picture.y - pc.y;
    const double u = p.map.x - mc.x, v = p.map.y - mc.y;
    sxx += x * x, sxy += x * y, syy += y * y;
    sxu += x * u, syu += y * u, sxv += x * v, syv += y * v;
  }
  const double det = sxx * syy - sxy * sxy;
  AffineMap m;
  m.xx = (sxu * syy - syu * sxy) / det;
  m.xy = (syu * sxx - sxu * sxy) / det;
  m.yx = (sxv * syy - syv * sxy) / det;
  m.yy = (syv * sxx - sxv * sxy) / det;
  m.x0 = mc.x - m.xx * pc.x - m.xy * pc.y;
  m.y0 = mc.y - m.yx * pc.x - m.yy * pc.y;
  return m;
}

// Why two points cannot fix a scale for each axis, or "" when they can.
std::string refusalOfTwo(const CalibrationPoint& a, const CalibrationPoint& b) {
  const double across = std::fabs(b.picture.x - a.picture.x);
  const double down = std::fabs(b.picture.y - a.picture.y);
  if (across < kPictureTolerance)
    return pair(0, 1) + " lie on one vertical line of the picture, which leaves the scale across it open";
  if (down < kPictureTolerance)
    return pair(0, 1) + " lie on one horizontal line of the picture, which leaves the scale down it open";
  // Half a picture pixel, in map units at the scale the two points give.
  const double mapTolerance = kPictureTolerance * distance(a.map, b.map) / distance(a.picture, b.picture);
  if (std::fabs(b.map.x - a.map.x) < mapTolerance)
    return pair(0, 1) + " lie on one vertical line of the map, but not of the picture";
  if (std::fabs(b.map.y - a.map.y) < mapTolerance)
    return pair(0, 1) + " lie on one horizontal line of the map, but not of the picture";
  return {};
}

std::string refusalOfMore(std::span<const CalibrationPoint> points) {
  const std::string all = points.size() == 3 ? "the three points" : "the points all";
  const Spread onPicture = spreadOf(points, pictureOf);
  if (widthOf(points, pictureOf, onPicture) < kPictureTolerance)
    return all + " lie on one line of the picture; a third point must lie off the line through the others";
  const Spread onMap = spreadOf(points, mapOf);
  const double mapTolerance = kPictureTolerance * onMap.length / onPicture.length;
  if (widthOf(points, mapOf, onMap) < mapTolerance)
    return all + " lie on one line of the map, but not of the picture";
  return {};
}

}  // namespace

std::optional<Calibration> calibrate(std::span<const CalibrationPoint> points, std::string& why) {
  if (points.size() < 2) {
    why = "a calibration takes two points at least, and this has " + std::to_string(points.size());
    return std::nullopt;
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    const CalibrationPoint& p = points[i];
    if (!std::isfinite(p.picture.x) || !std::isfinite(p.picture.y) || !std::isfinite(p.map.x) ||
        !std::isfinite(p.map.y)) {
      why = "point " + std::to_string(i + 1) + " is not a place";
      return std::nullopt;
    }
  }
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t j = i + 1; j < points.size(); ++j) {
      if (distance(points[i].picture, points[j].picture) < kPictureTolerance) {
        why = pair(i, j) + " are the same point of the picture";
        return std::nullopt;
      }
      if (points[i].map == points[j].map) {
        why = pair(i, j) + " lie at the same map location";
        return std::nullopt;
      }
    }
  why = points.size() == 2 ? refusalOfTwo(points[0], points[1]) : refusalOfMore(points);
  if (!why.empty()) return std::nullopt;

  Calibration c;
  c.pictureToMap = points.size() == 2 ? axisMap(points[0], points[1]) : fittedMap(points);
  const std::optional<AffineMap> back = c.pictureToMap.inverse();
  if (!back) {
    // Only numbers beyond any map's reach get here: the checks above keep the map open.
    why = "the points give no map that can be drawn";
    return std::nullopt;
  }
  c.mapToPicture = *back;
  for (const CalibrationPoint& p : points) c.residual = std::max(c.residual, distance(c.pictureToMap.apply(p.picture), p.map));
  return c;
}

AffineMap mapToSurface(const View& view) {
  AffineMap m;
  m.xx = m.yy = view.currentScale;
  m.x0 = view.offsetX;
  m.y0 = view.offsetY;
  return m;
}

AffineMap pictureToSurface(const AffineMap& pictureToMap, const View& view) {
  return mapToSurface(view).after(pictureToMap);
}

}  // namespace cartovane
