/*
 * Exercises the settings that decide how the map is drawn: the check boxes, stereo mode, the
 * height range and the pulse of selected records. The tests call the handlers on an editor whose
 * surface and dialogs are fakes, then compare the stored options with the drawing calls and
 * prompts those fakes recorded. The records pile up until they are cleared, so a test that counts
 * frames over several steps resets the surface before each. The check box handlers and the range
 * prompt redraw at once, whereas stereo only changes state and leaves the drawing to a later
 * frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fakes.h"
#include "interaction/input.h"
#include "editor/display_options.h"
#include "editor/palette_commands.h"
#include "render/renderer.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::PartsFixture;
using testing::SurfaceCall;

class DisplayOptionsTest : public ::testing::Test {
 protected:
  // Must stay declared before ed, which is bound to a member of it. googletest builds a new
  // fixture for each test, so no setting carries over from one test to the next.
  EditorFixture f;
  Editor& ed = f.ed;

  // Counts the frames since the surface was last reset, or since the start of the test if it was
  // not.
  size_t framesShown() const { return f.surface.ofKind(SurfaceCall::Show).size(); }

  // Places a line of some length in the given colour and selects it. The selection goes by index,
  // size - 1, so it has to follow the adding.
  void addSelectedLine(Rgb c) {
    MapLine l;
    l.end = {10, 10, 0};
    l.setColour(c);
    UnobservedChanges fixture(ed.doc);
    ed.doc.addLine(l);
    ed.doc.setLineSelected(ed.doc.lines().size() - 1, true);
  }
};

TEST_F(DisplayOptionsTest, CheckBoxesStoreTheirTickRedrawAndFocusTheMap) {
  const struct {
    const char* name;
    void (*handler)(Editor&, bool);
    bool RenderOptions::*state;
    bool focuses;
  } cases[] = {
      {"lines", setShowLines, &RenderOptions::showLines, true},
      {"labels", setShowLabels, &RenderOptions::showLabels, true},
      {"height", setHeightFilter, &RenderOptions::heightFilterOn, true},
      {"flash", setFlash, &RenderOptions::flash, true},
      {"invert", setInvert, &RenderOptions::invert, false},
  };
  for (const auto& c : cases) {
    // Goes through both changes, on and off, whatever the option was at the start.
    for (bool tick : {false, true, false}) {
      f.surface.reset();
      // Resetting the surface does not touch this counter, so the check compares it with its value
      // before the call. Invert is the one box here that must leave it as it was.
      const int focusBefore = ed.controls.mapFocusRequests;
      c.handler(ed, tick);
      EXPECT_EQ(ed.render.*c.state, tick) << c.name;
      EXPECT_EQ(framesShown(), 1u) << c.name;
      EXPECT_EQ(ed.controls.mapFocusRequests, focusBefore + (c.focuses ? 1 : 0)) << c.name;
    }
  }
}

TEST_F(DisplayOptionsTest, UntickingLinesHidesOnlyTheLines) {
  MapLine l;
  l.end = {10, 10, 0};
  MapLabel p;
  p.text = "here";
  {
    // The inner block ends the life of this object before the handler below is called, so it
    // covers just the placing of the records.
    UnobservedChanges fixture(ed.doc);
    ed.doc.addLine(l);
    ed.doc.addLabel(p);
  }

  setShowLines(ed, false);
  // The label drawn in the same frame shows that a frame was really made; an empty list of lines
  // alone would also fit no drawing at all.
  EXPECT_TRUE(f.surface.ofKind(SurfaceCall::Line).empty());
  EXPECT_EQ(f.surface.ofKind(SurfaceCall::Text).size(), 1u);

  f.surface.reset();
  setShowLines(ed, true);
  EXPECT_EQ(f.surface.ofKind(SurfaceCall::Line).size(), 1u);
}

TEST_F(DisplayOptionsTest, StereoBlackensTheBackgroundAndDropsTheUnderlayUntilItIsLeft) {
  // Without the underlay on at the start, finding it off in stereo would prove nothing.
  ASSERT_TRUE(ed.render.underlayOn);
  const int focusBefore = ed.controls.mapFocusRequests;
  setStereo(ed, true);
  EXPECT_TRUE(ed.render.stereo);
  EXPECT_EQ(f.surface.backgroundColour(), kBlack);
  EXPECT_FALSE(ed.render.underlayOn);
  EXPECT_EQ(framesShown(), 0u);  // the next frame of the main loop shows it
  EXPECT_EQ(ed.controls.mapFocusRequests, focusBefore);

  setStereo(ed, false);
  EXPECT_FALSE(ed.render.stereo);
  EXPECT_EQ(f.surface.backgroundColour(), kWhite);
  EXPECT_TRUE(ed.render.underlayOn);
  EXPECT_EQ(framesShown(), 0u);
  EXPECT_EQ(ed.controls.mapFocusRequests, focusBefore);
}

// Leaving stereo mode puts back what entering it took: the background the swatch shows
// and the underlay as it was; what the user changed while in stereo stays.
TEST_F(DisplayOptionsTest, LeavingStereoPutsBackTheBackgroundAndTheUnderlay) {
  // Static, so that the lambdas below can name them without a capture: only a lambda that captures
  // nothing converts to the plain function pointer held in the table.
  static constexpr Rgb kDusk{30, 30, 60}, kSand{200, 180, 120};
  const struct {
    const char* name;
    bool underlayBefore;
    Rgb backgroundBefore;
    // What the user does while in stereo, or null for nothing.
    void (*inStereo)(Editor&);
    bool underlayAfter;
    Rgb backgroundAfter;
  } cases[] = {
      {"underlay on, white", true, kWhite, nullptr, true, kWhite},
      {"underlay off, coloured", false, kDusk, nullptr, false, kDusk},
      {"underlay switched on in stereo", false, kDusk, [](Editor& e) { e.render.underlayOn = true; }, true, kDusk},
      {"background chosen in stereo", true, kDusk,
       [](Editor& e) {
         e.palette.activeColor = kSand;
         setBackgroundToActiveColour(e);
       },
       true, kSand},
      {"ticked twice", true, kDusk, [](Editor& e) { setStereo(e, true); }, true, kDusk},
  };
  // The cases share one editor, so each sets the underlay and the background afresh before stereo
  // is entered. In the "ticked twice" case the second tick finds a black background and no
  // underlay; taking those for the user's settings would lose kDusk and the underlay on leaving.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ed.render.underlayOn = c.underlayBefore;
    ed.palette.activeColor = c.backgroundBefore;
    setBackgroundToActiveColour(ed);
    setStereo(ed, true);
    // Both must hold before the step in stereo runs, or the values after leaving would not show
    // that anything was put back.
    ASSERT_EQ(f.surface.backgroundColour(), kBlack);
    ASSERT_FALSE(ed.render.underlayOn);
    EXPECT_EQ(shownControls(ed).backgroundSwatch, c.backgroundBefore) << "the swatch shows the user's background";
    if (c.inStereo) c.inStereo(ed);
    setStereo(ed, false);
    EXPECT_EQ(ed.render.underlayOn, c.underlayAfter);
    EXPECT_EQ(f.surface.backgroundColour(), c.backgroundAfter);
    EXPECT_EQ(shownControls(ed).backgroundSwatch, c.backgroundAfter);
  }
}

// Stereo was never entered, so there is nothing to put back, and unticking must not overwrite the
// current settings with an empty memory of them.
TEST_F(DisplayOptionsTest, UntickingStereoLeavesAWhiteBackgroundAndUnderlayAlone) {
  setStereo(ed, false);
  EXPECT_FALSE(ed.render.stereo);
  EXPECT_EQ(f.surface.backgroundColour(), kWhite);
  EXPECT_TRUE(ed.render.underlayOn);
}

TEST_F(DisplayOptionsTest, RightClickOnHeightFilterAsksForTheRange) {
  const struct {
    std::string answer;  // "" is a cancelled prompt
    float range;
  } cases[] = {{"250", 250},       {"0", 100},      {"-5", 100},    {"abc", 100},
               {"", 100},          {"12.5 units", 12.5f}, {"1e3", 1000}, {" 7 5", 75},
               {"&H10", 16},       {"1e40", 100}};  // too large for the range's float
  // The number at the front of the answer counts and the rest is ignored: "12.5 units" gives 12.5.
  // Blanks between digits are skipped, so " 7 5" is 75, and "&H10" is read as hexadecimal 16.
  // Zero, a negative number, no number or one too large for a float leaves the range at 100.
  for (const auto& c : cases) {
    // Put back for each answer, since a refused one shows only by the range staying at 100.
    ed.render.heightRange = 100;
    f.surface.reset();
    f.dialogs.prompts.clear();
    f.dialogs.inputAnswers = {c.answer};
    heightBoxPressed(ed, MouseButton::right);
    ASSERT_EQ(f.dialogs.prompts.size(), 1u);
    EXPECT_EQ(f.dialogs.prompts[0].prompt, "Height filter range:");
    EXPECT_EQ(f.dialogs.prompts[0].title, "Enter new value");
    EXPECT_EQ(f.dialogs.prompts[0].proposed, "100");
    EXPECT_FLOAT_EQ(ed.render.heightRange, c.range) << "answer '" << c.answer << "'";
    EXPECT_FALSE(ed.render.heightFilterOn) << "the tick is not the prompt's business";
    EXPECT_EQ(framesShown(), 1u) << "redrawn whatever the answer";
  }
}

TEST_F(DisplayOptionsTest, RangePromptProposesTheCurrentRange) {
  // Answers are used up in order. The prompts propose 100, then 250, then 12.5; the last answer is
  // no number, so 12.5 remains.
  f.dialogs.inputAnswers = {"250", "12.5", "abc"};
  for (const char* expected : {"100", "250", "12.5"}) {
    heightBoxPressed(ed, MouseButton::right);
    EXPECT_EQ(f.dialogs.prompts.back().proposed, expected);
  }
  EXPECT_FLOAT_EQ(ed.render.heightRange, 12.5f);
}

// Nothing is reset between the buttons, so the empty lists at the end speak for the four of them
// together.
TEST_F(DisplayOptionsTest, OtherButtonsOnHeightFilterDoNothing) {
  for (MouseButton button :
       {MouseButton::none, MouseButton::left, MouseButton::middle, MouseButton::several})
    heightBoxPressed(ed, button);
  EXPECT_TRUE(f.dialogs.prompts.empty());
  EXPECT_TRUE(f.surface.calls.empty());
}

TEST(FlashLevel, FollowsItsSawtoothFromTheStart) {
  PartsFixture f;
  // Steps of 64 down from 255: 191, 127, 63. The next would be -1, so the level becomes 1 and
  // turns to rise: 65, 129, 193. The next would be 257, so it becomes 254 and falls again.
  const std::vector<int> expected{255, 191, 127, 63, 1, 65, 129, 193, 254, 190, 126, 62, 1, 65};
  std::vector<int> seen;
  for (size_t i = 0; i < expected.size(); ++i) {
    // Noted before the step, so that the starting level of 255 is the first value seen.
    seen.push_back(f.viewport.render.flashLevel);
    stepPulse(f.viewport.render);
  }
  EXPECT_EQ(seen, expected);
}

TEST(FlashLevel, AfterFourFramesStaysStrictlyBetweenTheEnds) {
  PartsFixture f;
  // The starting level of 255 lies outside the range checked below. Four steps bring it to 1,
  // where a cycle of eight levels begins; the hundred steps that follow go round it more than
  // twelve times.
  for (int i = 0; i < 4; ++i) stepPulse(f.viewport.render);
  for (int i = 0; i < 100; ++i) {
    EXPECT_GE(f.viewport.render.flashLevel, 1);
    EXPECT_LE(f.viewport.render.flashLevel, 254);
    stepPulse(f.viewport.render);
  }
}

TEST_F(DisplayOptionsTest, SelectedRecordPulsesOnlyWhileFlashIsTicked) {
  addSelectedLine({0, 128, 0});
  const struct {
    bool flash;
    std::vector<int> reds;
  } cases[] = {{true, {255, 191, 127, 63, 1, 65, 129, 193, 254, 190}},
               {false, std::vector<int>(10, 255)}};
  for (const auto& c : cases) {
    // Both the level and its direction are set again, as the first case leaves them part of the
    // way through the cycle.
    ed.render.flashLevel = 255;
    ed.render.flashRising = false;
    ed.render.flash = c.flash;
    std::vector<int> reds;
    for (size_t frame = 0; frame < c.reds.size(); ++frame) {
      f.surface.reset();
      // Drawing comes before stepping, so the first frame shows 255. The step is called in both
      // cases, and with flash off the red must stay at 255 all the same.
      drawFrame(ed, ed, ed, ed, ed.controls);
      stepPulse(ed.render);
      const auto lines = f.surface.ofKind(SurfaceCall::Line);
      ASSERT_EQ(lines.size(), 1u);
      // The line's own colour has green 128, so a green of 0 shows that the selection colour
      // replaces it instead of mixing with it.
      EXPECT_EQ(lines[0].pen.green, 0);
      reds.push_back(lines[0].pen.red);
    }
    EXPECT_EQ(reds, c.reds) << (c.flash ? "flash on" : "flash off");
  }
}

}  // namespace
}  // namespace cartovane
