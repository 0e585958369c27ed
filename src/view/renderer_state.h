#pragma once

#include <cstdint>

namespace cartovane {

// The renderer's switches. Display options and tools change them; drawLines reads them.
struct RendererState {
  bool showLines = true;
  bool showLabels = true;
  bool heightFilterOn = false;
  float heightRange = 100.0f;  // half-width of the height window, map units
  bool underlayOn = true;
  bool tracingPaperOn = false;
  bool redrawSuspended = false;  // while set, drawLines leaves the surface alone
  int flashLevel = 255;          // red intensity of selected records, 0..255
  bool flashRising = false;
};

}  // namespace cartovane
