/*
 * Converts between map units and surface units; a pan leaves the stored projections valid, while a
 * change of scale calls for projectAll.
 */
#include "view/view.h"

namespace cartovane {

void View::projectAll(MapDocument& doc) const {
  doc.projectionScale = currentScale;
  for (MapLine& l : doc.lines) {
    projectVertex(l.start);
    projectVertex(l.end);
  }
  for (MapLabel& p : doc.labels) projectVertex(p.position);
}

MapVertex View::screenToWorld(float sx, float sy) const {
  // With offset 3000 and scale 7.5, surface 3750 is map 100; currentScale must not be 0.
  const float u = sx - offsetX;
  const float w = sy - offsetY;
  return {u / currentScale, w / currentScale, 0, 0, 0};
}

MapVertex View::surfacePosition(const MapVertex& v) const {
  return {0, 0, 0, offsetX + v.screenX, offsetY + v.screenY};
}

}  // namespace cartovane
