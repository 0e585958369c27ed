#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "editor/editor.h"
#include "editor/map_input.h"
#include "interaction/input.h"
#include "support/fakes.h"

namespace cartovane::testing {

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
    l.selected = selected;
    UnobservedChanges fixture(ed.doc);
    ed.doc.addLine(l);
    return ed.doc.lines().size() - 1;
  }

  std::size_t addLabel(float x, float y, float z = 0, std::int16_t layer = 0,
                       std::string text = "Gate", bool selected = false) {
    MapLabel p;
    p.position = {x, y, z};
    p.layer = layer;
    p.size = 1;
    p.text = std::move(text);
    p.selected = selected;
    UnobservedChanges fixture(ed.doc);
    ed.doc.addLabel(p);
    return ed.doc.labels().size() - 1;
  }

  static Modifiers shifted(bool shift) { return {shift, false, false}; }
  void down(MouseButton button, SurfacePoint p, Modifiers mods = {}) { mapPress(ed, button, mods, p); }
  void move(MouseButton held, SurfacePoint p, Modifiers mods = {}) { mapMove(ed, held, mods, p); }
  void up(MouseButton button, SurfacePoint p, Modifiers mods = {}) { mapRelease(ed, button, mods, p); }
  void key(Key k, Modifiers mods = {}) { mapKeyDown(ed, k, mods); }

  int shows() const { return static_cast<int>(f.surface.ofKind(SurfaceCall::Show).size()); }

  EditorFixture f;
  Editor& ed = f.ed;
};

}  // namespace cartovane::testing
