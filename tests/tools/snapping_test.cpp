// Snapping of the drawing tools to drawn end points: which end a press takes (the table),
// what the segments then hold, and the marker that shows the end while the mouse is near.

#include "interaction/snapping.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "editor/edit_menu.h"
#include "tools_fixture.h"

namespace cartovane::testing {
namespace {

constexpr float kPixel = 15;  // twips
constexpr Rgb kMarkerColour{255, 0, 255};

void expectVertex(const MapVertex& v, const MapVertex& want) {
  EXPECT_FLOAT_EQ(v.x, want.x);
  EXPECT_FLOAT_EQ(v.y, want.y);
  EXPECT_FLOAT_EQ(v.z, want.z);
}

class SnappingTest : public ToolsTest {
 protected:
  SnappingTest() { choose(Tool::line); }

  void click(SurfacePoint p) {
    down(MouseButton::left, p);
    up(MouseButton::left, p);
  }
  // `dx`, `dy` pixels away from where the map point (x, y) is drawn.
  SurfacePoint near(float x, float y, float dx, float dy) const {
    const SurfacePoint p = at(x, y);
    return {p.x + dx * kPixel, p.y + dy * kPixel};
  }
  // The map point a press at p takes when nothing snaps: under it, at the current Z.
  MapVertex under(SurfacePoint p) const {
    MapVertex v = ed.view.screenToWorld(p);
    v.z = ed.view.currentZ;
    return v;
  }

  // The marker's square as the last frame drew it: its four sides in the marker colour.
  std::vector<SurfaceCall> markerSides() const {
    std::vector<SurfaceCall> sides;
    for (const SurfaceCall& c : f.surface.ofKind(SurfaceCall::Line))
      if (c.pen == kMarkerColour) sides.push_back(c);
    return sides;
  }
};

// Where the first press of a chain starts it, for an end point at (1000, 2000, 37.5) of a
// line on the base layer and a press some pixels away from it.
TEST_F(SnappingTest, APressTakesAnEndPointWithinEightPixelsOfAVisibleLine) {
  const MapVertex wallEnd{1000, 2000, 37.5f};
  const struct Case {
    const char* name;
    float scale;
    float dx, dy;  // pixels from the end point
    std::function<void(Editor&)> setUp;
    bool snaps;
  } cases[] = {
      {"on_it", 1, 0, 0, nullptr, true},
      {"7.9_pixels_at_scale_1", 1, 7.9f, 0, nullptr, true},
      {"8_pixels_at_scale_1", 1, 0, -8, nullptr, true},
      {"8.1_pixels_at_scale_1", 1, 8.1f, 0, nullptr, false},
      {"7.9_pixels_at_scale_0.05", 0.05f, 0, 7.9f, nullptr, true},
      {"8.1_pixels_at_scale_0.05", 0.05f, 0, -8.1f, nullptr, false},
      {"7.9_pixels_at_scale_4", 4, -7.9f, 0, nullptr, true},
      {"8.1_pixels_at_scale_4", 4, -8.1f, 0, nullptr, false},
      // Each axis within 8 pixels, but 8.49 pixels away in the plane.
      {"6_and_6_pixels", 1, 6, 6, nullptr, false},
      {"5_and_6_pixels", 1, 5, 6, nullptr, true},
      {"layer_hidden", 1, 2, 0, [](Editor& e) { e.render.layerVisible[0] = false; }, false},
      {"lines_hidden", 1, 2, 0, [](Editor& e) { e.render.showLines = false; }, false},
      {"labels_hidden_only", 1, 2, 0, [](Editor& e) { e.render.showLabels = false; }, true},
      {"height_filter_leaves_the_line_out", 1, 2, 0,
       [](Editor& e) {
         e.render.heightFilterOn = true;
         e.view.currentZ = 200;  // the line's first end is at 10, 190 below
       },
       false},
      {"height_filter_keeps_the_line", 1, 2, 0,
       [](Editor& e) {
         e.render.heightFilterOn = true;
         e.view.currentZ = 100;  // the first end at 10 is 90 below, within 100
       },
       true},
      {"height_filter_keeps_a_line_at_the_edge_of_the_range", 1, 2, 0,
       [](Editor& e) {
         e.render.heightFilterOn = true;
         e.view.currentZ = 110;  // the first end at 10 is exactly 100 below: drawn
       },
       true},
      {"height_filter_keeps_a_line_at_the_upper_edge", 1, 2, 0,
       [](Editor& e) {
         e.render.heightFilterOn = true;
         e.view.currentZ = -90;  // the first end at 10 is exactly 100 above
       },
       true},
      {"height_window_far_but_filter_off", 1, 2, 0, [](Editor& e) { e.view.currentZ = 5000; }, true},
      {"snapping_off", 1, 0, 0, [](Editor& e) { e.pointer.snapToEndPoints = false; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearRecords();
    key(Key::escape);
    ed.render = RenderOptions{};
    ed.pointer.snapToEndPoints = true;
    ed.view.currentZ = 0;
    setView(c.scale, 3000, 2000);
    // Long enough that its other end lies far beyond 8 pixels at every scale here.
    addLine(-20000, 30000, wallEnd.x, wallEnd.y, 0, 10, wallEnd.z);
    if (c.setUp) c.setUp(ed);

    const SurfacePoint press = near(wallEnd.x, wallEnd.y, c.dx, c.dy);
    click(press);
    const SurfacePoint far = near(wallEnd.x, wallEnd.y, 300, 300);
    click(far);
    ASSERT_EQ(ed.doc.lineCount(), 2);
    const MapLine& drawn = ed.doc.lines()[1];
    if (c.snaps) {
      expectVertex(drawn.start, wallEnd);
    } else {
      expectVertex(drawn.start, under(press));
      EXPECT_TRUE(drawn.start.x != wallEnd.x || drawn.start.y != wallEnd.y || drawn.start.z != wallEnd.z);
    }
    expectVertex(drawn.end, under(far));
  }
}

TEST_F(SnappingTest, TheNearestOfTwoEndPointsWinsWhicheverComesFirst) {
  for (bool nearerFirst : {true, false}) {
    SCOPED_TRACE(nearerFirst ? "nearer line first" : "nearer line last");
    clearRecords();
    key(Key::escape);
    // Two ends 6 pixels apart at scale 1 (90 map units); the press is 2 pixels from one.
    const MapVertex nearer{500, 500, 1}, farther{590, 500, 2};
    if (nearerFirst) addLine(0, 0, nearer.x, nearer.y, 0, 0, nearer.z);
    addLine(farther.x, farther.y, 900, 900, 0, farther.z, 0);
    if (!nearerFirst) addLine(0, 0, nearer.x, nearer.y, 0, 0, nearer.z);
    const auto target = nearestEndPoint(ed.doc, ed.view, ed.render, near(nearer.x, nearer.y, 2, 0));
    ASSERT_TRUE(target);
    expectVertex(target->end, nearer);
    EXPECT_EQ(target->at, at(nearer.x, nearer.y));
    const auto other = nearestEndPoint(ed.doc, ed.view, ed.render, near(farther.x, farther.y, -2, 0));
    ASSERT_TRUE(other);
    expectVertex(other->end, farther);
  }
}

TEST_F(SnappingTest, OfTwoEndPointsAsNearTheFirstLinesWins) {
  addLine(0, 0, 500, 500, 0, 0, 7);
  addLine(500, 500, 900, 0, 0, -7, 0);
  const auto target = nearestEndPoint(ed.doc, ed.view, ed.render, near(500, 500, 3, 0));
  ASSERT_TRUE(target);
  EXPECT_FLOAT_EQ(target->end.z, 7);
}

TEST_F(SnappingTest, OnlyTheFirstLinesCountWhenAskedSo) {
  addLine(0, 0, 500, 500);
  addLine(505, 500, 900, 0);
  ASSERT_TRUE(nearestEndPoint(ed.doc, ed.view, ed.render, near(505, 500, 0, 0)));
  const auto target = nearestEndPoint(ed.doc, ed.view, ed.render, near(505, 500, 0, 0), 1);
  ASSERT_TRUE(target);
  EXPECT_FLOAT_EQ(target->end.x, 500) << "the second line is left out";
}

// A wall traced on from both its ends: each snapped end holds the wall's own point and
// height, each free press the point under it at the current Z, and the chain has no gap.
TEST_F(SnappingTest, AChainFromTheEndOfAWallContinuesItExactly) {
  setView(0.37f, 4000, 3000);
  ed.view.currentZ = 25;
  addLine(-360.25f, 118.5f, 733.125f, -95.75f, 0, -362.5f, -358.0f);
  const MapVertex wallStart{-360.25f, 118.5f, -362.5f}, wallEnd{733.125f, -95.75f, -358.0f};

  click(near(wallEnd.x, wallEnd.y, 3, -4));
  const SurfacePoint free = near(wallEnd.x, wallEnd.y, 100, 80);
  click(free);
  click(near(wallStart.x, wallStart.y, -5, 2));
  ASSERT_EQ(ed.doc.lineCount(), 3);
  const MapLine& first = ed.doc.lines()[1];
  const MapLine& second = ed.doc.lines()[2];
  expectVertex(first.start, wallEnd);
  expectVertex(first.end, under(free));
  expectVertex(second.start, under(free));
  expectVertex(second.end, wallStart);
  EXPECT_EQ(ed.tools.line().chainPoint(ed.view), at(wallStart.x, wallStart.y)) << "the chain goes on from the end taken";

  // The chain's own end point is an end point too: pressing on it again draws nothing,
  // the next free press goes on from it.
  click(near(wallStart.x, wallStart.y, 1, 1));
  EXPECT_EQ(ed.doc.lineCount(), 3);
  const SurfacePoint next = near(wallStart.x, wallStart.y, -100, 0);
  click(next);
  ASSERT_EQ(ed.doc.lineCount(), 4);
  expectVertex(ed.doc.lines()[3].start, wallStart);
  expectVertex(ed.doc.lines()[3].end, under(next));

  // Each segment is one step, snapped or not.
  undo(ed);
  undo(ed);
  EXPECT_EQ(ed.doc.lineCount(), 2);
}

TEST_F(SnappingTest, TheBandRunsToTheEndPointThePressWouldTake) {
  addLine(0, 0, 1000, 1000);
  click(near(0, 0, 0, 0));
  move(MouseButton::none, near(1000, 1000, 4, 3));
  const auto band = ed.tools.overlays().rubberBand;
  ASSERT_TRUE(band);
  EXPECT_EQ(band->drawnFrom(ed.view), at(0, 0));
  EXPECT_EQ(band->to, at(1000, 1000));
  move(MouseButton::none, near(1000, 1000, 40, 30));
  EXPECT_EQ(ed.tools.overlays().rubberBand->to, near(1000, 1000, 40, 30));
}

TEST_F(SnappingTest, TheMarkerShowsTheEndPointWhileTheMouseIsNearOne) {
  setView(2, 500, 400);
  addLine(100, 200, 400, -50);
  const SurfacePoint end = at(400, -50);
  f.surface.reset();
  move(MouseButton::none, near(400, -50, 5, -5));
  EXPECT_EQ(shows(), 1) << "the marker reaches the screen at once";
  ASSERT_TRUE(ed.tools.overlays().snapMarker);
  EXPECT_FLOAT_EQ(ed.tools.overlays().snapMarker->x, 400);
  EXPECT_FLOAT_EQ(ed.tools.overlays().snapMarker->y, -50);
  // A square of 8 pixels around the end, over the records.
  const auto sides = markerSides();
  ASSERT_EQ(sides.size(), 4u);
  for (const SurfaceCall& s : sides) {
    for (float x : {s.x1, s.x2}) EXPECT_FLOAT_EQ(std::fabs(x - end.x), 4 * kPixel);
    for (float y : {s.y1, s.y2}) EXPECT_FLOAT_EQ(std::fabs(y - end.y), 4 * kPixel);
  }
  const std::optional<SurfaceCall> last = lastDrawingBeforeShow();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->pen, kMarkerColour) << "drawn after the records";

  // Away from every end point: no marker.
  f.surface.reset();
  move(MouseButton::none, near(400, -50, 9, 0));
  EXPECT_FALSE(ed.tools.overlays().snapMarker);
  EXPECT_EQ(shows(), 1) << "the marker leaves the screen at once";
  EXPECT_TRUE(markerSides().empty());

  // The marker stays on its end while the view moves under it.
  move(MouseButton::none, near(100, 200, 1, 1));
  f.surface.reset();
  key(Key::right, kShift);
  ASSERT_TRUE(ed.tools.overlays().snapMarker);
  const auto moved = markerSides();
  ASSERT_EQ(moved.size(), 4u);
  EXPECT_FLOAT_EQ(std::min(moved[0].x1, moved[0].x2), at(100, 200).x - 4 * kPixel);

  // A right drag pans: the marker goes until the mouse hovers near an end again.
  down(MouseButton::right, near(100, 200, 1, 1));
  move(MouseButton::right, near(100, 200, 40, 1));
  EXPECT_FALSE(ed.tools.overlays().snapMarker);
  up(MouseButton::right, near(100, 200, 40, 1));
}

TEST_F(SnappingTest, OnlyTheDrawingToolsShowTheMarker) {
  addLine(100, 100, 600, 100);
  for (Tool t : kTools) {
    SCOPED_TRACE(toolName(t));
    choose(t);
    move(MouseButton::none, near(600, 100, 2, 2));
    const bool drawing = t == Tool::line || t == Tool::freehand;
    EXPECT_EQ(ed.tools.overlays().snapMarker.has_value(), drawing);
  }
  choose(Tool::line);
  move(MouseButton::none, near(600, 100, 2, 2));
  choose(Tool::pointer);
  EXPECT_FALSE(ed.tools.overlays().snapMarker) << "another tool takes the marker down";
}

TEST_F(SnappingTest, TurningSnappingOffTakesTheMarkerDownAndPressesTakeThePointUnderThem) {
  addLine(100, 100, 600, 100, 0, 0, 44);
  move(MouseButton::none, near(600, 100, 2, 2));
  ASSERT_TRUE(ed.tools.overlays().snapMarker);
  f.surface.reset();
  toggleSnapToEndPoints(ed);
  EXPECT_FALSE(ed.pointer.snapToEndPoints);
  EXPECT_FALSE(ed.tools.overlays().snapMarker);
  EXPECT_EQ(shows(), 1);
  EXPECT_TRUE(markerSides().empty());
  move(MouseButton::none, near(600, 100, 2, 3));
  EXPECT_FALSE(ed.tools.overlays().snapMarker);
  const SurfacePoint press = near(600, 100, 2, 3);
  click(press);
  click(near(600, 100, 100, 100));
  ASSERT_EQ(ed.doc.lineCount(), 2);
  expectVertex(ed.doc.lines()[1].start, under(press));

  toggleSnapToEndPoints(ed);
  EXPECT_TRUE(ed.pointer.snapToEndPoints);
  move(MouseButton::none, near(600, 100, 2, 2));
  EXPECT_TRUE(ed.tools.overlays().snapMarker);
}

class FreehandSnappingTest : public SnappingTest {
 protected:
  FreehandSnappingTest() { choose(Tool::freehand); }
};

// A stroke from one wall's end to another's: it starts exactly at the first (the press is
// part of the stroke then) and the release adds the last stretch to the second, all one step.
TEST_F(FreehandSnappingTest, AStrokeRunsFromEndPointToEndPoint) {
  ed.view.currentZ = 3;
  const MapVertex from{200, 200, -40}, to{500, 260, 80};
  addLine(0, 0, from.x, from.y, 0, 0, from.z);
  addLine(to.x, to.y, 900, 900, 0, to.z, 0);

  down(MouseButton::left, near(from.x, from.y, 2, 1));
  for (float x = 240; x <= 480; x += 40) move(MouseButton::left, at(x, 230));
  // Released 4 pixels from the end; the stroke's own last sample is nearer still.
  move(MouseButton::left, near(to.x, to.y, -4, 0));
  up(MouseButton::left, near(to.x, to.y, -4, 0));

  const int drawn = ed.doc.lineCount() - 2;
  ASSERT_GE(drawn, 3);
  expectVertex(ed.doc.lines()[2].start, from);
  expectVertex(ed.doc.lines()[2].end, {240, 230, 3});
  for (int i = 3; i < ed.doc.lineCount(); ++i) {
    SCOPED_TRACE(i);
    expectVertex(ed.doc.lines()[i].start, ed.doc.lines()[i - 1].end);
  }
  expectVertex(ed.doc.lines().back().end, to);
  EXPECT_FALSE(ed.tools.freehand().sampled());
  undo(ed);
  EXPECT_EQ(ed.doc.lineCount(), 2) << "the whole stroke, its last stretch too, is one step";
}

TEST_F(FreehandSnappingTest, APressOrReleaseAwayFromEveryEndPointAddsNothingOfItsOwn) {
  addLine(0, 0, 200, 200);
  // Pressed 9 pixels from the end: the stroke starts at the first move, as ever.
  down(MouseButton::left, near(200, 200, 9, 0));
  move(MouseButton::left, at(300, 300));
  move(MouseButton::left, at(400, 300));
  up(MouseButton::left, at(420, 300));
  ASSERT_EQ(ed.doc.lineCount(), 2);
  expectVertex(ed.doc.lines()[1].start, {300, 300, 0});
  expectVertex(ed.doc.lines()[1].end, {400, 300, 0});
}

TEST_F(FreehandSnappingTest, AReleaseOnTheEndTheStrokeStartedFromAddsNoLineOfNoLength) {
  addLine(0, 0, 200, 200);
  // One pixel is 15 map units here, too short for a sample.
  down(MouseButton::left, near(200, 200, 1, 0));
  move(MouseButton::left, near(200, 200, 1, 1));
  up(MouseButton::left, near(200, 200, 1, 1));
  EXPECT_EQ(ed.doc.lineCount(), 1);
}

TEST_F(FreehandSnappingTest, WithSnappingOffThePressAndTheReleaseTakeNothing) {
  addLine(0, 0, 200, 200);
  addLine(400, 200, 900, 900);
  toggleSnapToEndPoints(ed);
  down(MouseButton::left, near(200, 200, 1, 0));
  move(MouseButton::left, at(250, 200));
  move(MouseButton::left, at(300, 200));
  move(MouseButton::left, near(400, 200, -1, 0));
  up(MouseButton::left, near(400, 200, -1, 0));
  ASSERT_EQ(ed.doc.lineCount(), 4);
  expectVertex(ed.doc.lines()[2].start, {250, 200, 0});
  expectVertex(ed.doc.lines()[3].end, under(near(400, 200, -1, 0)));
}

TEST_F(FreehandSnappingTest, TheMarkerFollowsHoverAndDrag) {
  addLine(0, 0, 200, 200);
  move(MouseButton::none, near(200, 200, 3, 3));
  ASSERT_TRUE(ed.tools.overlays().snapMarker);
  down(MouseButton::left, at(600, 600));
  move(MouseButton::left, at(700, 600));
  EXPECT_FALSE(ed.tools.overlays().snapMarker);
  move(MouseButton::left, near(200, 200, 0, 5));
  ASSERT_TRUE(ed.tools.overlays().snapMarker) << "where the release would end the stroke";
  EXPECT_FLOAT_EQ(ed.tools.overlays().snapMarker->x, 200);
}

}  // namespace
}  // namespace cartovane::testing
