#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "editor/editor.h"
#include "editor/map_input.h"
#include "interaction/input.h"
#include "interaction/selection.h"
#include "support/fakes.h"

namespace cartovane {

inline const char* toolName(Tool t) {
  switch (t) {
    case Tool::pointer:
      return "pointer";
    case Tool::pan:
      return "pan";
    case Tool::select:
      return "select";
    case Tool::line:
      return "line";
    case Tool::freehand:
      return "freehand";
    case Tool::label:
      return "label";
    case Tool::crosshair:
      return "crosshair";
  }
  return "?";
}

// So that a failed comparison of tools names them.
inline void PrintTo(Tool t, std::ostream* os) { *os << toolName(t); }

}  // namespace cartovane

namespace cartovane::testing {

// The palette's tool row, in the order of its buttons.
inline constexpr Tool kTools[] = {Tool::pointer, Tool::pan,   Tool::select,   Tool::line,
                                  Tool::freehand, Tool::label, Tool::crosshair};

inline constexpr Modifiers kShift{true, false, false};
inline constexpr Modifiers kCtrl{false, true, false};
inline constexpr Modifiers kShiftCtrl{true, true, false};
inline constexpr Modifiers kShiftAlt{true, false, true};

// An editor after start-up with a known view (scale 1, origin at the top-left corner,
// Z level 0) and helpers that place records and turn map positions into the surface
// positions the mouse handlers receive.
class ToolsTest : public ::testing::Test {
 protected:
  ToolsTest() { setView(1.0f, 0, 0); }

  void setView(float scale, float offsetX, float offsetY) {
    ed.view.currentScale = scale;
    ed.view.offsetX = offsetX;
    ed.view.offsetY = offsetY;
  }

  // The surface position where the map point (x, y) is drawn.
  SurfacePoint at(float x, float y) const {
    return {x * ed.view.currentScale + ed.view.offsetX, y * ed.view.currentScale + ed.view.offsetY};
  }

  // Records placed as a file would hold them, without a step of the history. The index
  // of the new record.
  std::size_t addLine(float x1, float y1, float x2, float y2, std::int16_t layer = 0, float z1 = 0,
                      float z2 = 0, bool selected = false) {
    MapLine l;
    l.start = {x1, y1, z1};
    l.end = {x2, y2, z2};
    l.layer = layer;
    UnobservedChanges fixture(ed.doc);
    ed.doc.addLine(l);
    ed.doc.setLineSelected(ed.doc.lines().size() - 1, selected);
    return ed.doc.lines().size() - 1;
  }

  std::size_t addLabel(float x, float y, float z = 0, std::int16_t layer = 0,
                       std::string text = "Gate", bool selected = false) {
    MapLabel p;
    p.position = {x, y, z};
    p.layer = layer;
    p.size = 1;
    p.text = std::move(text);
    UnobservedChanges fixture(ed.doc);
    ed.doc.addLabel(p);
    ed.doc.setLabelSelected(ed.doc.labels().size() - 1, selected);
    return ed.doc.labels().size() - 1;
  }

  // No records left, again without a step of the history.
  void clearRecords() {
    UnobservedChanges fixture(ed.doc);
    ed.doc.clearDocument();
  }

  void choose(Tool tool) { chooseTool(ed, ed, ed, ed, ed, ed.controls, tool); }
  void down(MouseButton button, SurfacePoint p, Modifiers mods = {}) { mapPress(ed, button, mods, p); }
  void move(MouseButton held, SurfacePoint p, Modifiers mods = {}) { mapMove(ed, held, mods, p); }
  void up(MouseButton button, SurfacePoint p, Modifiers mods = {}) { mapRelease(ed, button, mods, p); }
  void key(Key k, Modifiers mods = {}) { mapKeyDown(ed, k, mods); }
  void keyUp(Key k, Modifiers mods = {}) { mapKeyUp(ed, k, mods); }

  // The press selection and the box selection on the editor's own document and view.
  bool hitAt(SurfacePoint p, bool toggle, float z = 0) {
    return hitTestSelect(ed.doc, ed.view, ed.render, p, z, toggle);
  }
  void selectInTheBox() { selectInBox(ed.doc, ed.view, ed.render, ed.controls.selectBox); }

  int shows() const { return static_cast<int>(f.surface.ofKind(SurfaceCall::Show).size()); }

  // The last thing drawn before the surface was shown, when the last call is a Show: where
  // the overlays of a frame go.
  std::optional<SurfaceCall> lastDrawingBeforeShow() const {
    const auto& calls = f.surface.calls;
    if (calls.size() < 2 || calls.back().kind != SurfaceCall::Show) return std::nullopt;
    return calls[calls.size() - 2];
  }

  EditorFixture f;
  Editor& ed = f.ed;
};

}  // namespace cartovane::testing
