#pragma once

#include <cstdint>

#include "document/colour.h"
#include "interaction/input.h"
#include "render/overlays.h"
#include "render/view.h"

namespace cartovane {

class History;
class MapDocument;
class UserPrompts;
struct MapFeedback;
struct RenderOptions;

enum class Tool : std::uint8_t { pointer, pan, select, line, freehand, label, crosshair };
inline constexpr int kToolCount = 7;

// Where the mouse is and which keys are held, as the map last heard, how a drawing press
// takes its point and the size a new label gets.
struct PointerState {
  SurfacePoint mousePoint;
  // From a move or the mouse's coming onto the map until it leaves it.
  bool overMap = false;
  // The last left press; the zoom strip zooms about it and the select box starts there.
  SurfacePoint zoomCentre;
  bool ctrlDown = false;
  bool shiftDown = false;
  bool zDown = false;
  // A Line or Freehand press or release near a drawn end point takes that end point.
  bool snapToEndPoints = true;
  // 1 to 3, as the file's size field; the Label tool and "Add Label at Player" use it.
  int labelSize = 1;
};

// What a tool may read and change: the records (each edit inside a step of the history),
// the view, the display options it must respect, the colour new records take, the pointer
// state, what it shows beside the map, and the user's desktop.
struct ToolContext {
  MapDocument& doc;
  History& history;
  View& view;
  const RenderOptions& options;
  Rgb activeColour;
  PointerState& pointer;
  MapFeedback& feedback;
  UserPrompts& prompts;
};

// One tool of the palette. Positions are surface twips. The tool box hands a tool the left
// button's presses, drags and releases; the right button pans whatever tool is chosen (the
// Pan tool hears it as the left), and no tool hears the middle one.
class MapTool {
 public:
  virtual ~MapTool() = default;
  virtual void press(ToolContext& /*ctx*/, SurfacePoint /*at*/) {}
  // A move with the left button held.
  virtual void drag(ToolContext& /*ctx*/, SurfacePoint /*at*/) {}
  // A move with no button held.
  virtual void hover(ToolContext& /*ctx*/, SurfacePoint /*at*/) {}
  virtual void release(ToolContext& /*ctx*/, SurfacePoint /*at*/) {}
  // A second left press in quick succession, after its own press and release reached
  // the tool as a press and a release.
  virtual void doubleClick(ToolContext& /*ctx*/, SurfacePoint /*at*/) {}
  // True when the key was the tool's.
  virtual bool key(ToolContext& /*ctx*/, Key /*key*/, Modifiers /*mods*/) { return false; }
  // Ends whatever the tool has in progress (another tool is chosen, the layers change).
  virtual void stop() {}
  virtual void overlay(Overlays& /*out*/) const {}
  // Whether every position of a drag counts, so that the shell must not merge moves.
  virtual bool samplesEveryMove() const { return false; }
};

}  // namespace cartovane
