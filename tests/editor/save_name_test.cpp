#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document/history.h"
#include "editor/edit_menu.h"
#include "editor/editor.h"
#include "editor/mirror.h"
#include "editor/guard.h"
#include "editor/save_map.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::makeTempDir;
using testing::readFileBytes;

// The file a layer is saved under once asked for is where its records now live: undoing an
// earlier edit must take the edit back, not the name, or the next save would ask again and
// the layer would seem to have lost its file.
TEST(SaveUnderNewName, NamingTheLayerIsNoStepOfTheHistory) {
  EditorFixture f;
  const std::string path = makeTempDir() + "/new.txt";
  {
    StepScope step(f.ed.history, "Draw line");
    ASSERT_TRUE(f.ed.doc.addLineFromText("1,2,3,4,5,6,7,8,9", 1).ok());
  }
  f.dialogs.saveAnswers = {path};

  ASSERT_TRUE(saveAllLayers(f.ed));

  EXPECT_EQ(readFileBytes(path), "L 1,2,3,4,5,6,7,8,9\r\n");
  EXPECT_EQ(f.ed.history.undoDepth(), 1u);
  EXPECT_EQ(editMenu(f.ed).undoCaption, "Undo Draw line");
  EXPECT_FALSE(layerHasUnsavedWork(f.ed, 1)) << "the layer is what its file holds";

  undo(f.ed);
  EXPECT_EQ(f.ed.doc.lineCount(), 0);
  EXPECT_EQ(f.ed.doc.layerFileName(1), path);
  EXPECT_EQ(shownControls(f.ed).layerCaption[1], "new.txt");
  EXPECT_TRUE(layerHasUnsavedWork(f.ed, 1)) << "the file still holds the line";

  redo(f.ed);
  EXPECT_EQ(f.ed.doc.lineCount(), 1);
  EXPECT_EQ(f.ed.doc.layerFileName(1), path);
  EXPECT_FALSE(layerHasUnsavedWork(f.ed, 1));
  EXPECT_FALSE(f.ed.history.canRedo());
}

}  // namespace
}  // namespace cartovane
