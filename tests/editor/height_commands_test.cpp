// The typed X, Y and Z boxes and Take Z from Selection, through the editor's commands.

#include "editor/height_commands.h"

#include <optional>
#include <string>
#include <vector>

#include "document/number_text.h"
#include "interaction/crosshair_tool.h"
#include "render/view.h"
#include "tools/tools_fixture.h"

namespace cartovane::testing {
namespace {

class HeightCommandsTest : public ToolsTest {
 protected:
  // The editor as it stood, for a refused command to leave alone.
  struct Snapshot {
    View view;
    std::string readoutX, readoutY, readoutZ, locationText;
    int focusRequests;
    // Painting adds to the recorded calls, so an equal count means that nothing was drawn in
    // between.
    std::size_t surfaceCalls;
    // The defaulted comparison takes in any field added later, but snapshot() fills the fields by
    // position and has to keep their order.
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
  };
  Snapshot snapshot() const {
    const Controls& c = ed.controls;
    return {ed.view, c.readoutX, c.readoutY, c.readoutZ, c.locationText, c.mapFocusRequests,
            f.surface.calls.size()};
  }
  void drawLine(SurfacePoint from, SurfacePoint to) {
    choose(Tool::line);
    down(MouseButton::left, from);
    up(MouseButton::left, from);
    down(MouseButton::left, to);
    up(MouseButton::left, to);
    // Ends the chain, so that the next press does not go on from this line.
    key(Key::escape);
  }
};

TEST_F(HeightCommandsTest, ATypedZIsReadAsTheInputBoxesReadANumber) {
  // Spaces between the characters are skipped, so "- 4 0" is -40. D marks an exponent as E does:
  // 2.5D1 is 25. &H reads hexadecimal and &o octal, so &o17 is 8 + 7 = 15. Reading stops at the
  // first character that does not fit, as in "12 ft". The readout rounds to three decimals, and -0
  // is shown as 0.
  const struct {
    const char* text;
    float z;
    const char* readout;
  } cases[] = {
      {"-360", -360, "-360"},      {" 12.5 ", 12.5f, "12.5"},   {"+7", 7, "7"},
      {"- 4 0", -40, "-40"},       {".25", 0.25f, "0.25"},      {"5.", 5, "5"},
      {"1e2", 100, "100"},         {"2.5D1", 25, "25"},         {"&H10", 16, "16"},
      {"&o17", 15, "15"},          {"-0", 0, "0"},              {"0e999", 0, "0"},
      {"12 ft", 12, "12"},         {"-1234.5678", -1234.5678f, "-1234.568"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // No case expects 30, so a level left as it was cannot pass.
    ed.view.currentZ = 30;
    const int focus = ed.controls.mapFocusRequests;
    const int shown = shows();
    EXPECT_TRUE(setCurrentZFromText(ed, c.text));
    EXPECT_FLOAT_EQ(ed.view.currentZ, c.z);
    EXPECT_EQ(ed.controls.readoutZ, c.readout);
    EXPECT_EQ(ed.controls.mapFocusRequests, focus + 1) << "the map gets the keys back";
    EXPECT_EQ(shows(), shown + 1) << "the map is drawn at the new level";
  }
}

TEST_F(HeightCommandsTest, TextThatIsNoFiniteNumberChangesNothing) {
  ed.view.currentZ = 30;
  ed.controls.readoutZ = "30";
  // 1e39 is a finite double but lies beyond the largest float, about 3.4e38, and so does the long
  // hexadecimal number. Signs or prefixes without digits are refused too.
  for (const char* text : {"", "   ", "abc", "-", "+.", "z10", "&H", "&Q12", "nan", "inf", "1e999",
                           "-1e999", "1e39", "&H" "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"}) {
    SCOPED_TRACE(text);
    const Snapshot before = snapshot();
    EXPECT_FALSE(setCurrentZFromText(ed, text));
    EXPECT_TRUE(snapshot() == before);
    EXPECT_FLOAT_EQ(ed.view.currentZ, 30);
  }
}

TEST_F(HeightCommandsTest, NewLinesAndLabelsTakeATypedZ) {
  ASSERT_TRUE(setCurrentZFromText(ed, "-362.5"));
  drawLine(at(100, 200), at(300, 250));
  ASSERT_EQ(ed.doc.lineCount(), 1);
  // Both ends take the level that held when they were clicked.
  EXPECT_FLOAT_EQ(ed.doc.line(0).start.z, -362.5f);
  EXPECT_FLOAT_EQ(ed.doc.line(0).end.z, -362.5f);

  ASSERT_TRUE(setCurrentZFromText(ed, "48"));
  choose(Tool::label);
  down(MouseButton::left, at(50, 60));
  up(MouseButton::left, at(50, 60));
  // The click only opens the caption box; Enter places the label, at the level typed before.
  labelBoxKey(ed, Key::enter, "Bank");
  ASSERT_EQ(ed.doc.labelCount(), 1);
  EXPECT_FLOAT_EQ(ed.doc.label(0).position.z, 48);
}

TEST_F(HeightCommandsTest, TheHeightFilterCentresOnATypedZ) {
  // Lies 360 away from level 0 but only 10 from -350, with a filter range of 20.
  addLine(0, 0, 500, 500, 0, -360, -360);
  ed.render.heightFilterOn = true;
  ed.render.heightRange = 20;
  const auto linesDrawn = [&] {
    // Cleared before each frame, so the count covers that frame alone.
    f.surface.reset();
    drawFrame(ed, ed, ed, ed, ed.controls);
    return f.surface.ofKind(SurfaceCall::Line).size();
  };
  EXPECT_EQ(linesDrawn(), 0u) << "at Z 0 the line lies outside the filter";
  ASSERT_TRUE(setCurrentZFromText(ed, "-350"));
  EXPECT_EQ(linesDrawn(), 1u);
}

TEST_F(HeightCommandsTest, TakeZFromSelectionTakesTheMedianOfTheSelectedHeights) {
  struct Line {
    float z1, z2;
    bool selected;
  };
  struct Label {
    float z;
    bool selected;
  };
  // A line gives both its ends and a label its one height; an even count takes the mean of the
  // middle two. The stray line gives 0, 0, 0, 0, 100, 100 and so 0, where an average would give
  // about 33. The last case sorts to -3, 1, 2, 7, 40, with 2 in the middle.
  const struct {
    const char* name;
    std::vector<Line> lines;
    std::vector<Label> labels;
    float z;
  } cases[] = {
      {"one line: its two ends", {{10, 20, true}}, {}, 15},
      {"a level line", {{-360, -360, true}}, {}, -360},
      {"a stray line does not pull the level off the floor",
       {{0, 0, true}, {0, 0, true}, {100, 100, true}},
       {},
       0},
      {"labels alone", {}, {{-340, true}, {-360, true}, {-350, true}}, -350},
      {"labels, an even count", {}, {{-10, true}, {30, true}}, 10},
      {"lines and labels together", {{-360, -360, true}}, {{0, true}}, -360},
      {"unselected records do not count",
       {{5, 5, true}, {999, 999, false}},
       {{-999, false}},
       5},
      {"the middle of unsorted heights", {{7, -3, true}, {40, 1, true}}, {{2, true}}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the selected records of the case before would count towards the median.
    clearRecords();
    for (const Line& l : c.lines) addLine(0, 0, 10, 10, 0, l.z1, l.z2, l.selected);
    for (const Label& p : c.labels) addLabel(5, 5, p.z, 0, "Spot", p.selected);
    // A level that no case expects, so the command has to set it.
    ed.view.currentZ = 12345;
    const int focus = ed.controls.mapFocusRequests;

    takeZFromSelection(ed);

    EXPECT_FLOAT_EQ(ed.view.currentZ, c.z);
    EXPECT_EQ(ed.controls.readoutZ, numberText(c.z));
    EXPECT_EQ(ed.controls.mapFocusRequests, focus + 1);
    EXPECT_TRUE(f.dialogs.messages.empty());
  }
}

TEST_F(HeightCommandsTest, TakeZFromSelectionWithNothingSelectedSaysSoAndKeepsTheZ) {
  // Both records are there but not selected, so it is the empty selection that is refused, not an
  // empty map.
  addLine(0, 0, 10, 10, 0, -360, -360);
  addLabel(5, 5, 40);
  ed.view.currentZ = 25;
  ed.controls.readoutZ = "25";
  const Snapshot before = snapshot();

  takeZFromSelection(ed);

  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_TRUE(contains(f.dialogs.messages[0], "Take Z from Selection"));
  EXPECT_TRUE(contains(f.dialogs.messages[0], "no line or label is selected"));
  // The message is the only effect: level, readouts, drawing and key focus stay as they were.
  EXPECT_TRUE(snapshot() == before);
}

TEST_F(HeightCommandsTest, ATypedLocationComesToTheCentreOfTheMap) {
  const struct {
    float scale;
    const char* x;
    const char* y;
    float mapX, mapY;
  } cases[] = {
      {1, "100", "-50", 100, -50},
      {2.5f, "-1234.5", "678", -1234.5f, 678},
      {0.5f, " 0 ", "&H100", 0, 256},
      {100, "3000", "-2000", 3000, -2000},
  };
  // Puts the centre of the surface at 4500, 3000, the point expected below.
  f.surface.resize(9000, 6000);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.x) + ", " + c.y);
    // Each case starts from the same offsets, so no case can pass on the view left by the one
    // before.
    setView(c.scale, 40, -70);
    const int focus = ed.controls.mapFocusRequests;

    EXPECT_TRUE(goToTypedLocation(ed, c.x, c.y));

    // Runs the typed point back through the new view. The boxes take map coordinates, so nothing
    // is swapped or negated as with a location from the game.
    const SurfacePoint centre = ed.view.toSurface({c.mapX, c.mapY, 0});
    EXPECT_NEAR(centre.x, 4500, 0.01);
    EXPECT_NEAR(centre.y, 3000, 0.01);
    EXPECT_FLOAT_EQ(ed.view.currentScale, c.scale) << "the scale stays";
    EXPECT_EQ(ed.controls.readoutX, numberText(c.mapX));
    EXPECT_EQ(ed.controls.readoutY, numberText(c.mapY));
    EXPECT_EQ(ed.controls.locationText, locText({c.mapX, c.mapY, 0}));
    EXPECT_EQ(ed.controls.mapFocusRequests, focus + 1);
  }
}

TEST_F(HeightCommandsTest, ALocationThatCannotBeShownChangesNothing) {
  // The large scale is what makes the last two cases fail: 3e38 fits a float, but 3e38 * 100 does
  // not.
  setView(100, 40, -70);
  ed.controls.readoutX = "1";
  ed.controls.readoutY = "2";
  // One bad box is enough to refuse both: with "5" and an empty y, the good x is not applied
  // either.
  const struct {
    const char* x;
    const char* y;
  } cases[] = {
      {"abc", "5"}, {"5", ""}, {"", ""}, {"1e999", "0"}, {"0", "nan"},
      // Finite numbers, but at this scale the offset would leave the float range.
      {"3e38", "0"}, {"0", "-3e38"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.x) + ", " + c.y);
    const Snapshot before = snapshot();
    EXPECT_FALSE(goToTypedLocation(ed, c.x, c.y));
    EXPECT_TRUE(snapshot() == before);
  }
}

}  // namespace
}  // namespace cartovane::testing
