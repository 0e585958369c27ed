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
void throughTools(Zone& zone, Viewport& viewport, ToolBench& bench, const GameLink& game, Services& services,
                  Controls& controls, DrawAt when, F&& input) {
  const Overlays before = mapOverlays(bench.tools, controls);
  const std::uint64_t revision = zone.doc.revision();
  const std::uint64_t selection = zone.doc.selectionRevision();
  ToolContext ctx = toolContext(zone, viewport, bench, services, controls);
  input(ctx);
  const bool edited = when == DrawAt::anyChange &&
                      (zone.doc.revision() != revision || zone.doc.selectionRevision() != selection);
  if (edited || mapOverlays(bench.tools, controls) != before) drawFrame(zone, viewport, bench, game, controls);
}

// While an underlay is calibrated the left button gives its points, and no tool hears it.
bool takenByCalibration(const Viewport& viewport, MouseButton button) {
  return button == MouseButton::left && (viewport.calibrating || viewport.pressTakenByCalibration);
}

// A key on the map past the pointer's own keys: the arrows pan, plus and minus zoom, Delete
// deletes, and any other key is the chosen tool's.
void keyOnMap(Zone& zone, Viewport& viewport, ToolBench& bench, Services& services, Controls& controls, Key key,
              Modifiers mods) {
  const float panStep = mods.shiftAlone() ? kShiftPanStep : kPanStep;
  const float zoomStep = mods.shiftAlone() ? kShiftZoomStep : kZoomStep;
  Navigation nav = navigation(zone, viewport, bench, controls, services.dialogs);
  ToolContext ctx = toolContext(zone, viewport, bench, services, controls);

  switch (key) {
    case Key::left:
      viewport.view.adjustOffset(-panStep, 0);
      break;
    case Key::right:
      viewport.view.adjustOffset(panStep, 0);
      break;
    case Key::up:
      viewport.view.adjustOffset(0, -panStep);
      break;
    case Key::down:
      viewport.view.adjustOffset(0, panStep);
      break;
    case Key::plus:
      zoomByKey(nav, zoomStep);
      break;
    case Key::minus:
      zoomByKey(nav, -zoomStep);
      break;
    case Key::del:
      if (!deleteSelection(zone.doc, zone.history)) {
        if (mods.shiftAlone()) {
          StepScope step(zone.history, "Remove last label");
          zone.doc.removeLastLabel();
        } else {
          StepScope step(zone.history, "Remove last line");
          zone.doc.removeLastLine();
        }
      }
      break;
    default:
      bench.tools.key(ctx, key, mods);
      break;
  }
}

}  // namespace

void chooseTool(Zone& zone, Viewport& viewport, ToolBench& bench, const GameLink& game, Services& services,
                Controls& controls, Tool tool) {
  stopCalibration(viewport);
  ToolContext ctx = toolContext(zone, viewport, bench, services, controls);
  bench.tools.choose(ctx, tool);
  drawFrame(zone, viewport, bench, game, controls);
}

void mapPress(Editor& ed, MouseButton button, Modifiers mods, SurfacePoint at) {
  if (button == MouseButton::left && ed.calibrating) {
    ed.pressTakenByCalibration = true;
    if (const std::optional<MapArea> area = calibrationClick(ed, ed, ed.controls, at))
      zoomToArea(ed, ed, ed, ed.controls, area->minX, area->minY, area->maxX, area->maxY);
    drawFrame(ed, ed, ed, ed, ed.controls);
    return;
  }
  throughTools(ed, ed, ed, ed, ed, ed.controls, DrawAt::anyChange,
               [&](ToolContext& ctx) { ed.tools.press(ctx, button, mods, at); });
}

void mapMove(Editor& ed, MouseButton held, Modifiers mods, SurfacePoint at) {
  // A drag from a calibration's press moves the mouse as a hover does.
  if (takenByCalibration(ed, held)) held = MouseButton::none;
  throughTools(ed, ed, ed, ed, ed, ed.controls, DrawAt::overlayChange,
               [&](ToolContext& ctx) { ed.tools.move(ctx, held, mods, at); });
}

void mapRelease(Editor& ed, MouseButton button, Modifiers mods, SurfacePoint at) {
  if (takenByCalibration(ed, button)) {
    ed.pressTakenByCalibration = false;
    return;
  }
  throughTools(ed, ed, ed, ed, ed, ed.controls, DrawAt::anyChange,
               [&](ToolContext& ctx) { ed.tools.release(ctx, button, mods, at); });
}

void mapDoubleClick(Editor& ed, MouseButton button, Modifiers mods, SurfacePoint at) {
  if (takenByCalibration(ed, button)) return;
  throughTools(ed, ed, ed, ed, ed, ed.controls, DrawAt::anyChange,
               [&](ToolContext& ctx) { ed.tools.doubleClick(ctx, button, mods, at); });
}

void mapKeyDown(Editor& ed, Key key, Modifiers mods) {
  if (key == Key::ctrl) ed.pointer.ctrlDown = true;
  if (key == Key::z) ed.pointer.zDown = true;
  if (mods.shiftAlone()) ed.pointer.shiftDown = true;

  if (key == Key::escape && ed.calibrating)
    stopCalibration(ed);
  else
    keyOnMap(ed, ed, ed, ed, ed.controls, key, mods);
  drawFrame(ed, ed, ed, ed, ed.controls);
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
  ToolContext ctx = toolContext(ed, ed, ed, ed, ed.controls);
  updateLocationReadout(ctx, ed.pointer.mousePoint);
}

void toggleSnapToEndPoints(Editor& ed) {
  ed.pointer.snapToEndPoints = !ed.pointer.snapToEndPoints;
  // Turned on, the marker comes with the next move over the map.
  if (!ed.pointer.snapToEndPoints) ed.tools.hideSnapMarkers();
  drawFrame(ed, ed, ed, ed, ed.controls);
}

void labelBoxKey(Editor& ed, Key key, const std::string& boxText) {
  if (key == Key::escape) {
    closeLabelBox(ed.controls);
  } else if (key == Key::enter) {
    ToolContext ctx = toolContext(ed, ed, ed, ed, ed.controls);
    placeLabelFromBox(ctx, boxText);
  }
}

}  // namespace cartovane
