/*
 * Drives the colour sliders, the typed channel value and the background command on a fake editor,
 * then reads back the palette, the shown captions and swatches, the records and the focus
 * requests. A test either assigns sliderColor and activeColor together, or sets sliderColor and
 * lets applySliderColour carry it into activeColor. Selected lines and labels follow the palette
 * colour, and the moves of one drag merge into a single history step. The two tables of cases pin
 * down rounding and range limits, and their tests build a new fixture for each slider so that no
 * state passes from one to the next.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>

#include "document/history.h"
#include "editor/palette_commands.h"
#include "interaction/palette.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;

// Records placed as a file would hold them, without a step of the history.
void place(Editor& ed, std::initializer_list<MapLine> lines, std::initializer_list<MapLabel> labels) {
  // This has to be a named local: it lives until the function returns and so covers both loops,
  // while an unnamed temporary would end at its own semicolon.
  UnobservedChanges fixture(ed.doc);
  for (const MapLine& l : lines) ed.doc.addLine(l);
  for (const MapLabel& p : labels) ed.doc.addLabel(p);
}

constexpr float kWidth = 1500;  // twips: every 15 twips is one percent

// An index other than 0 or 1 gives blue, so callers keep to 0 to 2.
std::uint8_t channelOf(const Rgb& c, int index) {
  return index == 0 ? c.red : index == 1 ? c.green : c.blue;
}

// x may lie outside the slider; the expected channel then stays at the nearer end, 0 or 255.
struct DragCase {
  float x;
  int expected;
};

// GoogleTest finds PrintTo through the namespace of its argument, so it must stay beside DragCase;
// without it a failure shows the parameter as raw bytes.
void PrintTo(const DragCase& c, std::ostream* os) { *os << "x " << c.x; }

class SliderDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(SliderDrag, LeftDragSetsTheChannelFromThePercentage) {
  for (int index = 0; index < 3; ++index) {
    EditorFixture f;
    // 7 is not an expected value in the table, so a move that does nothing fails as surely as one
    // that spills into a neighbouring channel.
    f.ed.palette.sliderColor = f.ed.palette.activeColor = {7, 7, 7};
    // Compared as a difference, so requests made while the fixture was set up do not count.
    const int focusBefore = f.ed.controls.mapFocusRequests;
    moveOnColourSlider(f.ed, index, MouseButton::left, GetParam().x, kWidth);

    for (int other = 0; other < 3; ++other) {
      const int want = other == index ? GetParam().expected : 7;
      EXPECT_EQ(channelOf(f.ed.palette.activeColor, other), want) << "slider " << index;
      EXPECT_EQ(channelOf(f.ed.palette.sliderColor, other), want) << "slider " << index;
      EXPECT_EQ(shownControls(f.ed).sliderCaption[other], std::to_string(want)) << "slider " << index;
    }
    EXPECT_EQ(shownControls(f.ed).activeColourSwatch, f.ed.palette.activeColor);
    EXPECT_EQ(f.ed.controls.mapFocusRequests, focusBefore + 1);
  }
}

// The position is cut to a whole percentage, multiplied by 2.55 and rounded with halves to even.
// At 14.9 the cut matters: 0.99 % becomes 0, where the uncut share of 255 would be about 2.5. Only
// the case at 450 tells the two ways of rounding halves apart: 76.5 gives 76, while rounding up
// would give 77; 25.5 and 127.5 reach 26 and 128 either way.
INSTANTIATE_TEST_SUITE_P(Positions, SliderDrag,
                         ::testing::Values(DragCase{0, 0},          // far left
                                           DragCase{-50, 0},        // left of the slider
                                           DragCase{14.9f, 0},      // p rounds down to 0
                                           DragCase{15, 3},         // p = 1: 2.55
                                           DragCase{150, 26},       // p = 10: 25.5, even up
                                           DragCase{450, 76},       // p = 30: 76.5, even down
                                           DragCase{750, 128},      // halfway: 127.5
                                           DragCase{1485, 252},     // p = 99: 252.45
                                           DragCase{1500, 255},     // far right
                                           DragCase{4000, 255}));   // right of the slider

TEST(SliderMove, OnlyTheLeftButtonAloneDrags) {
  for (MouseButton button : {MouseButton::none, MouseButton::right, MouseButton::several, MouseButton::middle}) {
    EditorFixture f;
    f.ed.palette.sliderColor = f.ed.palette.activeColor = {7, 8, 9};
    const int focusBefore = f.ed.controls.mapFocusRequests;
    // The far right would turn red from 7 to 255, so a button wrongly taken for a drag cannot go
    // unnoticed.
    moveOnColourSlider(f.ed, 0, button, 1500, kWidth);
    EXPECT_EQ(f.ed.palette.activeColor, (Rgb{7, 8, 9})) << "button " << static_cast<int>(button);
    EXPECT_EQ(f.ed.palette.sliderColor, (Rgb{7, 8, 9})) << "button " << static_cast<int>(button);
    EXPECT_EQ(f.ed.controls.mapFocusRequests, focusBefore + 1)
        << "every move hands the focus to the map";
  }
}

TEST(SliderMove, ASliderWithoutWidthChangesNothing) {
  EditorFixture f;
  f.ed.palette.sliderColor = f.ed.palette.activeColor = {7, 8, 9};
  const int focusBefore = f.ed.controls.mapFocusRequests;
  // A percentage of a zero width does not exist, so the colour must stay although the button and
  // position would otherwise count as a drag.
  moveOnColourSlider(f.ed, 1, MouseButton::left, 100, 0);
  EXPECT_EQ(f.ed.palette.activeColor, (Rgb{7, 8, 9}));
  EXPECT_EQ(f.ed.controls.mapFocusRequests, focusBefore + 1);
}

TEST(SliderMove, DraggingRecoloursTheSelection) {
  EditorFixture f;
  MapLine picked, other;
  place(f.ed, {picked, other}, {});
  MapLabel label;
  place(f.ed, {}, {label});
  f.ed.doc.setLineSelected(0, true);
  f.ed.doc.setLabelSelected(0, true);

  moveOnColourSlider(f.ed, 2, MouseButton::left, 1500, kWidth);

  EXPECT_EQ(f.ed.doc.lines()[0].colour(), (Rgb{0, 0, 255}));
  // An unselected line keeps the black it was created with.
  EXPECT_EQ(f.ed.doc.lines()[1].colour(), kBlack);
  EXPECT_EQ(f.ed.doc.labels()[0].colour(), (Rgb{0, 0, 255}));
  EXPECT_TRUE(f.ed.doc.lineSelected(0));
  EXPECT_FALSE(f.ed.doc.lineSelected(1));
}

// The first move of a drag passes over the records that have its colour already; a later
// move recolours them too. One undo gives every record the colour it had before the drag,
// those included, and leaves the records the drag never touched alone.
TEST(SliderMove, OneUndoOfADragGivesBackTheColoursFromBeforeIt) {
  EditorFixture f;
  f.ed.palette.sliderColor = f.ed.palette.activeColor = {7, 7, 7};
  const Rgb firstMove{26, 7, 7};  // the red slider at 10 %
  const Rgb original{10, 20, 30};
  MapLine changedFirst, alreadyThere, untouched;
  changedFirst.setColour(original);
  alreadyThere.setColour(firstMove);
  // Same colour as alreadyThere but never selected: a step that gathered its records by colour
  // instead of by selection would change this one.
  untouched.setColour(firstMove);
  MapLabel labelThere;
  labelThere.setColour(firstMove);
  place(f.ed, {changedFirst, alreadyThere, untouched}, {labelThere});
  f.ed.doc.setLineSelected(0, true);
  f.ed.doc.setLineSelected(1, true);
  f.ed.doc.setLabelSelected(0, true);

  moveOnColourSlider(f.ed, 0, MouseButton::left, 150, kWidth);
  // The whole palette colour is applied, not just the dragged channel: {10, 20, 30} becomes {26,
  // 7, 7}, not {26, 20, 30}.
  ASSERT_EQ(f.ed.doc.lines()[0].colour(), firstMove);
  moveOnColourSlider(f.ed, 0, MouseButton::left, 750, kWidth);
  moveOnColourSlider(f.ed, 2, MouseButton::left, 1500, kWidth);
  moveOnColourSlider(f.ed, 2, MouseButton::none, 1500, kWidth);  // let go
  // Red at 750 is 50 %, 127.5, hence 128; green was never dragged and stays 7; blue at the far
  // right is 255.
  const Rgb last{128, 7, 255};
  ASSERT_EQ(f.ed.doc.lines()[1].colour(), last);
  ASSERT_EQ(f.ed.doc.labels()[0].colour(), last);

  ASSERT_TRUE(f.ed.history.undo(f.ed.doc).applied);
  EXPECT_EQ(f.ed.doc.lines()[0].colour(), original);
  EXPECT_EQ(f.ed.doc.lines()[1].colour(), firstMove);
  EXPECT_EQ(f.ed.doc.lines()[2].colour(), firstMove);
  EXPECT_EQ(f.ed.doc.labels()[0].colour(), firstMove);
  // place left no step behind, so an empty history here proves that moves on two different sliders
  // were merged.
  EXPECT_FALSE(f.ed.history.canUndo()) << "the drag is one step";

  // Redo goes straight to the last colour, without stopping at those the drag passed through.
  ASSERT_TRUE(f.ed.history.redo(f.ed.doc).applied);
  EXPECT_EQ(f.ed.doc.lines()[0].colour(), last);
  EXPECT_EQ(f.ed.doc.lines()[1].colour(), last);
  EXPECT_EQ(f.ed.doc.lines()[2].colour(), firstMove);
  EXPECT_EQ(f.ed.doc.labels()[0].colour(), last);
}

struct TypedCase {
  const char* answer;  // "" is also what a cancelled box gives
  int expected;        // -1: the channel keeps its value
};

// The quotes make an empty answer and leading blanks visible in a failure message.
void PrintTo(const TypedCase& c, std::ostream* os) { *os << '"' << c.answer << '"'; }

class TypedValue : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedValue, DoubleClickAsksAndAppliesValuesInRange) {
  constexpr int kBefore = 77;
  for (int index = 0; index < 3; ++index) {
    EditorFixture f;
    f.ed.palette.sliderColor = {kBefore, kBefore, kBefore};
    applySliderColour(f.ed.palette, f.ed.doc, f.ed.history);
    // The answer must be queued before askChannelValue runs, since the fake dialog replies from
    // this list.
    f.dialogs.inputAnswers = {GetParam().answer};
    const int focusBefore = f.ed.controls.mapFocusRequests;

    askChannelValue(f.ed, index);

    // Stops the test here if nothing was asked, because prompts[0] would then read past the end.
    ASSERT_EQ(f.dialogs.prompts.size(), 1u);
    EXPECT_EQ(f.dialogs.prompts[0].prompt, "Set new value (0-255)");
    EXPECT_EQ(f.dialogs.prompts[0].title, "Enter Color value");
    EXPECT_EQ(f.dialogs.prompts[0].proposed, "77");
    const int want = GetParam().expected < 0 ? kBefore : GetParam().expected;
    for (int other = 0; other < 3; ++other) {
      const int expected = other == index ? want : kBefore;
      EXPECT_EQ(channelOf(f.ed.palette.activeColor, other), expected) << "slider " << index;
      EXPECT_EQ(shownControls(f.ed).sliderCaption[other], std::to_string(expected));
    }
    EXPECT_EQ(shownControls(f.ed).activeColourSwatch, f.ed.palette.activeColor);
    EXPECT_EQ(f.ed.controls.mapFocusRequests, focusBefore + 1);
  }
}

// The range is checked before rounding: 255.4 is refused although it would round to 255. Halves go
// to even, so 12.5 gives 12 and 13.5 gives 14. Blanks between digits are skipped, text after a
// number is dropped, and text without a number counts as 0, which is in range and replaces the 77.
INSTANTIATE_TEST_SUITE_P(Answers, TypedValue,
                         ::testing::Values(TypedCase{"300", -1}, TypedCase{"-1", -1},
                                           TypedCase{"255.6", -1}, TypedCase{"12.5", 12},
                                           TypedCase{"13.5", 14}, TypedCase{"254.5", 254},
                                           TypedCase{"255.4", -1}, TypedCase{"0.4", 0},
                                           TypedCase{"255", 255}, TypedCase{"0", 0},
                                           TypedCase{"", 0}, TypedCase{"abc", 0},
                                           TypedCase{"42abc", 42}, TypedCase{" 2 0 0", 200}));

TEST(TypedValue, ProposesTheActiveChannelValue) {
  EditorFixture f;
  f.ed.palette.sliderColor = {1, 22, 133};
  applySliderColour(f.ed.palette, f.ed.doc, f.ed.history);
  // The channels start with three different values, so a prompt that read the wrong channel, or a
  // 5 typed for an earlier one, would show.
  f.dialogs.inputAnswers = {"5", "5", "5"};
  for (int index = 0; index < 3; ++index) askChannelValue(f.ed, index);
  ASSERT_EQ(f.dialogs.prompts.size(), 3u);
  EXPECT_EQ(f.dialogs.prompts[0].proposed, "1");
  EXPECT_EQ(f.dialogs.prompts[1].proposed, "22");
  EXPECT_EQ(f.dialogs.prompts[2].proposed, "133");
}

TEST(Background, TakesTheActiveColourForThisRunOnly) {
  EditorFixture f;
  EXPECT_EQ(shownControls(f.ed).backgroundSwatch, kWhite);
  f.ed.palette.sliderColor = {10, 20, 30};
  applySliderColour(f.ed.palette, f.ed.doc, f.ed.history);
  // A copy, not a reference; otherwise the last check would compare the settings with themselves.
  const auto storedBefore = f.settings.values;
  const int focusBefore = f.ed.controls.mapFocusRequests;

  setBackgroundToActiveColour(f.ed);

  EXPECT_EQ(f.surface.backgroundColour(), (Rgb{10, 20, 30}));
  EXPECT_EQ(shownControls(f.ed).backgroundSwatch, (Rgb{10, 20, 30}));
  EXPECT_EQ(f.ed.controls.mapFocusRequests, focusBefore + 1);
  EXPECT_EQ(f.settings.values, storedBefore) << "the background is not stored";
}

}  // namespace
}  // namespace cartovane
