/*
 * Draws with the line and freehand tools through the editor's mouse and key handling, then checks
 * the lines stored and the calls made on the surface. With the line tool, the first press opens a
 * chain and each later press stores a segment from the chain's last point, with a rubber band
 * following the mouse in between. The freehand tool stores a segment during a left drag once the
 * mouse is far enough from the last sample. Both take level, colour and layer from the editor's
 * current state, so tests set these before the press or move that stores the line.
 */
#include "interaction/line_tool.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "document/field_text.h"
#include "document/number_text.h"
#include "editor/layers.h"
#include "editor/navigation_commands.h"
#include "tools_fixture.h"
#include "render/renderer.h"

namespace cartovane::testing {
namespace {

// What a coordinate becomes once written to a row and read back.
float throughRowText(float v) { return parseNumberField(numberText(v)).value(); }

// Compares to within float rounding. A failure is reported at these lines, not at the caller's, so
// callers in loops add a SCOPED_TRACE to tell which pass it was.
void expectVertex(const MapVertex& v, float x, float y, float z) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
}

class DrawingTest : public ToolsTest {
 protected:
  DrawingTest() { choose(Tool::line); }
  // The point is taken at the press. The release follows so that the next move with no button is a
  // hover, which is what draws the rubber band.
  void click(SurfacePoint p) {
    down(MouseButton::left, p);
    up(MouseButton::left, p);
  }
};

TEST_F(DrawingTest, ThreePressesMakeAChainOfTwoLines) {
  ed.view.currentZ = 25;
  setActiveLayer(ed, ed, ed, ed, ed.controls, 2);  // as the layer panel does: the active layer is shown
  ed.palette.activeColor = {10, 20, 30};
  click(at(100, 200));
  // One press only fixes where the chain starts; there is no segment to store yet.
  EXPECT_EQ(ed.doc.lineCount(), 0);
  click(at(300, 250));
  // Changed between the second and third press, so the first line must keep the old colour and
  // only the second take the new one.
  ed.palette.activeColor = {40, 50, 60};
  f.surface.reset();
  click(at(-40, 500));

  ASSERT_EQ(ed.doc.lineCount(), 2);
  const MapLine& first = ed.doc.lines()[0];
  const MapLine& second = ed.doc.lines()[1];
  expectVertex(first.start, 100, 200, 25);
  expectVertex(first.end, 300, 250, 25);
  expectVertex(second.start, 300, 250, 25);
  expectVertex(second.end, -40, 500, 25);
  EXPECT_EQ(first.colour(), (Rgb{10, 20, 30}));
  EXPECT_EQ(second.colour(), (Rgb{40, 50, 60})) << "the colour at the press that ends it";
  EXPECT_EQ(first.layer, 2);
  EXPECT_EQ(second.layer, 2);
  EXPECT_FALSE(ed.doc.lineSelected(0));
  // The press that draws a segment shows it at once, where the view puts its ends.
  const auto drawn = f.surface.ofKind(SurfaceCall::Line);
  // The ends can be compared exactly, since both sides come from the same toSurface conversion of
  // the stored record.
  const SurfacePoint from = ed.view.toSurface(second.start), to = ed.view.toSurface(second.end);
  EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const SurfaceCall& c) {
    return c.x1 == from.x && c.y1 == from.y && c.x2 == to.x && c.y2 == to.y;
  })) << "the new segment is on screen";
  EXPECT_TRUE(ed.tools.line().chainOpen());
}

TEST_F(DrawingTest, EscapeBetweenPressesAddsNothing) {
  click(at(100, 100));
  key(Key::escape);
  click(at(200, 200));
  EXPECT_EQ(ed.doc.lineCount(), 0);
  EXPECT_TRUE(ed.tools.line().chainOpen());
  // The press after Escape is the start of a new chain. Had the old one survived, that press would
  // have stored a line from 100, 100 to 200, 200.
  EXPECT_FLOAT_EQ(ed.tools.line().chainPoint(ed.view).x, 200);
  click(at(300, 300));
  ASSERT_EQ(ed.doc.lineCount(), 1);
  expectVertex(ed.doc.lines()[0].start, 200, 200, 0);
}

// The next press after any of these starts a new chain where it lands: a segment must
// neither join two tools' work nor two layers.
TEST_F(DrawingTest, ChainEndsWhenTheToolOrTheLayersChange) {
  // What happens between two presses, and whether it must end the chain. The steps are plain
  // function pointers, so the lambdas capture nothing and get the editor as their argument.
  struct Case {
    const char* name;
    void (*between)(Editor&);
    bool ends;
  };
  // The last case is the counterpart: choosing the layer that is already active changes nothing,
  // so the chain goes on. It asks the document for that layer, because an earlier case has
  // switched it.
  const Case cases[] = {
      {"another_tool_and_a_press_with_it",
       [](Editor& e) {
         chooseTool(e, e, e, e, e, e.controls, Tool::pointer);
         mapPress(e, MouseButton::left, {}, {700, 700});
         mapRelease(e, MouseButton::left, {}, {700, 700});
         chooseTool(e, e, e, e, e, e.controls, Tool::line);
       },
       true},
      {"another_active_layer", [](Editor& e) { setActiveLayer(e, e, e, e, e.controls, 1); }, true},
      {"close_all_layers", [](Editor& e) { closeAllLayers(e); }, true},
      {"the_active_layer_again", [](Editor& e) { setActiveLayer(e, e, e, e, e.controls, e.doc.activeLayer()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearRecords();
    // Each pass ends with a chain still open. Without Escape the first click would add a segment
    // from the previous case's last point.
    key(Key::escape);
    click(at(100, 100));
    c.between(ed);
    click(at(150, 400));
    if (c.ends) {
      EXPECT_EQ(ed.doc.lineCount(), 0);
      EXPECT_TRUE(ed.tools.line().chainOpen());
      EXPECT_EQ(ed.tools.line().chainPoint(ed.view), at(150, 400)) << "a new chain starts at the press";
      click(at(300, 300));
      ASSERT_EQ(ed.doc.lineCount(), 1);
      expectVertex(ed.doc.lines()[0].start, 150, 400, 0);
      expectVertex(ed.doc.lines()[0].end, 300, 300, 0);
    } else {
      // The chain survived, so the second click closes a segment that begins at the first click.
      ASSERT_EQ(ed.doc.lineCount(), 1);
      expectVertex(ed.doc.lines()[0].start, 100, 100, 0);
      expectVertex(ed.doc.lines()[0].end, 150, 400, 0);
    }
  }
}

// The chain's last point is a point of the map: whatever moves the view between two
// presses, the next segment starts where the first press was on the map, and the band runs
// from where the view draws that point now.
TEST_F(DrawingTest, AChainGoesOnFromItsMapPointWhenTheViewMovesBetweenPresses) {
  struct Case {
    const char* name;
    void (*between)(Editor&);
  };
  const Case cases[] = {
      {"right drag",
       [](Editor& e) {
         mapPress(e, MouseButton::right, {}, {0, 0});
         mapMove(e, MouseButton::right, {}, {900, -300});
         mapRelease(e, MouseButton::right, {}, {900, -300});
       }},
      {"arrow key", [](Editor& e) { mapKeyDown(e, Key::right, kShift); }},
      {"plus key", [](Editor& e) { mapKeyDown(e, Key::plus, kShift); }},
      {"wheel", [](Editor& e) { wheelTurned(e, 120); }},
      {"pan and zoom",
       [](Editor& e) {
         mapPress(e, MouseButton::right, {}, {0, 0});
         mapMove(e, MouseButton::right, {}, {500, -200});
         mapRelease(e, MouseButton::right, {}, {500, -200});
         mapKeyDown(e, Key::plus, kShift);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearRecords();
    // Ends the chain left open by the previous case's last click; setView then undoes that case's
    // change of view.
    key(Key::escape);
    setView(1, 0, 0);
    ed.pointer.mousePoint = {1500, 1200};
    click({1000, 1000});
    c.between(ed);
    ASSERT_NE(ed.view, (View{})) << "the view moved";
    // Where the chain's map point is drawn now. After the right drag by 900, -300 that is 1900,
    // 700, although the press was at 1000, 1000.
    const SurfacePoint startNow = ed.view.toSurface({1000, 1000, 0});
    // Guards the case itself: if the point were still drawn at the old place, the checks below
    // could not tell a map point from a remembered surface point.
    ASSERT_NE(startNow, (SurfacePoint{1000, 1000}));

    f.surface.reset();
    move(MouseButton::none, {2000, 1000});
    const auto band = ed.tools.overlays().rubberBand;
    ASSERT_TRUE(band);
    EXPECT_EQ(band->drawnFrom(ed.view), startNow);
    const std::optional<SurfaceCall> drawn = lastDrawingBeforeShow();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->kind, SurfaceCall::Line);
    EXPECT_FLOAT_EQ(drawn->x1, startNow.x);
    EXPECT_FLOAT_EQ(drawn->y1, startNow.y);
    EXPECT_FLOAT_EQ(drawn->x2, 2000);

    click({2000, 1000});
    ASSERT_EQ(ed.doc.lineCount(), 1);
    // The stored start is still the map position of the first press, whatever the view did since.
    expectVertex(ed.doc.lines()[0].start, 1000, 1000, 0);
    // The end is taken through the moved view, where its coordinates need not be round, so the
    // expected values go through the row text as the stored ones do.
    const MapVertex end = ed.view.screenToWorld(2000, 1000);
    EXPECT_FLOAT_EQ(ed.doc.lines()[0].end.x, throughRowText(end.x));
    EXPECT_FLOAT_EQ(ed.doc.lines()[0].end.y, throughRowText(end.y));
  }
}

TEST_F(DrawingTest, CoordinatesPassThroughTheirRowText) {
  // Scale 3 turns surface points into thirds, which no short decimal text can hold exactly.
  setView(3, 0, 0);
  click({100, 200});  // 33.33333..., 66.66666...
  // y becomes about 23333333, eight digits before the point, so rounding to seven significant
  // digits reaches even the whole units.
  click({1, 7e7f});
  ASSERT_EQ(ed.doc.lineCount(), 1);
  const MapLine& l = ed.doc.lines()[0];
  EXPECT_EQ(l.start.x, throughRowText(100 / 3.0f));
  // Shows that the text really changes this value; otherwise the equal checks would also pass for
  // coordinates stored unrounded.
  EXPECT_NE(l.start.x, 100 / 3.0f) << "seven significant digits, not the full float";
  EXPECT_EQ(l.start.y, throughRowText(200 / 3.0f));
  EXPECT_EQ(l.end.x, throughRowText(1 / 3.0f));
  EXPECT_EQ(l.end.y, throughRowText(7e7f / 3.0f));
}

TEST_F(DrawingTest, RubberBandFollowsTheMouseBetweenPresses) {
  click({100, 200});
  f.surface.reset();
  move(MouseButton::none, {400, 500});

  const auto& calls = f.surface.calls;
  ASSERT_FALSE(calls.empty());
  // The move repaints the whole picture from a cleared surface, so the band's previous position
  // leaves no trace.
  EXPECT_EQ(calls.front().kind, SurfaceCall::Clear);
  const auto lines = f.surface.ofKind(SurfaceCall::Line);
  ASSERT_FALSE(lines.empty());
  EXPECT_FLOAT_EQ(lines.back().x1, 100);
  EXPECT_FLOAT_EQ(lines.back().y1, 200);
  EXPECT_FLOAT_EQ(lines.back().x2, 400);
  EXPECT_FLOAT_EQ(lines.back().y2, 500);
  EXPECT_EQ(calls.back().kind, SurfaceCall::Show) << "the band reaches the screen";
  const std::optional<SurfaceCall> band = lastDrawingBeforeShow();
  ASSERT_TRUE(band);
  EXPECT_EQ(band->kind, SurfaceCall::Line) << "the band is drawn over the whole picture";
  EXPECT_EQ(band->pen, kBlack);
  EXPECT_EQ(band->penWidth, ed.frames.surfacePenWidth);

  // Every frame of the loop paints the band again over the picture; the next move draws
  // it afresh.
  f.surface.reset();
  // A frame drawn without any mouse event must still include the band, at the ends the last move
  // gave it.
  drawFrame(ed, ed, ed, ed, ed.controls);
  EXPECT_EQ(f.surface.ofKind(SurfaceCall::Clear).size(), 1u);
  const std::optional<SurfaceCall> again = lastDrawingBeforeShow();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->kind, SurfaceCall::Line);
  EXPECT_FLOAT_EQ(again->x1, 100);
  EXPECT_FLOAT_EQ(again->x2, 400);
  move(MouseButton::none, {450, 520});
  ASSERT_FALSE(f.surface.ofKind(SurfaceCall::Line).empty());
  // Only the newest line call is read, since the frame drawn above is still in the record with its
  // band ending at 400.
  EXPECT_FLOAT_EQ(f.surface.ofKind(SurfaceCall::Line).back().x2, 450);
}

TEST_F(DrawingTest, EscapeTakesTheBandOffAtOnce) {
  click({100, 200});
  move(MouseButton::none, {400, 500});
  ASSERT_TRUE(ed.tools.overlays().rubberBand);
  f.surface.reset();
  key(Key::escape);
  EXPECT_FALSE(ed.tools.overlays().rubberBand);
  EXPECT_EQ(shows(), 1);
  // The document holds no lines here, so any line drawn would have to be the band.
  EXPECT_TRUE(f.surface.ofKind(SurfaceCall::Line).empty()) << "the frame after Escape has no band";
}

TEST_F(DrawingTest, KeysDuringAChainRedrawWithTheBandOnTop) {
  addLine(0, 0, 3000, 3000);  // a record under the band, drawn before it
  click({100, 200});
  move(MouseButton::none, {400, 500});
  // The view changes add up from key to key, so the band's start is worked out anew from the view
  // in each pass. Delete comes last because it removes the record under the band; the chain has to
  // outlive that too.
  for (Key k : {Key::left, Key::right, Key::up, Key::down, Key::plus, Key::minus, Key::ctrl, Key::z,
                Key::other, Key::del}) {
    SCOPED_TRACE(static_cast<int>(k));
    f.surface.reset();
    key(k);
    EXPECT_EQ(shows(), 1) << "the key redraws at once";
    const std::optional<SurfaceCall> band = lastDrawingBeforeShow();
    ASSERT_TRUE(band);
    EXPECT_EQ(band->kind, SurfaceCall::Line);
    // From the chain's map point where the view draws it now, to the mouse, which stayed.
    const SurfacePoint from = ed.view.toSurface({100, 200, 0});
    EXPECT_FLOAT_EQ(band->x1, from.x);
    EXPECT_FLOAT_EQ(band->y1, from.y);
    // No mouse event came with the key, so this end stays at its surface position while the other
    // end follows the map.
    EXPECT_FLOAT_EQ(band->x2, 400);
    EXPECT_FLOAT_EQ(band->y2, 500);
    EXPECT_EQ(band->pen, kBlack);
    EXPECT_TRUE(ed.tools.line().chainOpen());
  }
}

TEST_F(DrawingTest, NoRubberBandWithoutAChainOrWithAButtonHeld) {
  move(MouseButton::none, {400, 500});
  EXPECT_TRUE(f.surface.ofKind(SurfaceCall::Line).empty());
  EXPECT_FALSE(ed.tools.overlays().rubberBand);

  click({100, 200});
  f.surface.reset();
  // A chain is open now, so only the held button keeps the band away.
  move(MouseButton::left, {400, 500});
  move(MouseButton::right, {400, 500});
  EXPECT_TRUE(f.surface.ofKind(SurfaceCall::Line).empty());
  EXPECT_FALSE(ed.tools.overlays().rubberBand);
}

// Starts each test with the freehand tool chosen and no stroke under way.
class FreehandTest : public ToolsTest {
 protected:
  FreehandTest() { choose(Tool::freehand); }
};

TEST_F(FreehandTest, StrokeThatNeverGetsFarAddsNothing) {
  down(MouseButton::left, at(100, 100));
  // Distance counts from the last sample, here the first move at 200, 200, and not along the path:
  // these steps add up to more than 30 but never get 30 away. The press at 100, 100 is no sample,
  // or the first move, some 141 away, would have stored a line.
  for (float d : {0.0f, 10.0f, 29.0f, 20.0f, 29.9f}) move(MouseButton::left, at(200 + d, 200));
  up(MouseButton::left, at(229, 200));
  EXPECT_EQ(ed.doc.lineCount(), 0);
}

TEST_F(FreehandTest, StraightDragIsSampledEveryThirtyUnits) {
  ed.view.currentZ = -5;
  ed.palette.activeColor = {1, 2, 3};
  down(MouseButton::left, at(50, 300));  // the press is not part of the stroke
  // With steps of 7, four moves cover 28, which is too short, and the fifth makes 35. The moves
  // end at 394, only 14 past the sample at 380.
  for (float x = 100; x <= 400; x += 7) move(MouseButton::left, at(x, 300));
  up(MouseButton::left, at(400, 300));

  // Samples at 100, 135, 170, ... 380; the last stretch to 394 is dropped.
  ASSERT_EQ(ed.doc.lineCount(), 8);
  float expectedStart = 100;
  for (const MapLine& l : ed.doc.lines()) {
    expectVertex(l.start, expectedStart, 300, -5);
    expectVertex(l.end, expectedStart + 35, 300, -5);
    EXPECT_EQ(l.colour(), (Rgb{1, 2, 3}));
    expectedStart += 35;
  }
}

TEST_F(FreehandTest, DistanceIsMeasuredInPlanAtEveryScale) {
  // At scale 4 a short map distance is a long one on the surface: 30 map units are 120 there.
  // Measuring on the surface would store a line too early.
  setView(4, 100, 100);
  move(MouseButton::left, at(10, 10));
  move(MouseButton::left, at(27.9f, 33.9f));  // 29.94 away
  EXPECT_EQ(ed.doc.lineCount(), 0);
  // 18 across and 24 down is exactly 30, so the limit itself is enough for a segment.
  move(MouseButton::left, at(28, 34));  // 30 away
  ASSERT_EQ(ed.doc.lineCount(), 1);
  expectVertex(ed.doc.lines()[0].end, 28, 34, 0);
}

TEST_F(FreehandTest, ReleaseEndsTheStroke) {
  // A stroke can begin with a move alone; the first move with the left button is its first sample.
  move(MouseButton::left, at(100, 100));
  move(MouseButton::left, at(200, 100));
  up(MouseButton::left, at(200, 100));
  EXPECT_EQ(ed.tools.freehand().lastSample().x, 0);
  EXPECT_EQ(ed.tools.freehand().lastSample().y, 0);
  // A cleared sample reads 0, 0, which is also a real place on the map, so whether a stroke has
  // begun has to be asked of sampled().
  EXPECT_FALSE(ed.tools.freehand().sampled());
  move(MouseButton::left, at(200, 500));
  move(MouseButton::left, at(260, 500));
  ASSERT_EQ(ed.doc.lineCount(), 2);
  expectVertex(ed.doc.lines()[1].start, 200, 500, 0);  // not joined to the last stroke
}

TEST_F(FreehandTest, StrokeAcrossTheMapAxesHasNoGap) {
  // Samples land exactly on y = 0 and on x = 0 on the way.
  setView(1, 1000, 1000);
  // Neighbouring points are at least 40 apart, past the limit of 30, so each of the four steps
  // must store its own segment. A zero coordinate taken for "no sample yet" would drop one of
  // them.
  const SurfacePoint path[] = {at(-60, -60), at(-30, -30), at(0, 0), at(40, 0), at(0, 50)};
  for (SurfacePoint p : path) move(MouseButton::left, p);
  ASSERT_EQ(ed.doc.lineCount(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const MapVertex from = ed.view.screenToWorld(path[i]);
    const MapVertex to = ed.view.screenToWorld(path[i + 1]);
    expectVertex(ed.doc.lines()[i].start, from.x, from.y, 0);
    expectVertex(ed.doc.lines()[i].end, to.x, to.y, 0);
  }
}

TEST_F(FreehandTest, MovesWithoutTheLeftButtonDrawNothing) {
  for (MouseButton button : {MouseButton::none, MouseButton::right, MouseButton::several, MouseButton::middle}) {
    move(button, at(100, 100));
    // About 283 from the point before, far beyond the sampling distance, so only the button
    // decides that nothing is drawn.
    move(button, at(300, 300));
  }
  EXPECT_EQ(ed.doc.lineCount(), 0);
}

TEST_F(ToolsTest, AddSegmentUsesTheActiveLayerAndLevel) {
  // Set straight on the document, since addSegment is called here without a tool or a mouse event
  // before it.
  ed.doc.setActiveLayer(3);
  ed.view.currentZ = 12.5f;
  ed.palette.activeColor = {255, 128, 0};
  ToolContext ctx = toolContext(ed, ed, ed, ed, ed.controls);
  // The heights passed in, 99 and -99, are dropped: both ends get the current level, 12.5.
  addSegment(ctx, {1.5f, -2, 99}, {-3, 4.25f, -99});
  ASSERT_EQ(ed.doc.lineCount(), 1);
  const MapLine& l = ed.doc.lines()[0];
  expectVertex(l.start, 1.5f, -2, 12.5f);
  expectVertex(l.end, -3, 4.25f, 12.5f);
  EXPECT_EQ(l.colour(), (Rgb{255, 128, 0}));
  EXPECT_EQ(l.layer, 3);
}

}  // namespace
}  // namespace cartovane::testing
