/*
 * Tests the crosshair tool through simulated mouse events: a left press sets a mark, draws its
 * text and copies the location; later moves add the distance from it; a right press asks for a
 * location and pans the view until that location lies under the mark. Checks read the controls,
 * the fake dialogs and the recorded surface calls. Surface and map positions are tied by surface =
 * map * scale + offset, which setView fixes, and expected texts give map y before x, both negated.
 */
#include "interaction/crosshair_tool.h"

#include <optional>
#include <string>

#include "tools_fixture.h"
#include "render/renderer.h"

namespace cartovane::testing {
namespace {

// For x = 100 and y = -250.5 the text is y negated, then x negated: 250.5 , -100. Zero must print
// as 0, without a minus sign, and the z of 99 passed below must not show.
TEST(LocText, GameLocationIsYThenXWithSignsTurned) {
  struct Case {
    float x, y;
    const char* text;
  };
  const Case cases[] = {
      {100, -250.5f, "Loc: 250.5 , -100"},
      {0, 0, "Loc: 0 , 0"},
      {-3.25f, 7, "Loc: -7 , 3.25"},
      {1234.5f, 0.125f, "Loc: -0.125 , -1234.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(locText({c.x, c.y, 99}), c.text);
}

// The X and Y readouts keep the map's own signs, while locationText swaps and negates the two; Z
// comes from the view, as the mouse has none.
TEST_F(ToolsTest, EveryMoveUpdatesTheReadout) {
  ed.view.currentZ = 10;
  setView(2, 40, -80);
  move(MouseButton::none, at(100, -250.5f));
  EXPECT_EQ(ed.controls.readoutX, "100");
  EXPECT_EQ(ed.controls.readoutY, "-250.5");
  EXPECT_EQ(ed.controls.readoutZ, "10");
  EXPECT_EQ(ed.controls.locationText, "Loc: 250.5 , -100");

  move(MouseButton::several, at(-7, 3));
  EXPECT_EQ(ed.controls.readoutX, "-7");
  EXPECT_EQ(ed.controls.locationText, "Loc: -3 , 7");
}

class CrosshairTest : public ToolsTest {
 protected:
  CrosshairTest() { choose(Tool::crosshair); }
  void mark(SurfacePoint p) {
    move(MouseButton::none, p);
    down(MouseButton::left, p);
  }
};

TEST_F(CrosshairTest, MarkDrawsTheLinesWritesAndCopiesTheLocation) {
  setView(1, 500, 1000);
  // Any text other than the expected one will do: the later comparison then proves that a press
  // wrote the clipboard.
  ed.dialogs->setClipboardText("something else");
  mark({1000, 1000});  // a previous mark
  f.surface.reset();
  mark({2500, 3000});

  EXPECT_EQ(f.dialogs.clipboard, ed.controls.locationText);
  EXPECT_EQ(f.dialogs.clipboard, "Loc: -2000 , -2000");
  EXPECT_TRUE(ed.controls.crosshairVisible);
  EXPECT_FLOAT_EQ(ed.controls.crosshairX, 2500);
  EXPECT_FLOAT_EQ(ed.controls.crosshairY, 3000);
  // (2500 - 500) / 1 = 2000 and (3000 - 1000) / 1 = 2000: the mark is kept in map units, while
  // crosshairX and crosshairY hold surface positions.
  EXPECT_FLOAT_EQ(ed.tools.crosshair().mark().x, 2000);
  EXPECT_FLOAT_EQ(ed.tools.crosshair().mark().y, 2000);

  ASSERT_FALSE(f.surface.ofKind(SurfaceCall::Clear).empty()) << "the old mark is wiped first";
  const auto texts = f.surface.ofKind(SurfaceCall::Text);
  ASSERT_EQ(texts.size(), 1u) << "only the new mark's text";
  const SurfaceCall& t = texts.back();
  EXPECT_EQ(t.text, ed.controls.locationText);
  // The text starts 20 to the right of the mark and 300 above it, in surface units.
  EXPECT_FLOAT_EQ(t.x1, 2520);
  EXPECT_FLOAT_EQ(t.y1, 2700);
  EXPECT_EQ(t.pen, kPureRed);
  EXPECT_FLOAT_EQ(t.fontPoints, 12);
  EXPECT_TRUE(t.bold);
  EXPECT_EQ(f.surface.calls.back().kind, SurfaceCall::Show);
  const std::optional<SurfaceCall> last = lastDrawingBeforeShow();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->kind, SurfaceCall::Text) << "the text is drawn over the whole picture";

  // Every frame of the loop paints the text again over the picture, and a plain move
  // leaves it beside the mark.
  f.surface.reset();
  drawFrame(ed, ed, ed, ed, ed.controls);
  EXPECT_EQ(f.surface.ofKind(SurfaceCall::Clear).size(), 1u);
  const std::optional<SurfaceCall> again = lastDrawingBeforeShow();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->kind, SurfaceCall::Text);
  EXPECT_EQ(again->text, "Loc: -2000 , -2000");
  EXPECT_FLOAT_EQ(again->x1, 2520);
  EXPECT_FLOAT_EQ(again->y1, 2700);
  move(MouseButton::none, {100, 100});
  ASSERT_TRUE(ed.tools.overlays().crosshair);
  EXPECT_EQ(ed.tools.overlays().crosshair->text, "Loc: -2000 , -2000");
  EXPECT_EQ(ed.tools.overlays().crosshair->at, (SurfacePoint{2500, 3000}));
}

TEST_F(CrosshairTest, CopiedTextIsThePressPointInTheCurrentView) {
  move(MouseButton::none, {2000, 2000});
  key(Key::right, kShift);  // the view moves under a still mouse
  down(MouseButton::left, {2000, 2000});
  // Surface x 2000 now lies over map x 1500, so the press must work out its location afresh
  // instead of reusing the text of the last move.
  EXPECT_EQ(f.dialogs.clipboard, "Loc: -2000 , -1500");
  EXPECT_EQ(f.dialogs.clipboard, ed.controls.locationText);
  EXPECT_FLOAT_EQ(ed.tools.crosshair().mark().x, 1500);
}

struct DistanceCase {
  float x, y;  // the mouse, map units; the mark is at (10, 20)
  const char* text;
};

// Numbers show at most seven significant digits, so the square root of 2 reads 1.414214, and very
// large ones switch to an exponent.
const DistanceCase kDistanceCases[] = {
    {13, 24, "Loc: -24 , -13   Dist: 5"},
    {10, 20, "Loc: -20 , -10   Dist: 0"},
    {-20, 20, "Loc: -20 , 20   Dist: 30"},
    {10, -1.5f, "Loc: 1.5 , -10   Dist: 21.5"},
    {11, 21, "Loc: -21 , -11   Dist: 1.414214"},
    {10, 20000020, "Loc: -2.000002E+07 , -10   Dist: 2E+07"},
};

// At scale 4 the differences 3 and 4 of the first case span 12 and 16 on the surface, so measuring
// there would give 20 instead of 5.
TEST_F(CrosshairTest, WithAMarkTheReadoutGivesTheDistanceInMapUnits) {
  // Zoomed and panned, so that surface twips and map units differ.
  setView(4, -300, 700);
  move(MouseButton::none, at(13, 24));
  EXPECT_EQ(ed.controls.locationText, "Loc: -24 , -13") << "no mark, no distance";
  mark(at(10, 20));
  EXPECT_EQ(ed.controls.locationText, "Loc: -20 , -10") << "the press shows what it copied";
  for (const DistanceCase& c : kDistanceCases) {
    SCOPED_TRACE(c.text);
    move(MouseButton::none, at(c.x, c.y));
    EXPECT_EQ(ed.controls.locationText, c.text);
  }
  // The mark stays where it is on the map when the view moves.
  setView(0.5f, 100, 100);
  move(MouseButton::left, at(13, 24));
  EXPECT_EQ(ed.controls.locationText, "Loc: -24 , -13   Dist: 5");
}

TEST_F(CrosshairTest, TheDistanceGoesWithTheMark) {
  struct Case {
    const char* name;
    void (*takeDown)(Editor&);
  };
  const Case cases[] = {
      {"right drag", [](Editor& e) { mapMove(e, MouseButton::right, {}, {1300, 1000}); }},
      {"middle press", [](Editor& e) { mapPress(e, MouseButton::middle, {}, {1000, 1000}); }},
      {"other tool", [](Editor& e) { chooseTool(e, e, e, e, e, e.controls, Tool::pointer); }},
      {"location question", [](Editor& e) { mapPress(e, MouseButton::right, {}, {1000, 1000}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setView(1, 0, 0);
    choose(Tool::crosshair);
    mark({1000, 1000});
    // The mouse ends 300 and 400 units from the mark, which makes the distance 500 at scale 1.
    move(MouseButton::none, {1300, 1400});
    ASSERT_EQ(ed.controls.locationText, "Loc: -1400 , -1300   Dist: 500");
    // Needed by the case that asks; an empty answer leaves the view unmoved.
    f.dialogs.inputAnswers.push_back("");
    c.takeDown(ed);
    // Only the distance is looked for, because the right drag pans and so can change the location
    // itself.
    EXPECT_EQ(ed.controls.locationText.find("Dist"), std::string::npos) << ed.controls.locationText;
    setView(1, 0, 0);  // the right drag pans
    move(MouseButton::none, {1300, 1400});
    EXPECT_EQ(ed.controls.locationText, "Loc: -1400 , -1300");
  }
}

TEST_F(CrosshairTest, LinesHideOnPressRightMoveAndToolClick) {
  // A failed ASSERT_TRUE returns only from this lambda, so the test reports it and runs on.
  const auto showMark = [this] {
    mark({1000, 1000});
    ASSERT_TRUE(ed.controls.crosshairVisible);
  };
  showMark();
  down(MouseButton::middle, {1000, 1000});
  EXPECT_FALSE(ed.controls.crosshairVisible);
  EXPECT_FALSE(ed.tools.overlays().crosshair) << "the text goes with the lines";

  showMark();
  move(MouseButton::none, {1100, 1000});
  move(MouseButton::left, {1200, 1000});
  EXPECT_TRUE(ed.controls.crosshairVisible) << "plain moves leave the mark";
  EXPECT_TRUE(ed.tools.overlays().crosshair);
  move(MouseButton::right, {1300, 1000});
  EXPECT_FALSE(ed.controls.crosshairVisible);
  EXPECT_FALSE(ed.tools.overlays().crosshair);

  for (Tool other : kTools) {
    SCOPED_TRACE(toolName(other));
    showMark();
    choose(other);
    EXPECT_FALSE(ed.controls.crosshairVisible);
    EXPECT_FALSE(ed.tools.overlays().crosshair);
    // showMark needs the crosshair tool active again for the next round.
    choose(Tool::crosshair);
  }
}

// Dialogs that note what the map showed when the question came.
class AskingDialogs : public FakeDialogs {
 public:
  explicit AskingDialogs(const Editor& ed) : ed_(ed) {}
  std::string input(const std::string& prompt, const std::string& title,
                    const std::string& proposed) override {
    // Sampled before the question is answered, since a check after the press could not tell
    // whether the mark went before or after the dialog.
    linesShownAtQuestion = ed_.controls.crosshairVisible;
    textShownAtQuestion = ed_.tools.overlays().crosshair.has_value();
    return FakeDialogs::input(prompt, title, proposed);
  }
  // Empty until a question comes, so the comparison with false also fails when none was asked.
  std::optional<bool> linesShownAtQuestion, textShownAtQuestion;

 private:
  const Editor& ed_;
};

TEST_F(CrosshairTest, RightPressTakesTheMarkDownBeforeAsking) {
  AskingDialogs dialogs(ed);
  ed.dialogs = &dialogs;
  mark({1000, 1000});
  f.surface.reset();
  dialogs.inputAnswers.push_back("");
  down(MouseButton::right, {1000, 1000});
  ASSERT_EQ(dialogs.prompts.size(), 1u);
  EXPECT_EQ(dialogs.prompts[0].prompt, "Shift this point to what loc?");
  EXPECT_EQ(dialogs.prompts[0].title, "Cartovane");
  EXPECT_EQ(dialogs.prompts[0].proposed, "");
  EXPECT_EQ(dialogs.linesShownAtQuestion, false);
  EXPECT_EQ(dialogs.textShownAtQuestion, false);
  EXPECT_FALSE(ed.controls.crosshairVisible);
  // The press redraws the picture without the text.
  EXPECT_EQ(shows(), 1);
  EXPECT_TRUE(f.surface.ofKind(SurfaceCall::Text).empty());
}

struct ShiftCase {
  const char* answer;
  // Expected change of the view offset in surface units: (mark - w) * scale on each axis. For
  // "-50, -70" that is (10 - 70) * 2 = -120 and (20 - 50) * 2 = -60.
  float dx, dy;
};

// Mark at map (10, 20), scale 2; the typed location w is (-second, -first).
const ShiftCase kShiftCases[] = {
    {"-50, -70", -120, -60},    // w = (70, 50)
    {"-50,-70", -120, -60},
    {"5, 6, 7", 32, 50},        // only the first two values
    {"  +1.5 , -.5", 19, 43},   // w = (0.5, -1.5)
    {"abc, 4", 28, 40},         // a part without a number reads as 0
    {",", 20, 40},              // w = (0, 0)
    {"12 34", 0, 0},            // no comma
    {"", 0, 0},                 // Cancel
    {"1e39, 5", 0, 0},          // beyond a float: nothing changes
    {"5, -1e39", 0, 0},
    {"3e38, 0", 0, 0},          // a float, but the shift overflows
};

class ShiftToLocationTest : public CrosshairTest,
                            public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(ShiftToLocationTest, MovesTheTypedLocationUnderTheMark) {
  const ShiftCase& c = GetParam();
  setView(2, 300, 400);
  const SurfacePoint markPoint = at(10, 20);
  mark(markPoint);
  ASSERT_FLOAT_EQ(ed.tools.crosshair().mark().x, 10);
  ASSERT_FLOAT_EQ(ed.tools.crosshair().mark().y, 20);

  f.dialogs.inputAnswers.push_back(c.answer);
  down(MouseButton::right, markPoint);
  ASSERT_EQ(f.dialogs.prompts.size(), 1u);

  // For rejected answers dx and dy are 0, and neither offset may move even if only one axis
  // overflows: with "3e38, 0" the x axis alone would have given 20.
  EXPECT_FLOAT_EQ(ed.view.offsetX, 300 + c.dx);
  EXPECT_FLOAT_EQ(ed.view.offsetY, 400 + c.dy);
  EXPECT_FLOAT_EQ(ed.view.currentScale, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShiftToLocationTest, ::testing::ValuesIn(kShiftCases));

TEST_F(CrosshairTest, AfterTheShiftTheMarkReadsTheTypedLocation) {
  // The mark point is surface (20, 40) in this view. The answer means map (70, 50), so the offsets
  // become 20 - 140 = -120 and 40 - 100 = -60, and (20 + 120) / 2 gives 70 again.
  setView(2, 0, 0);
  const SurfacePoint markPoint = at(10, 20);
  mark(markPoint);
  f.dialogs.inputAnswers.push_back("-50, -70");
  down(MouseButton::right, markPoint);
  const MapVertex under = ed.view.screenToWorld(markPoint);
  EXPECT_FLOAT_EQ(under.x, 70);
  EXPECT_FLOAT_EQ(under.y, 50);
  // The text carries no distance, because the right press took the mark down.
  move(MouseButton::none, markPoint);
  EXPECT_EQ(ed.controls.locationText, "Loc: -50 , -70");
}

}  // namespace
}  // namespace cartovane::testing
