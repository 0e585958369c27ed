#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "document/colour.h"
#include "document/map_document.h"
#include "interaction/map_feedback.h"
#include "interaction/palette.h"
#include "interaction/tool.h"
#include "interaction/zoom.h"

namespace cartovane {

// What the status bar shows. refreshStatusBar (editor/status_text.h) writes the tool's
// hint and the selection's count; the commands that report what they did write
// lastCommand through reportDone, and it stands until the next report.
struct StatusBarTexts {
  std::string toolHint;
  std::string lastCommand;
  std::string selection;  // "3 lines, 1 label selected"; "" with nothing selected
  // "Compared with zone.txt: 3 added, 2 removed, 1 changed" while a comparison is shown.
  std::string comparison;
  // The selection's revision it was counted at: the count is taken again only after the
  // selection changed.
  std::optional<std::uint64_t> countedAt;
};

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

  StatusBarTexts status;
};

}  // namespace cartovane
