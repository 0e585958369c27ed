#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "document/colour.h"
#include "render/view.h"

namespace cartovane {

enum class MousePointer { Default, Move };

// A rectangle in twips.
struct ControlRect {
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;

  friend bool operator==(const ControlRect&, const ControlRect&) = default;
};

// What the tools show beside the map picture: the mouse pointer, the label box, the
// location readouts and when the map should take the keyboard back, for the shell to
// mirror into its widgets; and the select box and the crosshair's lines, which the frame
// paints over the picture (mapOverlays). Positions are twips relative to the map surface.
struct MapFeedback {
  MousePointer mapPointer = MousePointer::Default;

  bool selectBoxVisible = false;
  ControlRect selectBox{600, 2040, 4515, 2535};

  bool labelBoxVisible = false;
  float labelBoxLeft = 1020;
  float labelBoxTop = 780;
  std::string labelBoxText;  // what the core put in the box; the shell reports edits back
  int labelBoxOpenings = 0;  // bumped when the box is (re)opened: select all, take focus
  // The label whose text Enter replaces, as it was when the box opened: records may come
  // and go while the box is open, so the index alone could name another label by then.
  // None while the box is for a new label.
  struct LabelEdit {
    std::size_t index = 0;
    std::string text;
    float x = 0, y = 0, z = 0;
  };
  std::optional<LabelEdit> labelBoxEdit;

  bool crosshairVisible = false;
  float crosshairX = 0;
  float crosshairY = 0;
  // The mark's map position while the crosshair is shown: the location readout measures
  // the distance from it.
  float crosshairMapX = 0;
  float crosshairMapY = 0;

  std::string readoutX = "0";
  std::string readoutY = "0";
  std::string readoutZ = "0";
  std::string locationText = "Loc: ";  // then "   Dist: " and the distance from a mark
  // The view the X and Y readouts and the location text were written in: once the view
  // changes under a still mouse they are written again (followViewUnderPointer).
  std::optional<View> readoutView;

  // Bumped whenever a command gives the keyboard focus back to the map surface.
  int mapFocusRequests = 0;
  void focusMap() { ++mapFocusRequests; }
};

}  // namespace cartovane
