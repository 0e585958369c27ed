#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "editor/editor.h"
#include "support/fakes.h"
#include "tools/dispatch.h"
#include "tools/input_codes.h"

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
    ed.view.projectAll(ed.doc);
  }

  // The surface position where the map point (x, y) is drawn.
  SurfacePoint at(float x, float y) const {
    return {x * ed.view.currentScale + ed.view.offsetX, y * ed.view.currentScale + ed.view.offsetY};
  }

  MapLine& addLine(float x1, float y1, float x2, float y2, std::int16_t layer = 0, float z1 = 0,
                   float z2 = 0) {
    MapLine l;
    l.start = {x1, y1, z1};
    l.end = {x2, y2, z2};
    l.layer = layer;
    ed.view.projectVertex(l.start);
    ed.view.projectVertex(l.end);
    ed.doc.lines.push_back(l);
    return ed.doc.lines.back();
  }

  MapLabel& addLabel(float x, float y, float z = 0, std::int16_t layer = 0,
                     std::string text = "Gate") {
    MapLabel p;
    p.position = {x, y, z};
    p.layer = layer;
    p.size = 1;
    p.text = std::move(text);
    ed.view.projectVertex(p.position);
    ed.doc.labels.push_back(p);
    return ed.doc.labels.back();
  }

  void down(int button, SurfacePoint p, int shift = 0) { map_MouseDown(ed, button, shift, p.x, p.y); }
  void move(int button, SurfacePoint p, int shift = 0) { map_MouseMove(ed, button, shift, p.x, p.y); }
  void up(int button, SurfacePoint p, int shift = 0) { map_MouseUp(ed, button, shift, p.x, p.y); }
  void key(int keyCode, int shift = 0) { map_KeyDown(ed, keyCode, shift); }

  int shows() const { return static_cast<int>(f.surface.ofKind(SurfaceCall::Show).size()); }

  EditorFixture f;
  Editor& ed = f.ed;
};

}  // namespace cartovane::testing
