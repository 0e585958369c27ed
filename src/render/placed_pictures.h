#pragma once

#include <span>

#include "render/affine_map.h"
#include "render/surface.h"
#include "render/view.h"

namespace cartovane {

// A picture that lies on the map (a calibrated underlay): drawn in map units, so it moves
// and scales with the view.
struct PlacedPicture {
  const Picture* picture = nullptr;
  AffineMap pictureToMap;  // from the picture's pixels to map units
  float opacity = 1;       // 0 not seen, 1 its pixels copied
};

// Paints each picture where the view draws its place on the map, in order, each over the
// ones before it.
void paintPlacedPictures(Surface& surface, const View& view, std::span<const PlacedPicture> pictures);

}  // namespace cartovane
