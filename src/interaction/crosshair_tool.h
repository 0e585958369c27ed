#pragma once

#include <string>

#include "interaction/tool.h"

namespace cartovane {

// A press marks the point with two lines across the map and its game location beside
// it, and copies that location to the clipboard; while the mark is up, the location
// readout also gives the distance from it to the mouse. The right button asks for a location
// and moves the view so that the typed location lies under the mark.
class CrosshairTool final : public MapTool {
 public:
  void press(ToolContext& ctx, SurfacePoint at) override;
  void overlay(Overlays& out) const override;

  // Takes the lines, the text and the readout's distance down; the mark itself stays for
  // the question.
  void hide(MapFeedback& feedback);
  void askShiftToLocation(ToolContext& ctx);
  MapVertex mark() const { return mark_; }

 private:
  MapVertex mark_;
  bool shown_ = false;
  Overlays::Mark text_;
};

// "Loc: " then -y and -x in number text: the game location of a map position.
std::string locText(const MapVertex& m);
// The X, Y and Z readouts and the location text for the map point under a surface point,
// with the distance in map units from the crosshair's mark while it is shown.
void updateLocationReadout(ToolContext& ctx, SurfacePoint at);

}  // namespace cartovane
