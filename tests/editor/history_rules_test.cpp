/*
 * Pins down when changes to the map join into one undo step, when they stay apart, and what undo
 * and redo do when a step is open, outdated or no longer fits. The shared fixture puts six lines
 * in the document and empties the history, so the depths and line counts its tests expect are
 * absolute. Changes come through the mouse, key and colour handlers, or go straight into the
 * document where one outside a command is wanted. The last test builds an editor per case and
 * compares what the history says of each layer inside an open step and after it.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "document/history.h"
#include "document/map_file.h"
#include "editor/editor_snapshot.h"
#include "editor/edit_menu.h"
#include "editor/editor.h"
#include "editor/map_input.h"
#include "editor/palette_commands.h"
#include "interaction/input.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::documentText;
using testing::firstDifference;
using testing::EditorFixture;

class HistoryRules : public ::testing::Test {
 protected:
  HistoryRules() {
    for (int i = 0; i < 6; ++i)
      EXPECT_TRUE(ed.doc.addLineFromText(std::to_string(i * 100) + ",0,0," + std::to_string(i * 100 + 50) +
                                         ",80,0,10,20,30"));
    // Without this the six additions would be a step beneath the tests, and the expected depths
    // would be one too low.
    ed.history.clear();
  }

  void stroke(float fromX, float y) {
    mapPress(ed, MouseButton::left, {}, {fromX, y});
    for (float x = fromX; x <= fromX + 2000; x += 200) mapMove(ed, MouseButton::left, {}, {x, y});
    mapRelease(ed, MouseButton::left, {}, {fromX + 2000, y});
  }

  // Leaves the button down, so the drag goes on into the next call until something ends it, such
  // as a move with MouseButton::none.
  void drag(int channel, std::initializer_list<float> xs) {
    for (float x : xs) moveOnColourSlider(ed, channel, MouseButton::left, x, 1000);
  }

  EditorFixture f;
  Editor& ed = f.ed;
};

TEST_F(HistoryRules, EveryFreehandStrokeIsOneStep) {
  chooseTool(ed, ed, ed, ed, ed, ed.controls, Tool::freehand);
  stroke(100, 500);
  const int afterFirst = ed.doc.lineCount();
  stroke(100, 1500);
  // One stroke draws more than three lines, so a depth of 2 below shows that its segments were
  // merged.
  ASSERT_GT(afterFirst, 6 + 3);
  ASSERT_GT(ed.doc.lineCount(), afterFirst + 3);
  EXPECT_EQ(ed.history.undoDepth(), 2u);

  undo(ed);
  EXPECT_EQ(ed.doc.lineCount(), afterFirst);
  undo(ed);
  EXPECT_EQ(ed.doc.lineCount(), 6);
}

TEST_F(HistoryRules, SliderDragMergesUntilSomethingElseComesBetween) {
  ed.doc.setLineSelected(1, true);
  ed.doc.setLineSelected(4, true);
  const std::string before = documentText(ed);
  drag(0, {100, 400, 800});
  drag(1, {300, 900});
  EXPECT_EQ(ed.history.undoDepth(), 1u) << "one drag over two channels of the same selection";

  moveOnColourSlider(ed, 1, MouseButton::none, 10, 1000);  // the button was let go
  drag(2, {500});
  EXPECT_EQ(ed.history.undoDepth(), 2u);
  // The swatch takes the depth from 2 to 3 and the next drag to 4, although channel and selection
  // are the same as before it.
  pressPreset(ed, 0, MouseButton::left);
  drag(2, {700});
  EXPECT_EQ(ed.history.undoDepth(), 4u) << "a swatch is a step of its own and ends the drag";
  ed.doc.setLineSelected(1, false);
  ed.doc.setLineSelected(2, true);
  drag(2, {200});
  EXPECT_EQ(ed.history.undoDepth(), 5u) << "another selection is another step";

  for (int i = 0; i < 5; ++i) undo(ed);
  EXPECT_EQ(firstDifference(documentText(ed), before), "");
  EXPECT_FALSE(ed.history.canUndo());
}

TEST_F(HistoryRules, ChangesOutsideAnyCommandBecomeOneStepOfTheirOwn) {
  ASSERT_TRUE(ed.doc.addLineFromText("1,1,1,2,2,2,0,0,0"));
  ASSERT_TRUE(ed.doc.addLabelFromText("5,5,5,0,0,0,1,Loose"));
  // The caption offers the loose changes for undo before any command has sealed them.
  EXPECT_EQ(editMenu(ed).undoCaption, "Undo Edit");
  mapKeyDown(ed, Key::del, {});  // a command: the loose changes are sealed before it
  EXPECT_EQ(ed.history.undoDepth(), 2u);

  // Gives back the line Delete took, 6 to 7; the second undo removes the loose line and label
  // together.
  undo(ed);
  EXPECT_EQ(ed.doc.lineCount(), 7);
  undo(ed);
  EXPECT_EQ(ed.doc.lineCount(), 6);
  EXPECT_EQ(ed.doc.labelCount(), 0);
}

TEST_F(HistoryRules, ALooseChangeAfterAnUndoPutsTheStepsAheadOutOfReach) {
  mapKeyDown(ed, Key::del, {});
  undo(ed);
  ASSERT_TRUE(ed.history.canRedo());
  ASSERT_TRUE(ed.doc.addLineFromText("1,1,1,2,2,2,0,0,0"));
  EXPECT_FALSE(ed.history.canRedo());
  // Had the old removal still been within reach, this would leave 6 lines.
  redo(ed);
  EXPECT_EQ(ed.doc.lineCount(), 7);
  EXPECT_EQ(editMenu(ed).undoCaption, "Undo Edit");
}

TEST_F(HistoryRules, NestedStepsAreOneStepUnderTheOutermostName) {
  {
    // Scopes end in reverse order, inner before outer, so the step is complete only when the outer
    // one closes.
    StepScope outer(ed.history, "Outer");
    StepScope inner(ed.history, "Inner");
    ed.doc.removeLastLine();
    ed.doc.removeLastLine();
  }
  EXPECT_EQ(ed.history.undoDepth(), 1u);
  EXPECT_EQ(ed.history.undoName(), "Outer");
}

TEST_F(HistoryRules, NothingIsTakenWhileAStepIsOpen) {
  // A finished step lies below the open one, so the refusal is not for want of something to undo.
  mapKeyDown(ed, Key::del, {});
  StepScope open(ed.history, "Busy");
  ed.doc.removeLastLine();
  EXPECT_FALSE(ed.history.canUndo());
  EXPECT_FALSE(ed.history.undo(ed.doc).applied);
  EXPECT_EQ(ed.doc.lineCount(), 4);
}

TEST_F(HistoryRules, StepThatNoLongerFitsIsRefusedAndTheHistoryDropped) {
  ed.doc.setLineSelected(0, true);
  mapKeyDown(ed, Key::del, {});
  mapKeyDown(ed, Key::del, {});  // takes back the last line, index 4
  ASSERT_EQ(ed.doc.lineCount(), 4);
  // Behind the history's back: the list loses records no step knows of, so there is no
  // index 4 to put the last line back at.
  {
    UnobservedChanges behindItsBack(ed.doc);
    ed.doc.removeLastLine();
    ed.doc.removeLastLine();
  }
  ASSERT_EQ(ed.doc.lineCount(), 2);

  undo(ed);
  EXPECT_EQ(ed.doc.lineCount(), 2);
  EXPECT_FALSE(ed.history.canUndo());
  EXPECT_FALSE(ed.history.canRedo());
  EXPECT_TRUE(ed.history.layerChanged(0, ed.doc.layerFileName(0))) << "dropping the history must not make the layer look saved";
}

// A message shown while a command's step is still open (the files of a drop that found no
// layer) must see the layers as the step's end leaves them: a file mark made in the step
// counts at once.
TEST(HistoryFileMarks, CountWhileTheirStepIsStillOpen) {
  const auto read = [](Editor& ed) {
    ASSERT_TRUE(readMapRowsFromBuffer(ed.doc, "L 0, 0, 0, 5, 5, 0, 1, 2, 3\n", 1, "zone_1.txt"));
    ed.doc.setLayerFileName(1, "zone_1.txt");
    // The mark stands for what the layer holds at this moment: a line drawn later makes the layer
    // changed, one drawn earlier does not.
    ed.history.markLoaded(1, "zone_1.txt");
  };
  const struct {
    const char* name;
    std::function<void(Editor&)> inStep;
    bool layer1Changed;
  } cases[] = {
      {"read from its file", read, false},
      {"drawn on after the read",
       [&](Editor& ed) {
         read(ed);
         MapLine l;
         l.layer = 1;
         ed.doc.addLine(l);
       },
       true},
      {"its file written from another layer",
       [&](Editor& ed) {
         read(ed);
         // The file now holds layer 2, so layer 1 no longer matches it.
         ed.history.markWritten(2, "zone_1.txt");
       },
       true},
      {"read again after a draw",
       [&](Editor& ed) {
         MapLine l;
         l.layer = 1;
         ed.doc.addLine(l);
         read(ed);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f;
    Editor& ed = f.ed;
    std::array<bool, kLayerCount> during{};
    {
      StepScope step(ed.history, "Open");
      c.inStep(ed);
      for (MapLayer l = 0; l < kLayerCount; ++l) during[l] = ed.history.layerChanged(l, ed.doc.layerFileName(l));
    }
    EXPECT_EQ(during[1], c.layer1Changed);
    // Closing the step must not alter any answer given while it was open.
    for (MapLayer l = 0; l < kLayerCount; ++l)
      EXPECT_EQ(ed.history.layerChanged(l, ed.doc.layerFileName(l)), during[l]) << "layer " << l;
  }
}

}  // namespace
}  // namespace cartovane
