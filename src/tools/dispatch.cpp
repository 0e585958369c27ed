#include "tools/dispatch.h"

#include "editor/editor.h"
#include "navigation/zoom.h"
#include "tools/crosshair.h"
#include "tools/drawing.h"
#include "tools/input_codes.h"
#include "tools/label_tool.h"
#include "tools/selection.h"
#include "view/renderer.h"

namespace cartovane {

namespace {

enum Tool { kPointer = 0, kPan = 1, kSelect = 2, kLine = 3, kFreehand = 4, kLabel = 5, kCrosshair = 6 };

// Surface units per arrow key press; zoom step per zoom key press.
constexpr float kPanStep = 10;
constexpr float kShiftPanStep = 500;
constexpr float kZoomStep = 0.01f;
constexpr float kShiftZoomStep = 0.1f;
// The keyboard zoom's own floor; it has no ceiling.
constexpr float kKeyZoomFloor = 0.01f;

bool shiftAlone(int shift) { return shift == kShiftMask; }

void zoomByKey(Editor& ed, float step) {
  // Straight to the scale, past the limits of setCurrentScale and without moving the strip's
  // marker; the offset stays, so the map origin keeps its place.
  float scale = ed.view.currentScale + step;
  if (scale < kKeyZoomFloor) scale = kKeyZoomFloor;
  ed.view.currentScale = scale;
  refreshScale(ed);
}

}  // namespace

void imgTool_Click(Editor& ed, int index) {
  if (index < 0 || index >= kToolCount) return;
  // Leaves a line in progress, an open label box and the selection as they are.
  ed.tools.currentTool = index;
  ed.controls.mapPointer = index == kPan ? MousePointer::Move : MousePointer::Default;
  ed.render.redrawSuspended = false;
  hideCrosshair(ed);
  drawLines(ed);
  for (int i = 0; i < kToolCount; ++i) ed.controls.toolSunken[i] = i == index;
}

void map_MouseDown(Editor& ed, int button, int /*shift*/, float x, float y) {
  hideCrosshair(ed);
  if (button == kButtonRight && ed.tools.currentTool == kCrosshair) {
    // The question replaces the pan, but a drag that goes on with the right button held
    // still pans, and it must start from here rather than from wherever the last pan ended.
    ed.tools.panAnchor = {x, y};
    askShiftToLocation(ed);
    return;
  }

  int tool = ed.tools.currentTool;
  if (button == kButtonRight) {
    tool = kPan;
    button = kButtonLeft;
  }
  if (button != kButtonLeft) return;  // middle, or several buttons at once

  ed.zoomCentre = {x, y};
  switch (tool) {
    case kPointer:
    case kSelect:
      // With Ctrl held the press keeps the selection, so a drag can add to it.
      if (!ed.tools.ctrlKeyDown && !hitTestSelect(ed, x, y, ed.view.getCurrentZ(), true))
        clearSelection(ed);
      break;
    case kPan:
      ed.tools.panAnchor = {x, y};
      break;
    case kLine:
      lineToolPress(ed, x, y);
      break;
    case kLabel:
      beginLabel(ed, x, y);
      break;
    case kCrosshair:
      placeCrosshair(ed, x, y);
      break;
    default:  // Freehand draws on the drag, not on the press.
      break;
  }
}

void map_MouseMove(Editor& ed, int button, int /*shift*/, float x, float y) {
  updateLocationReadout(ed, x, y);
  ed.tools.mousePoint = {x, y};
  // A crosshair mark keeps its text on the frozen picture while the mouse moves on.
  if (ed.tools.currentTool != kCrosshair) ed.render.redrawSuspended = false;

  // Each move looks only at the buttons it reports: a drag is not a state of its own.
  int tool = ed.tools.currentTool;
  if (button == kButtonRight) {
    tool = kPan;
    button = kButtonLeft;
    ed.render.redrawSuspended = false;
    hideCrosshair(ed);
    ed.controls.mapPointer = MousePointer::Move;
  } else if (ed.tools.currentTool != kPan) {
    ed.controls.mapPointer = MousePointer::Default;
  }

  if (button == kButtonLeft) {
    switch (tool) {
      case kPan:
        ed.view.adjustOffset(x - ed.tools.panAnchor.x, y - ed.tools.panAnchor.y);
        ed.tools.panAnchor = {x, y};
        break;
      case kPointer:
        hitTestSelect(ed, x, y, ed.view.getCurrentZ(), false);
        break;
      case kSelect:
        updateRubberBand(ed, ed.zoomCentre, {x, y});
        break;
      case kFreehand:
        freehandMove(ed, x, y);
        break;
      default:
        break;
    }
  }

  if (tool == kLine && button == 0 && ed.tools.lineInProgress) drawLineRubberBand(ed, x, y);
}

void map_MouseUp(Editor& ed, int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {
  if (ed.controls.selectBoxVisible) {
    selectInBox(ed);
    ed.controls.selectBoxVisible = false;
  }
  // The next freehand stroke starts afresh, not joined to this one.
  ed.tools.freehandLast.x = 0;
  ed.tools.freehandLast.y = 0;
  ed.tools.freehandSampled = false;
  // A release ends the stroke, so the next one is a step of its own.
  ed.history.breakMerge();
}

void map_KeyDown(Editor& ed, int keyCode, int shift) {
  if (keyCode == kKeyCtrl) ed.tools.ctrlKeyDown = true;
  if (keyCode == kKeyZ) ed.view.zKeyDown = true;
  if (shiftAlone(shift)) ed.view.shiftKeyDown = true;

  const float panStep = shiftAlone(shift) ? kShiftPanStep : kPanStep;
  const float zoomStep = shiftAlone(shift) ? kShiftZoomStep : kZoomStep;

  switch (keyCode) {
    case kKeyLeft:
      ed.view.adjustOffset(-panStep, 0);
      break;
    case kKeyRight:
      ed.view.adjustOffset(panStep, 0);
      break;
    case kKeyUp:
      ed.view.adjustOffset(0, -panStep);
      break;
    case kKeyDown:
      ed.view.adjustOffset(0, panStep);
      break;
    case kKeyAdd:
    case kKeyPlus:
      zoomByKey(ed, zoomStep);
      break;
    case kKeySubtract:
    case kKeyMinus:
      zoomByKey(ed, -zoomStep);
      break;
    case kKeyDelete:
      // With nothing selected, Delete takes back the newest line, Shift+Delete the newest
      // label.
      if (!deleteSelection(ed)) {
        if (shiftAlone(shift)) {
          StepScope step(ed.history, "Remove last label");
          ed.doc.removeLastLabel();
        } else {
          StepScope step(ed.history, "Remove last line");
          ed.doc.removeLastLine();
        }
      }
      break;
    case kKeyEscape:
      ed.tools.lineInProgress = false;
      break;
    default:
      break;
  }
  drawLines(ed);
}

void map_KeyUp(Editor& ed, int keyCode, int shift) {
  if (keyCode == kKeyCtrl) ed.tools.ctrlKeyDown = false;
  if (keyCode == kKeyZ) ed.view.zKeyDown = false;
  if (shift == 0) ed.view.shiftKeyDown = false;
}

}  // namespace cartovane
