/*
 * Inverts View::toSurface, mapping surface twips back to map units.
 */
#include "render/view.h"

namespace cartovane {

MapVertex View::screenToWorld(float sx, float sy) const {
  // The offset comes off first because toSurface adds it last.
  const float u = sx - offsetX;
  const float w = sy - offsetY;
  return {u / currentScale, w / currentScale, 0};
}

}  // namespace cartovane
