// Edit > Move Selection..., Select by Height... and Move Selection to Layer: what each asks,
// what it refuses, and what it does to the records, each edit one step of the history.

#include "editor/move_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <string>
#include <vector>

#include "document/history.h"
#include "editor/editor_snapshot.h"
#include "document/map_file.h"
#include "editor/edit_menu.h"
#include "editor/editor.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::contains;
using testing::documentText;
using testing::EditorFixture;
using testing::SurfaceCall;
using testing::firstDifference;

void expectVertex(const MapVertex& v, const MapVertex& want) {
  EXPECT_FLOAT_EQ(v.x, want.x);
  EXPECT_FLOAT_EQ(v.y, want.y);
  EXPECT_FLOAT_EQ(v.z, want.z);
}

// Two layers read from files: the base layer with two walls and a label, layer 1 with a
// wall upstairs and its label.
class MoveCommandsTest : public ::testing::Test {
 protected:
  MoveCommandsTest() {
    EXPECT_TRUE(readMapRowsFromBuffer(doc,
                                      "L 0, 0, -10, 100, 0, -10, 255, 0, 0\n"
                                      "L 100, 0, -8, 100, 100, 40, 0, 255, 0\n"
                                      "P 50, 50, -9, 0, 0, 0, 2, Bank\n",
                                      0, "zone.txt"));
    EXPECT_TRUE(readMapRowsFromBuffer(doc,
                                      "L 0, 0, 40, 0, 100, 40, 0, 0, 255\n"
                                      "P 20, 20, 41, 0, 0, 0, 1, Stairs\n",
                                      1, "zone_1.txt"));
    ed.history.clear();
    ed.history.markLoaded(0, "zone.txt");
    ed.history.markLoaded(1, "zone_1.txt");
    ed.render.layerVisible = {true, true, true, true};
    f.dialogs.messages.clear();
  }

  bool changed(MapLayer layer) const {
    static const char* const kFiles[] = {"zone.txt", "zone_1.txt", "", ""};
    return ed.history.layerChanged(layer, kFiles[layer]);
  }
  void expectUndoAndRedoTradeStates(const std::string& before) {
    const std::string after = documentText(ed);
    undo(ed);
    EXPECT_EQ(firstDifference(documentText(ed), before), "");
    for (MapLayer l = 0; l < kLayerCount; ++l) EXPECT_FALSE(changed(l)) << l;
    redo(ed);
    EXPECT_EQ(firstDifference(documentText(ed), after), "");
  }

  EditorFixture f;
  Editor& ed = f.ed;
  MapDocument& doc = ed.doc;
};

TEST_F(MoveCommandsTest, MoveSelectionAsksForAnOffsetAndMovesEverySelectedRecordByIt) {
  doc.setLineSelected(1, true);
  doc.setLineSelected(2, true);
  doc.setLabelSelected(0, true);
  const std::string before = documentText(ed);
  f.dialogs.inputAnswers.push_back(" 10, -25.5 , 2");
  askMoveSelection(ed);
  ASSERT_EQ(f.dialogs.prompts.size(), 1u);
  EXPECT_EQ(f.dialogs.prompts[0].title, "Move Selection");
  EXPECT_TRUE(contains(f.dialogs.prompts[0].prompt, "dx, dy, dz"));
  EXPECT_TRUE(f.dialogs.messages.empty());

  expectVertex(doc.line(1).start, {110, -25.5f, -6});
  expectVertex(doc.line(1).end, {110, 74.5f, 42});
  expectVertex(doc.line(2).end, {10, 74.5f, 42});
  expectVertex(doc.label(0).position, {60, 24.5f, -7});
  expectVertex(doc.line(0).start, {0, 0, -10});
  expectVertex(doc.label(1).position, {20, 20, 41});
  EXPECT_TRUE(doc.lineSelected(1));
  EXPECT_EQ(editMenu(ed).undoCaption, "Undo Move 3 records");
  EXPECT_TRUE(changed(0));
  EXPECT_TRUE(changed(1));
  expectUndoAndRedoTradeStates(before);

  // Two numbers are dx and dy; the height stays.
  f.dialogs.inputAnswers.push_back("-10, 25.5");
  askMoveSelection(ed);
  expectVertex(doc.line(1).start, {100, 0, -6});
  EXPECT_EQ(ed.history.undoDepth(), 2u);
}

TEST_F(MoveCommandsTest, MoveSelectionRefusesTextThatIsNoOffsetAndMovesNothing) {
  doc.setLineSelected(0, true);
  const struct Case {
    const char* typed;
    const char* reason;  // "" for a cancel: no message at all
  } cases[] = {
      {"", ""},
      {"ten, 0, 0", "dx is not a number"},
      {"10", "1 number where 2 or 3 are wanted"},
      {"1, 2, 3, 4", "4 numbers where 2 or 3 are wanted"},
      {"10, , 0", "dy is not a number"},
      {"10; 20", "1 number where 2 or 3 are wanted"},
      {"0, 0, 1e39", "dz is beyond the range of map coordinates"},
      {"3.4e38, 0", "a record would lie beyond the range of map coordinates"},
  };
  // A line far out, so that the last offset takes it beyond the float range.
  MapLine far = doc.line(0);
  far.end.x = FLT_MAX;
  doc.replaceLine(0, far);
  ed.history.clear();
  const std::string before = documentText(ed);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    f.dialogs.messages.clear();
    f.dialogs.inputAnswers.push_back(c.typed);
    askMoveSelection(ed);
    if (*c.reason == '\0') {
      EXPECT_TRUE(f.dialogs.messages.empty());
    } else {
      ASSERT_EQ(f.dialogs.messages.size(), 1u);
      EXPECT_TRUE(contains(f.dialogs.messages[0], c.reason)) << f.dialogs.messages[0];
      EXPECT_TRUE(contains(f.dialogs.messages[0], std::string("\"") + c.typed + "\"")) << f.dialogs.messages[0];
      EXPECT_TRUE(contains(f.dialogs.messages[0], "Nothing was moved")) << f.dialogs.messages[0];
    }
    EXPECT_EQ(firstDifference(documentText(ed), before), "");
    EXPECT_FALSE(ed.history.canUndo());
  }
}

TEST_F(MoveCommandsTest, WithNothingSelectedTheMovesSayWhyAndAskNothing) {
  const std::string before = documentText(ed);
  askMoveSelection(ed);
  EXPECT_EQ(moveSelectionToLayer(ed, 2), 0u);
  EXPECT_TRUE(f.dialogs.prompts.empty());
  ASSERT_EQ(f.dialogs.messages.size(), 2u);
  EXPECT_TRUE(contains(f.dialogs.messages[0], "Move Selection: no line or label is selected"));
  EXPECT_TRUE(contains(f.dialogs.messages[1], "Move Selection to Layer: no line or label is selected"));
  EXPECT_EQ(firstDifference(documentText(ed), before), "");
  EXPECT_FALSE(ed.history.canUndo());
}

// Records of two layers go to a third: both the layers they left and the one they joined
// differ from their files, and a save writes each row into its new layer's file.
TEST_F(MoveCommandsTest, MoveToLayerTakesTheSelectionToThatLayerAsOneStep) {
  doc.setLineSelected(1, true);
  doc.setLineSelected(2, true);
  doc.setLabelSelected(1, true);
  const std::string before = documentText(ed);
  EXPECT_EQ(moveSelectionToLayer(ed, 2), 3u);
  EXPECT_TRUE(f.dialogs.messages.empty());
  EXPECT_EQ(doc.line(1).layer, 2);
  EXPECT_EQ(doc.line(2).layer, 2);
  EXPECT_EQ(doc.label(1).layer, 2);
  EXPECT_EQ(doc.line(0).layer, 0);
  EXPECT_TRUE(doc.lineSelected(1));
  EXPECT_EQ(editMenu(ed).undoCaption, "Undo Move 3 records to Layer 2");
  EXPECT_TRUE(changed(0));
  EXPECT_TRUE(changed(1));
  EXPECT_TRUE(changed(2));

  EXPECT_EQ(layerFileText(doc, 0, RowForm::asRead),
            "L 0, 0, -10, 100, 0, -10, 255, 0, 0\nP 50, 50, -9, 0, 0, 0, 2, Bank\n");
  EXPECT_EQ(layerFileText(doc, 1, RowForm::asRead), "");
  EXPECT_EQ(layerFileText(doc, 2, RowForm::asRead),
            "L 100,0,-8,100,100,40,0,255,0\r\nL 0,0,40,0,100,40,0,0,255\r\nP 20,20,41,0,0,0,1,Stairs\r\n");
  expectUndoAndRedoTradeStates(before);

  // Moved again, with a record of another layer added to the selection: only that one moves.
  f.dialogs.messages.clear();
  EXPECT_EQ(moveSelectionToLayer(ed, 2), 0u);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_TRUE(contains(f.dialogs.messages[0], "on Layer 2 already")) << f.dialogs.messages[0];
  EXPECT_EQ(ed.history.undoDepth(), 1u);
  doc.setLabelSelected(0, true);
  EXPECT_EQ(moveSelectionToLayer(ed, 2), 1u);
  EXPECT_EQ(editMenu(ed).undoCaption, "Undo Move 1 record to Layer 2");
  EXPECT_EQ(doc.label(0).layer, 2);
}

// Records moved onto a hidden layer stay in sight: its box is ticked. A refused move, and
// the other boxes, leave the ticks alone.
TEST_F(MoveCommandsTest, MoveToAHiddenLayerTicksItsBox) {
  const std::array<bool, kLayerCount> before{true, false, false, true};
  ed.render.layerVisible = before;
  doc.setLineSelected(1, true);
  doc.setLabelSelected(1, true);
  f.surface.reset();
  ASSERT_EQ(moveSelectionToLayer(ed, 2), 2u);
  EXPECT_TRUE(f.dialogs.messages.empty());
  EXPECT_EQ(ed.render.layerVisible, (std::array<bool, kLayerCount>{true, false, true, true}));
  // The frame that follows the move draws them on their new layer.
  const auto texts = f.surface.ofKind(SurfaceCall::Text);
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const SurfaceCall& c) { return c.text == "Stairs"; }));

  ed.render.layerVisible = before;
  EXPECT_EQ(moveSelectionToLayer(ed, 2), 0u) << "all of it is there already";
  EXPECT_EQ(ed.render.layerVisible, before);
  doc.clearSelection();
  EXPECT_EQ(moveSelectionToLayer(ed, 1), 0u) << "nothing selected";
  EXPECT_EQ(ed.render.layerVisible, before);
}

// A record's height is what the height filter judges by: a line's first end, a label's
// point; the range holds both of its bounds, typed in either order.
TEST_F(MoveCommandsTest, SelectByHeightSelectsTheRecordsOfTheVisibleLayersInTheRange) {
  const struct Case {
    const char* typed;
    std::vector<bool> lines, labels;
  } cases[] = {
      {"-10, -8", {true, true, false}, {true, false}},
      {"-8, -10", {true, true, false}, {true, false}},
      {"-9.5, -8.5", {false, false, false}, {true, false}},
      {"-9, 40", {false, true, true}, {true, false}},
      {"40, 41  (the note of a picked floor)", {false, false, true}, {false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    doc.clearSelection();
    doc.setLineSelected(0, !c.lines[0]);  // the answer replaces what was selected
    f.dialogs.inputAnswers.push_back(c.typed);
    askSelectByHeight(ed);
    EXPECT_TRUE(f.dialogs.messages.empty()) << f.dialogs.messages[0];
    f.dialogs.messages.clear();
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(doc.lineSelected(i), c.lines[i]) << "line " << i;
    for (std::size_t i = 0; i < c.labels.size(); ++i) EXPECT_EQ(doc.labelSelected(i), c.labels[i]) << "label " << i;
  }
  EXPECT_FALSE(ed.history.canUndo()) << "a selection is no edit";

  // A hidden layer's records are not taken.
  ed.render.layerVisible[1] = false;
  EXPECT_EQ(selectByHeight(doc, ed.render, -100, 100), 3u);
  EXPECT_FALSE(doc.lineSelected(2));
  EXPECT_FALSE(doc.labelSelected(1));

  f.dialogs.inputAnswers.push_back("500, 600");
  askSelectByHeight(ed);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_TRUE(contains(f.dialogs.messages[0], "no line or label of a visible layer has a height from 500 to 600"));
  f.dialogs.messages.clear();
  f.dialogs.inputAnswers.push_back("low, high");
  askSelectByHeight(ed);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_TRUE(contains(f.dialogs.messages[0], "\"low, high\" is not a range of heights: from is not a number"))
      << f.dialogs.messages[0];
}

// The floors are offered as "from, to  (N lines)", the one holding the current Z proposed;
// picked, a floor selects its lines, and Move Selection to Layer puts the floor on a
// layer of its own.
TEST_F(MoveCommandsTest, SelectByHeightOffersTheFloorsAndAPickedOneSelectsIt) {
  {
    UnobservedChanges fixture(doc);
    doc.clearDocument();
    for (int i = 0; i < 30; ++i) {
      ASSERT_TRUE(doc.addLineFromText(std::to_string(i) + ", 0, -360, 1, 1, -360, 0, 0, 0"));
      ASSERT_TRUE(doc.addLineFromText(std::to_string(i) + ", 0, -300, 1, 1, -250, 0, 0, 0"));
    }
    // Labels a little above and below the lines: the outer floors reach out to them.
    ASSERT_TRUE(doc.addLabelFromText("5, 5, -290, 0, 0, 0, 2, Upstairs"));
    ASSERT_TRUE(doc.addLabelFromText("5, 5, -365, 0, 0, 0, 2, Cellar"));
  }
  ed.view.currentZ = -301;
  f.dialogs.inputAnswers.push_back("");
  askSelectByHeight(ed);
  ASSERT_EQ(f.dialogs.choiceOffers.size(), 1u);
  const std::vector<std::string> floors{"-365, -330  (30 lines)", "-330, -290  (30 lines)"};
  EXPECT_EQ(f.dialogs.choiceOffers[0].choices, floors);
  EXPECT_EQ(f.dialogs.choiceOffers[0].current, 1u);
  EXPECT_EQ(f.dialogs.prompts[0].title, "Select by Height");
  EXPECT_TRUE(contains(f.dialogs.prompts[0].prompt, "2 floors")) << f.dialogs.prompts[0].prompt;

  f.dialogs.inputAnswers.push_back(floors[1]);
  askSelectByHeight(ed);
  for (std::size_t i = 0; i < doc.lines().size(); ++i) ASSERT_EQ(doc.lineSelected(i), i % 2 == 1) << i;
  EXPECT_TRUE(doc.labelSelected(0));
  EXPECT_FALSE(doc.labelSelected(1));
  const std::string before = documentText(ed);
  EXPECT_EQ(moveSelectionToLayer(ed, 3), 31u);
  for (std::size_t i = 0; i < doc.lines().size(); ++i) ASSERT_EQ(doc.line(i).layer, i % 2 == 1 ? 3 : 0) << i;
  undo(ed);
  EXPECT_EQ(firstDifference(documentText(ed), before), "");

  // Without lines there are no floors: the height window around the current Z is proposed.
  {
    UnobservedChanges fixture(doc);
    doc.clearDocument();
  }
  ed.render.heightRange = 50;
  f.dialogs.inputAnswers.push_back("");
  askSelectByHeight(ed);
  ASSERT_EQ(f.dialogs.choiceOffers.size(), 3u);
  EXPECT_EQ(f.dialogs.choiceOffers[2].choices, std::vector<std::string>{"-351, -251"});
}

// A service without a list asks the plain question with the proposed choice in the box.
TEST(DialogsChoices, WithoutAListThePlainQuestionProposesTheChoice) {
  struct PlainDialogs : testing::FakeDialogs {
    std::string inputWithChoices(const std::string& prompt, const std::string& title,
                                 const std::vector<std::string>& choices, std::size_t current) override {
      return Dialogs::inputWithChoices(prompt, title, choices, current);
    }
  } dialogs;
  dialogs.inputAnswers = {"a", "b"};
  EXPECT_EQ(dialogs.inputWithChoices("Which?", "T", {"1, 2", "3, 4"}, 1), "a");
  EXPECT_EQ(dialogs.inputWithChoices("Which?", "T", {}, 0), "b");
  ASSERT_EQ(dialogs.prompts.size(), 2u);
  EXPECT_EQ(dialogs.prompts[0].proposed, "3, 4");
  EXPECT_EQ(dialogs.prompts[0].prompt, "Which?");
  EXPECT_EQ(dialogs.prompts[1].proposed, "");
}

}  // namespace
}  // namespace cartovane
