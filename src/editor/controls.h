#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "document/colour.h"
#include "document/map_document.h"
#include "interaction/map_feedback.h"
#include "interaction/tool.h"
#include "interaction/zoom.h"

namespace cartovane {

// What the status bar keeps: the commands that report what they did write lastCommand
// through reportDone, and it stands until the next report. The rest of the bar follows
// from the editor's state (ShownControls, editor/mirror.h).
struct StatusBarTexts {
  std::string lastCommand;
};

// The state of the window's controls as the core keeps it: positions (twips), visibility
// and texts, gathered from what the tools and the zoom show and what the window itself
// lays out. The shell mirrors this into its widgets after every event and reports user
// changes back through the editor's commands. Neither the display switches nor what
// follows from the editor's state (captions, the title, the tool buttons, the palette's
// swatches) are here: the widgets that show them mirror the render options and
// ShownControls (editor/mirror.h).
struct Controls : MapFeedback, ScaleReadout {
  // Layout, in twips (layoutForWindow writes these).
  ControlRect map{0, 0, 6795, 7155};
  float toolPanelLeft = 6840;
  float optionPanelLeft = 6840;

  StatusBarTexts status;
};

}  // namespace cartovane
