#pragma once

#include "document/map_document.h"

namespace cartovane {

// A point on the map surface, in twips (15 per logical pixel), origin top-left, y down.
struct SurfacePoint {
  float x = 0;
  float y = 0;
};

// Plan-view projection: uniform scale and a pan offset. Projected positions live in each
// MapVertex (screenX/screenY, scale only); the offset is added only when drawing.
struct View {
  float currentScale = 1.0f;  // surface units per map unit
  float offsetX = 0;          // surface position of the map origin
  float offsetY = 0;
  float currentZ = 0;
  bool shiftKeyDown = false;
  bool zKeyDown = false;

  void adjustOffset(float dx, float dy) {
    offsetX += dx;
    offsetY += dy;
  }
  float getCurrentScale() const { return currentScale; }
  float getCurrentZ() const { return currentZ; }
  void setCurrentZ(float z) { currentZ = z; }
  bool zKey() const { return zKeyDown; }
  bool theShiftKeyIsDown() const { return shiftKeyDown; }

  void projectVertex(MapVertex& v) const {
    v.screenX = v.x * currentScale;
    v.screenY = v.y * currentScale;
  }
  // Re-projects every record at the current scale (lines start then end, then labels)
  // and records that scale in the document for records added later.
  void projectAll(MapDocument& doc) const;

  // Map x and y under a surface point; z, screenX and screenY are 0.
  MapVertex screenToWorld(float sx, float sy) const;
  MapVertex screenToWorld(SurfacePoint p) const { return screenToWorld(p.x, p.y); }
  // The drawing position of a vertex in screenX/screenY; x, y, z are 0.
  MapVertex surfacePosition(const MapVertex& v) const;
};

}  // namespace cartovane
