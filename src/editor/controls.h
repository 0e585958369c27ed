#pragma once

#include <array>
#include <string>

#include "document/colour.h"
#include "document/map_document.h"
#include "interaction/map_feedback.h"
#include "interaction/palette.h"
#include "interaction/tool.h"
#include "interaction/zoom.h"

namespace cartovane {

// The state of the window's controls as the core sees them: captions, colours, positions
// (twips) and visibility, gathered from what the tools, the zoom and the palette show
// and what the window itself lays out. The shell mirrors this into its widgets after
// every event and reports user changes back through the editor's commands. The display
// switches are not here: the widgets that show them mirror the render options.
struct Controls : MapFeedback, ScaleReadout, PaletteControls {
  std::string windowTitle;

  // Layout, in twips (layoutForWindow writes these).
  ControlRect map{0, 0, 6795, 7155};
  float toolPanelLeft = 6840;
  float optionPanelLeft = 6840;

  // Tool panel.
  std::array<bool, kToolCount> toolSunken{true, false, false, false, false, false, false};

  // Layer panel.
  std::array<std::string, kLayerCount> layerCaption{"Base Layer", "Layer 1", "Layer 2", "Layer 3"};
  std::array<Rgb, kLayerCount> activeLayerMarker{kPureRed, kWhite, kWhite, kWhite};
};

}  // namespace cartovane
