#include "editor/map_input.h"

#include "document/history.h"
#include "editor/editor.h"
#include "editor/navigation_commands.h"
#include "editor/underlay_commands.h"
#include "interaction/crosshair_tool.h"
#include "interaction/label_tool.h"
#include "interaction/selection.h"
#include "interaction/zoom.h"

namespace cartovane {

namespace {

// Surface units per arrow key press; zoom step per zoom key press.
constexpr float kPanStep = 10;
constexpr float kShiftPanStep = 500;
constexpr float kZoomStep = 0.01f;
constexpr float kShiftZoomStep = 0.1f;

enum class DrawAt { overlayChange, anyChange };

// Runs one input through the tools and draws at once when the overlays changed under it
// (the band and the select box follow the mouse), or with `anyChange` also the records (a
// drawn segment). A drag that selects records or draws freehand leaves its frames to the
// loop: one frame per move would make the drag lag on a large map.
template <typename F>
void throughTools(Editor& ed, DrawAt when, F&& input) {
  const Overlays before = mapOverlays(ed.tools, ed.controls);
  const std::uint64_t revision = ed.doc.revision();
  const std::uint64_t selection = ed.doc.selectionRevision();
  ToolContext ctx = toolContext(ed);
  input(ctx);
  const bool edited = when == DrawAt::anyChange &&
                      (ed.doc.revision() != revision || ed.doc.selectionRevision() != selection);
  if (edited || mapOverlays(ed.tools, ed.controls) != before) drawFrame(ed);
}

// While an underlay is calibrated the left button gives its points, and no tool hears it.
bool takenByCalibration(Editor& ed, MouseButton button) {
  return button == MouseButton::left && (ed.calibrating || ed.pressTakenByCalibration);
}

}  // namespace

void chooseTool(Editor& ed, Tool tool) {
  stopCalibration(ed);
  ToolContext ctx = toolContext(ed);
  ed.tools.choose(ctx, tool);
  drawFrame(ed);
}

void mapPress(Editor& ed, MouseButton button, Modifiers mods, SurfacePoint at) {
  if (button == MouseButton::left && ed.calibrating) {
    ed.pressTakenByCalibration = true;
    if (const std::optional<MapArea> area = calibrationClick(ed, ed, ed.controls, at))
      zoomToArea(ed, area->minX, area->minY, area->maxX, area->maxY);
    drawFrame(ed);
    return;
  }
  throughTools(ed, DrawAt::anyChange, [&](ToolContext& ctx) { ed.tools.press(ctx, button, mods, at); });
}

void mapMove(Editor& ed, MouseButton held, Modifiers mods, SurfacePoint at) {
  // A drag from a calibration's press moves the mouse as a hover does.
  if (takenByCalibration(ed, held)) held = MouseButton::none;
  throughTools(ed, DrawAt::overlayChange, [&](ToolContext& ctx) { ed.tools.move(ctx, held, mods, at); });
}

void mapRelease(Editor& ed, MouseButton button, Modifiers mods, SurfacePoint at) {
  if (takenByCalibration(ed, button)) {
    ed.pressTakenByCalibration = false;
    return;
  }
  throughTools(ed, DrawAt::anyChange, [&](ToolContext& ctx) { ed.tools.release(ctx, button, mods, at); });
}

void mapDoubleClick(Editor& ed, MouseButton button, Modifiers mods, SurfacePoint at) {
  if (takenByCalibration(ed, button)) return;
  throughTools(ed, DrawAt::anyChange, [&](ToolContext& ctx) { ed.tools.doubleClick(ctx, button, mods, at); });
}

void mapKeyDown(Editor& ed, Key key, Modifiers mods) {
  if (key == Key::ctrl) ed.pointer.ctrlDown = true;
  if (key == Key::z) ed.pointer.zDown = true;
  if (mods.shiftAlone()) ed.pointer.shiftDown = true;

  if (key == Key::escape && ed.calibrating) {
    stopCalibration(ed);
    drawFrame(ed);
    return;
  }

  const float panStep = mods.shiftAlone() ? kShiftPanStep : kPanStep;
  const float zoomStep = mods.shiftAlone() ? kShiftZoomStep : kZoomStep;
  Navigation nav = navigation(ed);
  ToolContext ctx = toolContext(ed);

  switch (key) {
    case Key::left:
      ed.view.adjustOffset(-panStep, 0);
      break;
    case Key::right:
      ed.view.adjustOffset(panStep, 0);
      break;
    case Key::up:
      ed.view.adjustOffset(0, -panStep);
      break;
    case Key::down:
      ed.view.adjustOffset(0, panStep);
      break;
    case Key::plus:
      zoomByKey(nav, zoomStep);
      break;
    case Key::minus:
      zoomByKey(nav, -zoomStep);
      break;
    case Key::del:
      if (!deleteSelection(ed.doc, ed.history)) {
        if (mods.shiftAlone()) {
          StepScope step(ed.history, "Remove last label");
          ed.doc.removeLastLabel();
        } else {
          StepScope step(ed.history, "Remove last line");
          ed.doc.removeLastLine();
        }
      }
      break;
    default:
      ed.tools.key(ctx, key, mods);
      break;
  }
  drawFrame(ed);
}

void mapKeyUp(Editor& ed, Key key, Modifiers mods) {
  if (key == Key::ctrl) ed.pointer.ctrlDown = false;
  if (key == Key::z) ed.pointer.zDown = false;
  if (!mods.any()) ed.pointer.shiftDown = false;
}

void mapEntered(Editor& ed, SurfacePoint at) {
  ed.pointer.overMap = true;
  ed.pointer.mousePoint = at;
}

void mapLeft(Editor& ed) { ed.pointer.overMap = false; }

void followViewUnderPointer(Editor& ed) {
  if (!ed.pointer.overMap) return;
  if (ed.controls.readoutView && *ed.controls.readoutView == ed.view) return;
  ToolContext ctx = toolContext(ed);
  updateLocationReadout(ctx, ed.pointer.mousePoint);
}

void toggleSnapToEndPoints(Editor& ed) {
  ed.pointer.snapToEndPoints = !ed.pointer.snapToEndPoints;
  // Turned on, the marker comes with the next move over the map.
  if (!ed.pointer.snapToEndPoints) ed.tools.hideSnapMarkers();
  drawFrame(ed);
}

void labelBoxKey(Editor& ed, Key key, const std::string& boxText) {
  if (key == Key::escape) {
    closeLabelBox(ed.controls);
  } else if (key == Key::enter) {
    ToolContext ctx = toolContext(ed);
    placeLabelFromBox(ctx, boxText);
  }
}

}  // namespace cartovane
