/*
 * Walks the Label tool from the press that opens the text box to the key that ends it. A left
 * press places the box in surface units and fills in the default caption. Enter closes it and, if
 * the typed text qualifies, adds a label at the map point under the box; Escape closes it and adds
 * nothing. The tests read the box from ed.controls and the outcome from ed.doc.
 */
#include "editor/map_input.h"

#include "tools_fixture.h"

namespace cartovane::testing {
namespace {

class LabelToolTest : public ToolsTest {
 protected:
  LabelToolTest() { choose(Tool::label); }
  // The text travels with the key, so a test need not write it to ed.controls.labelBoxText; the
  // tests here open the box with a press first.
  void enter(const std::string& text) { labelBoxKey(ed, Key::enter, text); }
};

TEST_F(LabelToolTest, PressOpensTheBoxWithTheDefaultText) {
  const int resets = ed.controls.labelBoxOpenings;
  down(MouseButton::left, {1200, 3400});
  EXPECT_TRUE(ed.controls.labelBoxVisible);
  EXPECT_FLOAT_EQ(ed.controls.labelBoxLeft, 1200);
  EXPECT_FLOAT_EQ(ed.controls.labelBoxTop, 3400);
  EXPECT_EQ(ed.controls.labelBoxText, "(New Label)");
  EXPECT_EQ(ed.controls.labelBoxOpenings, resets + 1);

  // Another press moves the open box and resets its text.
  ed.controls.labelBoxText = "typed";
  down(MouseButton::left, {50, 60});
  EXPECT_FLOAT_EQ(ed.controls.labelBoxLeft, 50);
  EXPECT_FLOAT_EQ(ed.controls.labelBoxTop, 60);
  EXPECT_EQ(ed.controls.labelBoxText, "(New Label)");
  // A press on a box that is already open counts as one more opening.
  EXPECT_EQ(ed.controls.labelBoxOpenings, resets + 2);
  EXPECT_EQ(ed.doc.labelCount(), 0);
}

// stored is compared only where added is true: the empty string of a refused row is a filler,
// while that of only_spaces is the text really expected.
struct EnterCase {
  const char* name;
  const char* typed;
  bool added;
  const char* stored;
};

// The default caption is refused only as a whole, whatever the case of its letters; "(New Label)
// 2" makes a label. Three spaces do not count as a cleared box: they are accepted, and dropping
// the outer spaces stores "".
const EnterCase kEnterCases[] = {
    {"default_text", "(New Label)", false, ""},
    {"default_in_capitals", "(NEW LABEL)", false, ""},
    {"default_mixed_case", "(new LaBeL)", false, ""},
    {"cleared_box", "", false, ""},
    {"default_with_more", "(New Label) 2", true, "(New_Label)_2"},
    {"outer_spaces_dropped", " Gate ", true, "Gate"},
    {"comma_ends_the_text", "Bank, east side", true, "Bank"},
    {"inner_spaces_kept_as_underscores", "North  gate", true, "North__gate"},
    {"only_spaces", "   ", true, ""},
    {"latin1_bytes_kept", "Caf\xe9 \xc9t\xe9", true, "Caf\xe9_\xc9t\xe9"},
};

class LabelEnterTest : public LabelToolTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(LabelEnterTest, EnterAddsTheLabelWhenTheTextQualifies) {
  const EnterCase& c = GetParam();
  down(MouseButton::left, at(100, 200));
  // Counted after the press, so that the rise seen below comes from Enter and not from opening the
  // box.
  const int focus = ed.controls.mapFocusRequests;
  enter(c.typed);
  EXPECT_FALSE(ed.controls.labelBoxVisible);
  EXPECT_GT(ed.controls.mapFocusRequests, focus) << "the keys go back to the map";
  ASSERT_EQ(ed.doc.labelCount(), c.added ? 1 : 0);
  if (c.added) {
    EXPECT_EQ(ed.doc.labels()[0].text, c.stored);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelEnterTest, ::testing::ValuesIn(kEnterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelToolTest, NewLabelTakesLevelColourLayerAndSizeOne) {
  ed.doc.setActiveLayer(3);
  ed.view.currentZ = -12;
  setView(2, 0, 0);
  down(MouseButton::left, at(100.5f, -20));
  ed.palette.activeColor = {255, 255, 0};  // the colour at Enter counts
  enter("North  gate");
  ASSERT_EQ(ed.doc.labelCount(), 1);
  const MapLabel& p = ed.doc.labels()[0];
  EXPECT_FLOAT_EQ(p.position.x, 100.5f);
  EXPECT_FLOAT_EQ(p.position.y, -20);
  EXPECT_FLOAT_EQ(p.position.z, -12);
  // At scale 2 with no offset, 100.5 map units are 201 twips.
  EXPECT_FLOAT_EQ(ed.view.toSurface(p.position).x, 201) << "drawn under the box";
  EXPECT_EQ(p.colour(), (Rgb{255, 255, 0}));
  EXPECT_EQ(p.size, 1);
  EXPECT_EQ(p.layer, 3);
  EXPECT_FALSE(ed.doc.labelSelected(0));
  EXPECT_EQ(p.text, "North__gate");
}

TEST_F(LabelToolTest, AnchorIsTheMapPointUnderTheBoxAtEnter) {
  down(MouseButton::left, {1000, 2000});
  // The view changes while the box is open; the box keeps its place on the surface.
  ed.view.adjustOffset(-300, 500);
  ed.view.currentScale = 4;
  enter("Gate");
  ASSERT_EQ(ed.doc.labelCount(), 1);
  // The box at (1000, 2000) now lies over ((1000 + 300) / 4, (2000 - 500) / 4), that is (325,
  // 375).
  EXPECT_FLOAT_EQ(ed.doc.labels()[0].position.x, 325);
  EXPECT_FLOAT_EQ(ed.doc.labels()[0].position.y, 375);
}

TEST_F(LabelToolTest, EscapeClosesWithoutAdding) {
  down(MouseButton::left, {1000, 2000});
  // This text would qualify on Enter, so it is the key that keeps the label out.
  labelBoxKey(ed, Key::escape, "Gate");
  EXPECT_FALSE(ed.controls.labelBoxVisible);
  EXPECT_EQ(ed.doc.labelCount(), 0);
}

TEST_F(LabelToolTest, OtherCharactersLeaveTheBoxOpen) {
  down(MouseButton::left, {1000, 2000});
  // Every key but Enter and Escape is the box's own.
  for (Key k : {Key::other, Key::shift, Key::ctrl, Key::left, Key::right, Key::up, Key::down,
                Key::del, Key::z, Key::plus, Key::minus})
    labelBoxKey(ed, k, "Gate");
  EXPECT_TRUE(ed.controls.labelBoxVisible);
  EXPECT_EQ(ed.doc.labelCount(), 0);
}

TEST_F(LabelToolTest, BoxStaysOpenAcrossToolChangesAndOtherPresses) {
  down(MouseButton::left, {1000, 2000});
  choose(Tool::pointer);
  down(MouseButton::left, {5000, 5000});
  EXPECT_TRUE(ed.controls.labelBoxVisible);
  EXPECT_FLOAT_EQ(ed.controls.labelBoxLeft, 1000);
}

}  // namespace
}  // namespace cartovane::testing
