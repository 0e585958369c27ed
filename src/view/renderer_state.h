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
  // View aids, off at start; they change the picture only, never a record.
  bool fadeByHeight = false;  // records far from the Z level drawn toward the background
  bool gridOn = false;        // a grid of 1000 map units under the lines

  // Frames compare the switches whole, so a switch added here counts without more ado.
  friend bool operator==(const RendererState&, const RendererState&) = default;
};

}  // namespace cartovane
