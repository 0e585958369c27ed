#pragma once

#include "document/map_document.h"

namespace cartovane {

// A point on the map surface, in twips (15 per logical pixel), origin top-left, y down.
struct SurfacePoint {
  float x = 0;
  float y = 0;

  friend bool operator==(const SurfacePoint&, const SurfacePoint&) = default;
};

// Plan-view projection: uniform scale and a pan offset, and the Z level the height filter
// and the new records go by. Map x grows to the right and map y downwards on the surface.
// A view starts at scale 1 with the map origin at the surface's top-left corner, Z 0.
struct View {
  float currentScale = 1.0f;  // surface units per map unit
  float offsetX = 0;          // surface position of the map origin
  float offsetY = 0;
  float currentZ = 0;

  // The scale and the offset as a view starts; the Z level stays.
  void resetProjection() {
    const View start;
    currentScale = start.currentScale;
    offsetX = start.offsetX;
    offsetY = start.offsetY;
  }

  void adjustOffset(float dx, float dy) {
    offsetX += dx;
    offsetY += dy;
  }

  // Map x and y under a surface point; z is 0.
  MapVertex screenToWorld(float sx, float sy) const;
  MapVertex screenToWorld(SurfacePoint p) const { return screenToWorld(p.x, p.y); }
  // Where a map point is drawn: its x and y times the scale, then the offset added, each
  // rounded to float on its own.
  SurfacePoint toSurface(const MapVertex& v) const {
    const float sx = v.x * currentScale;
    const float sy = v.y * currentScale;
    return {offsetX + sx, offsetY + sy};
  }

  friend bool operator==(const View&, const View&) = default;
};

}  // namespace cartovane
