/*
 * Checks when closing the editor asks about unsaved layers, what each answer leads to, and how a
 * layer is known to differ from its file. A test loads or draws, queues the answers for the fake
 * dialogs, and only then asks to close, because the answers are taken during the request. The
 * outcome is read from the shutdown timer, the bytes on disk and hasUnsavedWork. Parameterised
 * fixtures run one body through both ways of closing, through a table of edit strings, and through
 * each layer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/edit_menu.h"
#include "editor/editor.h"
#include "editor/guard.h"
#include "editor/layers.h"
#include "editor/map_input.h"
#include "editor/open_map.h"
#include "editor/save_map.h"
#include "editor/shell.h"
#include "interaction/input.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::makeTempDir;
using testing::readFileBytes;
using testing::writeFileBytes;

constexpr const char* kQuestion = "Save changes to the map layers before closing?";
// One line and one label, so a layer loaded from it and drawn on once holds two lines. The tests
// compare the file with these exact bytes to see whether it was written.
const std::string kZone = "L 0,0,0,10,10,0,255,0,0\r\nP 5,5,0,0,0,255,2,Gate\r\n";

class Guard : public ::testing::Test {
 protected:
  // The members are initialised before this body runs, so both paths are ready and the files exist
  // before a test starts.
  Guard() {
    writeFileBytes(zone, kZone);
    writeFileBytes(other, "L 5,5,5,6,6,6,1,2,3\r\n");
  }

  void load() { ASSERT_TRUE(loadMapFile(ed, ed, ed, ed, ed.controls, zone, 1)); }
  // One segment with the Line tool, the chain ended after it.
  void draw() {
    chooseTool(ed, ed, ed, ed, ed, ed.controls, Tool::line);
    mapPress(ed, MouseButton::left, {}, {100, 100});
    mapPress(ed, MouseButton::left, {}, {700, 400});
    // Ending the chain keeps each draw() to one new line, so that one undo takes back exactly one
    // draw().
    mapKeyDown(ed, Key::escape, {});
  }
  bool asked() const { return !f.dialogs.saveQuestions.empty(); }

  // The order matters: zone and other are built from dir, and ed refers into f.
  std::string dir = makeTempDir();
  std::string zone = dir + "/zone_1.txt";
  std::string other = dir + "/other.txt";
  EditorFixture f;
  Editor& ed = f.ed;
};

// Exit and closing the window behave alike; each case runs through both.
struct ExitPath {
  const char* name;
  // A plain function pointer, which the lambdas below can convert to because they capture nothing.
  void (*request)(Editor&);
};
const ExitPath kExits[] = {
    {"Exit", [](Editor& ed) { requestExit(ed); }},
    {"CloseBox", [](Editor& ed) { EXPECT_TRUE(closeRequested(ed)) << "the close is always cancelled"; }},
};

class GuardExit : public Guard, public ::testing::WithParamInterface<ExitPath> {};

TEST_P(GuardExit, WithoutUnsavedWorkTheTimedShutdownStartsUnasked) {
  load();
  GetParam().request(ed);
  EXPECT_FALSE(asked());
  // A request only starts the timer. The shutdown itself then goes on in shutdownTick.
  EXPECT_TRUE(ed.shutdown.endTimerEnabled);
}

TEST_P(GuardExit, CancelKeepsTheEditorRunningAsItWas) {
  load();
  draw();
  f.dialogs.saveQuestionAnswers.push_back(SaveAnswer::cancel);
  GetParam().request(ed);
  ASSERT_EQ(f.dialogs.saveQuestions.size(), 1u);
  // The question names the layer by its file name without the folder.
  EXPECT_EQ(f.dialogs.saveQuestions[0], std::string(kQuestion) + "\n\nChanged: zone_1.txt");
  EXPECT_FALSE(ed.shutdown.endTimerEnabled);
  // The loaded line and the drawn one: Cancel drops no edit.
  EXPECT_EQ(ed.doc.lineCount(), 2);
  EXPECT_EQ(readFileBytes(zone), kZone);
  EXPECT_TRUE(hasUnsavedWork(ed));
}

TEST_P(GuardExit, DiscardClosesWithoutWriting) {
  load();
  draw();
  f.dialogs.saveQuestionAnswers.push_back(SaveAnswer::discard);
  GetParam().request(ed);
  EXPECT_TRUE(asked());
  EXPECT_TRUE(ed.shutdown.endTimerEnabled);
  EXPECT_EQ(readFileBytes(zone), kZone);
}

TEST_P(GuardExit, SaveWritesEveryLayerThenCloses) {
  load();
  draw();
  f.dialogs.saveQuestionAnswers.push_back(SaveAnswer::save);
  GetParam().request(ed);
  EXPECT_TRUE(ed.shutdown.endTimerEnabled);
  // Shows only that the file was rewritten; what was written is not compared here.
  EXPECT_NE(readFileBytes(zone), kZone);
  EXPECT_FALSE(hasUnsavedWork(ed));
}

TEST_P(GuardExit, SaveWhoseFileDialogIsCancelledKeepsTheEditorOpen) {
  draw();  // on the base layer, which has no file
  f.dialogs.saveQuestionAnswers.push_back(SaveAnswer::save);
  GetParam().request(ed);
  // No file name is queued, which the fake dialog treats as Cancel. The layer stays unsaved, so
  // closing now would lose the drawing.
  EXPECT_EQ(f.dialogs.saveRequests.size(), 1u);
  EXPECT_FALSE(ed.shutdown.endTimerEnabled);
  EXPECT_TRUE(hasUnsavedWork(ed));
}

TEST_P(GuardExit, SaveThatCannotWriteKeepsTheEditorOpen) {
  draw();
  // The folder does not exist, so the write fails after a name was chosen. Unlike the cancelled
  // dialog, this has to be told to the user.
  f.dialogs.saveAnswers.push_back(dir + "/no such folder/zone.txt");
  f.dialogs.saveQuestionAnswers.push_back(SaveAnswer::save);
  GetParam().request(ed);
  EXPECT_FALSE(ed.shutdown.endTimerEnabled);
  EXPECT_FALSE(f.dialogs.messages.empty());
  EXPECT_TRUE(hasUnsavedWork(ed));
}

TEST_P(GuardExit, ARequestWhileClosingAsksNothing) {
  load();
  draw();
  f.dialogs.saveQuestionAnswers.push_back(SaveAnswer::discard);
  GetParam().request(ed);
  // Moves the shutdown on by one tick, so that a second request that restarted it would show in
  // the count.
  shutdownTick(ed);
  GetParam().request(ed);
  EXPECT_EQ(f.dialogs.saveQuestions.size(), 1u);
  // Still the one tick from above: the second request neither counted nor started over.
  EXPECT_EQ(ed.shutdown.endTicks, 1);
}

// Save closes once every layer with changes is written, whatever an untouched layer's file
// has become: it is not written, so its lost folder is no reason to stay open.
TEST_P(GuardExit, SaveClosesWhenOnlyAnUntouchedLayersFileCouldNotBeWritten) {
  const std::string moved = dir + "/moved";
  std::filesystem::create_directory(dir + "/sub");
  writeFileBytes(dir + "/sub/zone_1.txt", kZone);
  ASSERT_TRUE(loadMapFile(ed, ed, ed, ed, ed.controls, dir + "/sub/zone_1.txt", 1));
  ASSERT_TRUE(loadMapFile(ed, ed, ed, ed, ed.controls, other, 2));
  draw();  // on layer 2, the active one
  // Layer 1 now points to a path that is gone, while its records are unchanged since loading.
  std::filesystem::rename(dir + "/sub", moved);
  f.dialogs.saveQuestionAnswers.push_back(SaveAnswer::save);
  GetParam().request(ed);
  EXPECT_EQ(f.dialogs.saveQuestions, std::vector<std::string>{std::string(kQuestion) + "\n\nChanged: other.txt"});
  // The text after << is evaluated only when the check fails, so messages[0] is not read from an
  // empty list.
  EXPECT_TRUE(f.dialogs.messages.empty()) << f.dialogs.messages[0];
  EXPECT_TRUE(ed.shutdown.endTimerEnabled);
  EXPECT_NE(readFileBytes(other), "L 5,5,5,6,6,6,1,2,3\r\n");
  // The folder was not created again for the sake of the untouched layer.
  EXPECT_FALSE(std::filesystem::exists(dir + "/sub"));
  EXPECT_EQ(readFileBytes(moved + "/zone_1.txt"), kZone);
}

// The case names become part of the test names, where GoogleTest allows no spaces.
INSTANTIATE_TEST_SUITE_P(BothWays, GuardExit, ::testing::ValuesIn(kExits),
                         [](const ::testing::TestParamInfo<ExitPath>& info) { return std::string(info.param.name); });

// Which edits leave a layer with unsaved work, each from a freshly loaded layer 1. The
// edits, in order: d draws a line, s saves all layers, u undoes, r redoes, x deletes
// every record, o opens another file into the layer from the menu.
struct SavedCase {
  const char* name;
  const char* edits;
  bool unsaved;
};

// What counts is the place in the undo history, not the records alone. In "dsu" the file holds the
// drawn line and the layer no longer does, so it is unsaved; "dsdu" steps back to the saved state.
// "dsud" draws the same line at the same points again, yet it is a new edit and counts as unsaved.
// In "dou" the undo takes back the opened file and returns to the drawn, unsaved layer.
const SavedCase kSaved[] = {
    {"JustLoaded", "", false},
    {"Edited", "d", true},
    {"EditedAndUndone", "du", false},
    {"UndoneAndRedone", "dur", true},
    {"EditedSaved", "ds", false},
    {"SavedThenTheSavedEditUndone", "dsu", true},
    {"SavedEditedAndUndone", "dsdu", false},
    {"SavedUndoneAndRedoneBack", "dsur", false},
    {"SavedUndoneThenANewEdit", "dsud", true},
    {"EveryRecordDeleted", "x", true},
    {"TheLoadItselfUndone", "u", false},
    {"AnotherFileOpenedIntoIt", "o", false},
    {"AnotherFileOpenedAndUndone", "ou", false},
    {"EditedAnotherFileOpenedAndUndone", "dou", true},
};

class GuardSavedState : public Guard, public ::testing::WithParamInterface<SavedCase> {};

TEST_P(GuardSavedState, KnowsWhetherTheLayerDiffersFromItsFile) {
  load();
  // Runs up to the string's closing zero, so an empty string checks the layer just as loaded.
  for (const char* e = GetParam().edits; *e; ++e) {
    switch (*e) {
      case 'd':
        draw();
        break;
      case 's':
        // Layer 1 has a file from load(), so saving needs no dialog and must succeed.
        EXPECT_TRUE(saveAllLayers(ed));
        break;
      case 'u':
        undo(ed);
        break;
      case 'r':
        redo(ed);
        break;
      case 'o':
        f.dialogs.openAnswers.push_back(other);
        chooseAndLoadLayer(ed, 1);
        break;
      case 'x':
        // Delete works on the selection, so the line and the label are both selected first.
        for (std::size_t i = 0; i < ed.doc.lines().size(); ++i) ed.doc.setLineSelected(i, true);
        for (std::size_t i = 0; i < ed.doc.labels().size(); ++i) ed.doc.setLabelSelected(i, true);
        mapKeyDown(ed, Key::del, {});
        break;
    }
  }
  EXPECT_EQ(layerHasUnsavedWork(ed, 1), GetParam().unsaved);
  // The answer for the whole editor equals that for layer 1, since no other layer is edited.
  EXPECT_EQ(hasUnsavedWork(ed), GetParam().unsaved);
}

INSTANTIATE_TEST_SUITE_P(Edits, GuardSavedState, ::testing::ValuesIn(kSaved),
                         [](const ::testing::TestParamInfo<SavedCase>& info) { return std::string(info.param.name); });

// Each layer in turn the only one with unsaved work, drawn on without a file: the question
// is asked and names it.
class GuardOnlyLayer : public Guard, public ::testing::WithParamInterface<MapLayer> {};

TEST_P(GuardOnlyLayer, TheQuestionIsAskedAndNamesTheLayer) {
  setActiveLayer(ed, ed, ed, ed, ed.controls, GetParam());
  draw();
  // Checks both directions: the drawn layer is unsaved and the others are not.
  for (MapLayer l = 0; l < kLayerCount; ++l) EXPECT_EQ(layerHasUnsavedWork(ed, l), l == GetParam()) << l;
  EXPECT_TRUE(hasUnsavedWork(ed));
  EXPECT_FALSE(mayClose(ed, ed, ed, ed.controls));  // no answer given: Cancel
  EXPECT_EQ(f.dialogs.saveQuestions,
            std::vector<std::string>{std::string(kQuestion) + "\n\nChanged: " + layerDefaultName(GetParam())});
}

// Range leaves out its upper end, so the last layer tested is kLayerCount - 1.
INSTANTIATE_TEST_SUITE_P(EachLayer, GuardOnlyLayer, ::testing::Range(0, kLayerCount),
                         [](const ::testing::TestParamInfo<MapLayer>& info) { return "Layer" + std::to_string(info.param); });

TEST_F(Guard, TheQuestionNamesEveryChangedLayerByItsCaption) {
  load();  // zone_1.txt in layer 1
  draw();
  setActiveLayer(ed, ed, ed, ed, ed.controls, 3);
  draw();
  // Layer 2 has a file but no edits, so it must be missing from the question between layers 1 and
  // 3.
  ASSERT_TRUE(loadMapFile(ed, ed, ed, ed, ed.controls, other, 2));  // loaded, unchanged
  EXPECT_FALSE(mayClose(ed, ed, ed, ed.controls));
  EXPECT_EQ(f.dialogs.saveQuestions,
            std::vector<std::string>{std::string(kQuestion) + "\n\nChanged: zone_1.txt, Layer 3"});
}

TEST_F(Guard, ADroppedFileWithoutAFreeLayerIsNotOpenedAndLeavesNothingToSave) {
  const std::string second = dir + "/second.txt";
  writeFileBytes(second, "L 1,1,1,2,2,2,0,0,0\r\n");
  {
    UnobservedChanges named(ed.doc);
    // A file name alone makes a layer count as taken; no records are needed for this.
    ed.doc.setLayerFileName(0, "a");
    ed.doc.setLayerFileName(1, "b");
    ed.doc.setLayerFileName(3, "c");  // only layer 2 is free
  }
  openDroppedFiles(ed, ed, ed, ed, ed.controls, {zone, second});  // the first lands in layer 2, the second nowhere
  EXPECT_EQ(ed.doc.layerFileNames()[2], zone);
  // Loading a dropped file is not an edit, so the layer matches its file.
  EXPECT_FALSE(layerHasUnsavedWork(ed, 2));
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_NE(f.dialogs.messages[0].find(second), std::string::npos);
}

TEST_F(Guard, SaveAllLayersSaysWhetherEveryLayerWithWorkWasWritten) {
  EXPECT_TRUE(saveAllLayers(ed)) << "nothing to write";
  draw();
  EXPECT_FALSE(saveAllLayers(ed)) << "the file dialog was cancelled";
  f.dialogs.saveAnswers.push_back(dir + "/missing/zone.txt");
  EXPECT_FALSE(saveAllLayers(ed)) << "the file could not be written";
  {
    UnobservedChanges named(ed.doc);
    // With a file name the base layer is saved without a dialog. Both failed attempts left its
    // work unsaved, so there is still something to write.
    ed.doc.setLayerFileName(0, dir + "/zone.txt");
  }
  EXPECT_TRUE(saveAllLayers(ed));
  EXPECT_FALSE(hasUnsavedWork(ed));
}

}  // namespace
}  // namespace cartovane
