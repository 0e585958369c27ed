// The Edit menu of the real window: its entries' captions and states follow the history,
// its shortcuts reach it from the map without disturbing the map's own keys, and closing
// the window over unsaved work asks first.

#include <QKeySequence>
#include <QMenuBar>
#include <QTest>

#include "editor/map_input.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

class EditMenuWindow : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    activate();
    map()->setFocus(Qt::OtherFocusReason);
    undo = child<QAction>("mnuEditUndo");
    redo = child<QAction>("mnuEditRedo");
    ASSERT_TRUE(undo && redo);
  }

  // One segment with the Line tool, as the user draws it.
  void drawSegment() {
    chooseTool(ed(), ed(), ed(), ed(), ed(), ed().controls, Tool::line);
    click(map(), {40, 40});
    click(map(), {160, 90});
    QTest::keyClick(map(), Qt::Key_Escape);
  }

  QAction* undo = nullptr;
  QAction* redo = nullptr;
};

TEST_F(EditMenuWindow, SitsBetweenFileAndToolsWithItsShortcuts) {
  QStringList titles;
  for (QAction* a : window->menuBar()->actions()) titles << a->text();
  ASSERT_GE(titles.size(), 3);
  EXPECT_EQ(titles.mid(0, 3), (QStringList{"&File", "&Edit", "&Tools"}));

  EXPECT_EQ(undo->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Z)}));
  EXPECT_EQ(redo->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
  EXPECT_EQ(undo->text(), "&Undo");
  EXPECT_EQ(redo->text(), "&Redo");
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());

  // Ctrl+Z with nothing to undo reaches the map as the Z key it is, and lets go with it.
  ASSERT_TRUE(ed().doc.addLabelFromText("1,1,1,0,0,0,1,Kept"));
  ed().history.clear();
  window->mirror();
  QTest::keyClick(map(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(ed().doc.labelCount(), 1);
  EXPECT_FALSE(ed().pointer.zDown);
}

TEST_F(EditMenuWindow, CaptionsNameTheStepAndFollowUndoAndRedo) {
  drawSegment();
  ASSERT_EQ(ed().doc.lineCount(), 1);
  EXPECT_EQ(undo->text(), "&Undo Draw line");
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());

  undo->trigger();
  EXPECT_EQ(ed().doc.lineCount(), 0);
  EXPECT_EQ(undo->text(), "&Undo");
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_EQ(redo->text(), "&Redo Draw line");
  EXPECT_TRUE(redo->isEnabled());

  redo->trigger();
  EXPECT_EQ(ed().doc.lineCount(), 1);
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
}

TEST_F(EditMenuWindow, AnAmpersandInAFileNameShowsAsItself) {
  const std::string dir = testing::makeTempDir();
  const std::string path = dir + "/R&D.txt";
  testing::writeFileBytes(path, "L 0,0,0,1,1,1,0,0,0\r\n");
  dialogs.openAnswers.push_back(path);
  trigger("mnuLoadLayer(1)");
  EXPECT_EQ(undo->text(), "&Undo Open R&&D.txt");  // "&&" is how a menu shows one "&"
}

// The shortcuts from the map, where the keys are: Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z
// redo, and none of them leaves the map believing Z (the wheel's height key) or Ctrl held.
TEST_F(EditMenuWindow, ShortcutsWorkFromTheMapAndLeaveNoKeyHeld) {
  drawSegment();
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int linesAfter;
  } kKeys[] = {
      {Qt::Key_Z, Qt::ControlModifier, 0},
      {Qt::Key_Y, Qt::ControlModifier, 1},
      {Qt::Key_Z, Qt::ControlModifier, 0},
      {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 1},
  };
  for (const auto& k : kKeys) {
    QTest::keyClick(map(), k.key, k.modifiers);
    QTest::keyRelease(map(), Qt::Key_Control);
    EXPECT_EQ(ed().doc.lineCount(), k.linesAfter) << QKeySequence(k.key | k.modifiers).toString().toStdString();
    EXPECT_FALSE(ed().pointer.zDown);
    EXPECT_FALSE(ed().pointer.ctrlDown);
  }
}

TEST_F(EditMenuWindow, TheMapKeysStillWork) {
  drawSegment();
  drawSegment();
  ASSERT_EQ(ed().doc.lineCount(), 2);

  QTest::keyPress(map(), Qt::Key_Z);
  EXPECT_TRUE(ed().pointer.zDown) << "Z held steps the height with the wheel";
  QTest::keyRelease(map(), Qt::Key_Z);
  EXPECT_FALSE(ed().pointer.zDown);

  const float offsetX = ed().view.offsetX;
  QTest::keyClick(map(), Qt::Key_Right);
  EXPECT_NE(ed().view.offsetX, offsetX);
  const float scale = ed().view.currentScale;
  QTest::keyClick(map(), Qt::Key_Equal);
  EXPECT_NE(ed().view.currentScale, scale);

  QTest::keyClick(map(), Qt::Key_Delete);  // nothing selected: takes back the newest line
  EXPECT_EQ(ed().doc.lineCount(), 1);
  EXPECT_EQ(undo->text(), "&Undo Remove last line");
  QTest::keyClick(map(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(ed().doc.lineCount(), 2);
}

TEST_F(EditMenuWindow, ClosingOverUnsavedWorkAsksFirst) {
  drawSegment();
  dialogs.saveQuestionAnswers.push_back(SaveAnswer::cancel);
  window->close();
  EXPECT_EQ(dialogs.saveQuestions,
            std::vector<std::string>{"Save changes to the map layers before closing?\n\nChanged: Base Layer"});
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->endTimer().isActive());

  dialogs.saveQuestionAnswers.push_back(SaveAnswer::discard);
  trigger("mnuExit");
  EXPECT_EQ(dialogs.saveQuestions.size(), 2u);
  EXPECT_TRUE(window->endTimer().isActive());
}

}  // namespace
}  // namespace cartovane
