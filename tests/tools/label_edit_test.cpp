// The size new labels get, and a label's text edited in place by a double-click of the
// Pointer: the box, Enter, Escape, and each change as one undoable step.

#include "document/map_file.h"
#include "editor/edit_menu.h"
#include "editor/label_commands.h"
#include "interaction/label_tool.h"
#include "tools_fixture.h"

namespace cartovane::testing {
namespace {

class LabelSizeTest : public ToolsTest, public ::testing::WithParamInterface<int> {};

TEST_P(LabelSizeTest, ANewLabelTakesTheChosenSizeAndItsSavedRowCarriesIt) {
  const int size = GetParam();
  setLabelSize(ed, size);
  choose(Tool::label);
  down(MouseButton::left, at(100, 200));
  labelBoxKey(ed, Key::enter, "Gate");
  ASSERT_EQ(ed.doc.labelCount(), 1);
  EXPECT_EQ(ed.doc.labels()[0].size, size);
  EXPECT_EQ(layerFileText(ed.doc, 0), "P 100,200,0,0,0,0," + std::to_string(size) + ",Gate\r\n");

  undo(ed);
  EXPECT_EQ(ed.doc.labelCount(), 0);
  redo(ed);
  ASSERT_EQ(ed.doc.labelCount(), 1);
  EXPECT_EQ(ed.doc.labels()[0].size, size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LabelSizeTest, ::testing::Values(1, 2, 3));

TEST_F(ToolsTest, TheLabelSizeIsKeptInTheSettingsAndAStrayValueGivesOne) {
  setLabelSize(ed, 3);
  setLabelSize(ed, 0);  // no size: the choice stays
  setLabelSize(ed, 4);
  EXPECT_EQ(ed.pointer.labelSize, 3);
  const std::pair<std::string, std::string> key{"settings", "labelSize"};
  EXPECT_EQ(f.settings.values[key], "3");

  for (const auto& [stored, restored] : std::initializer_list<std::pair<const char*, int>>{
           {"3", 3}, {"2", 2}, {"1", 1}, {"7", 1}, {"", 1}, {"2x", 1}}) {
    SCOPED_TRACE(stored);
    f.settings.values[key] = stored;
    ed.pointer.labelSize = 2;
    restoreLabelSize(ed);
    EXPECT_EQ(ed.pointer.labelSize, restored);
  }
}

class LabelEditTest : public ToolsTest {
 protected:
  LabelEditTest() {
    setView(2, 100, 50);
    addLine(0, 0, 400, 0);
    gate = addLabel(150, 80, -12, 0, "North_gate");
    addLabel(600, 80, 0, 0, "Bank");
    choose(Tool::pointer);
  }
  // What the window hands the core for a double-click: the first click, then the second
  // press and the double-click itself, then its release.
  void doubleClick(SurfacePoint p) {
    down(MouseButton::left, p);
    up(MouseButton::left, p);
    down(MouseButton::left, p);
    mapDoubleClick(ed, MouseButton::left, {}, p);
    up(MouseButton::left, p);
  }
  const MapLabel& label() const { return ed.doc.label(gate); }

  std::size_t gate = 0;
};

TEST_F(LabelEditTest, ADoubleClickOnALabelOpensTheBoxOverItWithSpacesForUnderscores) {
  const int openings = ed.controls.labelBoxOpenings;
  doubleClick(at(151, 79));
  EXPECT_TRUE(ed.controls.labelBoxVisible);
  EXPECT_EQ(ed.controls.labelBoxOpenings, openings + 1);
  EXPECT_EQ(ed.controls.labelBoxText, "North gate");
  EXPECT_FLOAT_EQ(ed.controls.labelBoxLeft, at(150, 80).x);
  EXPECT_FLOAT_EQ(ed.controls.labelBoxTop, at(150, 80).y);
  EXPECT_EQ(ed.doc.labelCount(), 2) << "nothing placed yet";
}

TEST_F(LabelEditTest, ADoubleClickAwayFromLabelsOrWithAnotherToolOpensNoBox) {
  doubleClick(at(300, 0));  // on the line only
  EXPECT_FALSE(ed.controls.labelBoxVisible);
  doubleClick(at(150, 180));
  EXPECT_FALSE(ed.controls.labelBoxVisible);
  for (Tool t : {Tool::select, Tool::pan, Tool::crosshair}) {
    SCOPED_TRACE(toolName(t));
    choose(t);
    doubleClick(at(150, 80));
    EXPECT_FALSE(ed.controls.labelBoxVisible);
  }
  // A label of another layer is not the active layer's, as for a click.
  choose(Tool::pointer);
  ed.doc.setActiveLayer(2);
  doubleClick(at(150, 80));
  EXPECT_FALSE(ed.controls.labelBoxVisible);
}

// Each press of a double-click toggles what it hits, and platforms differ in how many they
// report: however many came, and whether the label was selected before, it comes out of
// the edit unselected, so that the next click selects it. Other selected records stay.
TEST_F(LabelEditTest, TheEditedLabelComesOutUnselectedAndTheNextClickSelectsIt) {
  const std::size_t bank = 1;
  for (int presses : {1, 2}) {
    for (bool selectedBefore : {false, true}) {
      SCOPED_TRACE(std::to_string(presses) + (selectedBefore ? " presses, selected before" : " presses"));
      ed.doc.clearSelection();
      ed.doc.setLabelSelected(bank, true);
      ed.doc.setLabelSelected(gate, selectedBefore);
      const SurfacePoint p = at(151, 79);
      down(MouseButton::left, p);
      up(MouseButton::left, p);
      for (int i = 0; i < presses; ++i) down(MouseButton::left, p);
      mapDoubleClick(ed, MouseButton::left, {}, p);
      up(MouseButton::left, p);
      ASSERT_TRUE(ed.controls.labelBoxVisible);
      EXPECT_FALSE(ed.doc.labelSelected(gate));
      labelBoxKey(ed, Key::enter, "South gate");
      EXPECT_FALSE(ed.doc.labelSelected(gate));
      EXPECT_TRUE(ed.doc.labelSelected(bank));

      down(MouseButton::left, p);
      up(MouseButton::left, p);
      EXPECT_TRUE(ed.doc.labelSelected(gate));
      undo(ed);
      ASSERT_EQ(label().text, "North_gate");
    }
  }
}

TEST_F(LabelEditTest, OfTwoLabelsUnderTheClickTheNearerIsEdited) {
  const std::size_t near = addLabel(153, 80, 0, 0, "Near");
  doubleClick(at(153.5f, 80));
  EXPECT_EQ(ed.controls.labelBoxText, "Near");
  labelBoxKey(ed, Key::enter, "Nearer");
  EXPECT_EQ(ed.doc.label(near).text, "Nearer");
  EXPECT_EQ(label().text, "North_gate");
}

struct EditCase {
  const char* name;
  const char* typed;
  const char* stored;  // the label's text after Enter
  bool step;           // whether Enter made a step of the history
};

const EditCase kEditCases[] = {
    {"spaces_become_underscores", "South  gate", "South__gate", true},
    {"outer_spaces_dropped", "  Gate ", "Gate", true},
    {"comma_ends_the_text", "Bank, east side", "Bank", true},
    {"empty_text_keeps_the_label", "", "North_gate", false},
    {"only_spaces_keep_the_label", "   ", "North_gate", false},
    {"only_a_comma_keeps_the_label", ", east", "North_gate", false},
    {"the_same_text_is_no_change", "North gate", "North_gate", false},
    {"the_default_caption_is_a_text_here", "(New Label)", "(New_Label)", true},
};

class LabelEditEnterTest : public LabelEditTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(LabelEditEnterTest, EnterReplacesTheTextAsOneUndoableStep) {
  const EditCase& c = GetParam();
  const MapLabel before = label();
  doubleClick(at(150, 80));
  const std::size_t steps = ed.history.undoDepth();
  labelBoxKey(ed, Key::enter, c.typed);
  EXPECT_FALSE(ed.controls.labelBoxVisible);
  ASSERT_EQ(ed.doc.labelCount(), 2) << "no label added";
  EXPECT_EQ(label().text, c.stored);
  // The rest of the label stays as it was.
  EXPECT_FLOAT_EQ(label().position.x, before.position.x);
  EXPECT_FLOAT_EQ(label().position.y, before.position.y);
  EXPECT_FLOAT_EQ(label().position.z, before.position.z);
  EXPECT_EQ(label().size, before.size);
  EXPECT_EQ(label().colour(), before.colour());
  EXPECT_EQ(ed.history.undoDepth(), steps + (c.step ? 1 : 0));
  if (!c.step) return;

  undo(ed);
  EXPECT_EQ(label().text, "North_gate");
  redo(ed);
  EXPECT_EQ(label().text, c.stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelEditEnterTest, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelEditTest, EscapeLeavesTheLabelAndTheHistoryAsTheyWere) {
  doubleClick(at(150, 80));
  const std::size_t steps = ed.history.undoDepth();
  labelBoxKey(ed, Key::escape, "Other");
  EXPECT_FALSE(ed.controls.labelBoxVisible);
  EXPECT_EQ(label().text, "North_gate");
  EXPECT_EQ(ed.history.undoDepth(), steps);
  // A later box of the Label tool places a new label, not a new text for this one.
  choose(Tool::label);
  down(MouseButton::left, at(500, 300));
  labelBoxKey(ed, Key::enter, "Well");
  EXPECT_EQ(label().text, "North_gate");
  ASSERT_EQ(ed.doc.labelCount(), 3);
  EXPECT_EQ(ed.doc.labels()[2].text, "Well");
}

TEST_F(LabelEditTest, ALabelToolPressWhileTheBoxIsOpenTurnsItIntoANewLabel) {
  doubleClick(at(150, 80));
  choose(Tool::label);
  down(MouseButton::left, at(500, 300));
  labelBoxKey(ed, Key::enter, "Well");
  EXPECT_EQ(label().text, "North_gate");
  EXPECT_EQ(ed.doc.labelCount(), 3);
}

// Records may go while the box is open (Delete, an undo): Enter still finds its label, and
// does nothing once the label itself is gone.
TEST_F(LabelEditTest, TheEditFollowsItsLabelWhenRecordsBeforeItGo) {
  addLabel(-500, -500, 0, 0, "Before");  // the labels: North_gate, Bank, Before
  doubleClick(at(600, 80));
  ASSERT_EQ(ed.controls.labelBoxText, "Bank");
  ed.doc.clearSelection();
  ed.doc.setLabelSelected(0, true);  // North_gate goes: Bank moves to index 0
  ASSERT_TRUE(deleteSelection(ed.doc, ed.history));
  labelBoxKey(ed, Key::enter, "Bank of Qeynos");
  ASSERT_EQ(ed.doc.labelCount(), 2);
  EXPECT_EQ(ed.doc.label(0).text, "Bank_of_Qeynos");
  EXPECT_EQ(ed.doc.label(1).text, "Before");

  doubleClick(at(-500, -500));
  ASSERT_EQ(ed.controls.labelBoxText, "Before");
  ed.doc.clearSelection();
  ed.doc.setLabelSelected(1, true);
  ASSERT_TRUE(deleteSelection(ed.doc, ed.history));
  const std::size_t steps = ed.history.undoDepth();
  labelBoxKey(ed, Key::enter, "After");
  EXPECT_EQ(ed.doc.labelCount(), 1);
  EXPECT_EQ(ed.doc.label(0).text, "Bank_of_Qeynos");
  EXPECT_EQ(ed.history.undoDepth(), steps);
}

}  // namespace
}  // namespace cartovane::testing
