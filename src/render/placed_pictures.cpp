/*
 * Paints pictures pinned to the map, deriving each one's surface placement afresh from the view
 * passed in.
 */
#include "render/placed_pictures.h"

#include <algorithm>

#include "render/underlay_calibration.h"

namespace cartovane {

void paintPlacedPictures(Surface& surface, const View& view, std::span<const PlacedPicture> pictures) {
  for (const PlacedPicture& placed : pictures) {
    // Written negated so a NaN opacity is skipped too; std::min below would pass it through.
    if (!placed.picture || !(placed.opacity > 0)) continue;
    surface.paintPlacedPicture(*placed.picture, pictureToSurface(placed.pictureToMap, view),
                               std::min(placed.opacity, 1.0f));
  }
}

}  // namespace cartovane
