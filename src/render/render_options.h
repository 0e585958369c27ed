#pragma once

#include <array>

#include "document/map_document.h"

namespace cartovane {

// The display switches: the one place a frame, the hit test and the widgets that show them
// read them from. They change the picture only, never a record.
struct RenderOptions {
  bool showLines = true;
  bool showLabels = true;
  bool heightFilterOn = false;
  float heightRange = 100.0f;  // half-width of the height window, map units
  bool underlayOn = true;
  bool tracingPaperOn = false;
  bool keepAspect = true;  // the underlay keeps its proportions
  bool flash = true;       // selected records pulse
  int flashLevel = 255;    // red intensity of selected records, 0..255
  bool flashRising = false;
  bool invert = true;  // a record of the background's colour is drawn inverted
  bool stereo = false;
  int stereoSeparation = 30;  // twips between the red and the cyan image
  int stereoDepth = 40;       // how much height moves the cyan image
  int brightness = 0;         // added to the stereo shades
  std::array<bool, kLayerCount> layerVisible{true, false, false, false};
  bool fadeByHeight = false;  // records far from the Z level drawn toward the background
  bool gridOn = false;        // a grid of 1000 map units under the lines

  // Frames compare the options whole, so an option added here counts without more ado.
  friend bool operator==(const RenderOptions&, const RenderOptions&) = default;
};

// The pulse of the selection, one step per frame: down by 64 to the bottom, then up.
void stepPulse(RenderOptions& options);

}  // namespace cartovane
