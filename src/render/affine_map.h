#pragma once

#include <cmath>
#include <optional>

namespace cartovane {

// A point of a plane in double precision: a picture's pixels, map units or twips.
struct PlanePoint {
  double x = 0;
  double y = 0;

  friend bool operator==(const PlanePoint&, const PlanePoint&) = default;
};

// x' = xx * x + xy * y + x0,  y' = yx * x + yy * y + y0: a map from one plane to another
// that keeps straight lines straight (scale, shear, turn, mirror and shift).
struct AffineMap {
  double xx = 1, xy = 0, x0 = 0;
  double yx = 0, yy = 1, y0 = 0;

  PlanePoint apply(PlanePoint p) const { return {xx * p.x + xy * p.y + x0, yx * p.x + yy * p.y + y0}; }
  double determinant() const { return xx * yy - xy * yx; }
  // Whether the map turns or shears: then an axis-parallel rectangle does not stay one.
  bool turnsOrShears() const { return xy != 0 || yx != 0; }

  // The map back; nullopt when this one folds the plane onto a line (or is not finite).
  std::optional<AffineMap> inverse() const {
    const double d = determinant();
    if (d == 0 || !std::isfinite(d)) return std::nullopt;
    AffineMap inv;
    inv.xx = yy / d;
    inv.xy = -xy / d;
    inv.yx = -yx / d;
    inv.yy = xx / d;
    inv.x0 = -(inv.xx * x0 + inv.xy * y0);
    inv.y0 = -(inv.yx * x0 + inv.yy * y0);
    return inv;
  }

  // The map that applies `first`, then this one.
  AffineMap after(const AffineMap& first) const {
    AffineMap m;
    m.xx = xx * first.xx + xy * first.yx;
    m.xy = xx * first.xy + xy * first.yy;
    m.x0 = xx * first.x0 + xy * first.y0 + x0;
    m.yx = yx * first.xx + yy * first.yx;
    m.yy = yx * first.xy + yy * first.yy;
    m.y0 = yx * first.x0 + yy * first.y0 + y0;
    return m;
  }

  friend bool operator==(const AffineMap&, const AffineMap&) = default;
};

}  // namespace cartovane
