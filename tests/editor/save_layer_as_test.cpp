// File > Save Layer As, and the extension a map file's name gets when it has none.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document/history.h"
#include "document/map_file.h"
#include "editor/edit_menu.h"
#include "editor/editor.h"
#include "editor/mirror.h"
#include "editor/guard.h"
#include "editor/open_map.h"
#include "editor/recent_files.h"
#include "editor/save_map.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::makeTempDir;
using testing::readFileBytes;
using testing::writeFileBytes;

// Names and patterns alternate, so filter 0 is *.txt and filter 1 is *.*.
constexpr const char* kSaveFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

TEST(FilterExtension, IsAddedOnlyToANameWithoutOneUnderAOneExtensionFilter) {
  // A last dot with nothing after it is completed, not doubled: "newlayer1." becomes
  // "newlayer1.txt". The leading dot of ".hidden" does not count as the start of an extension. A
  // filter with two patterns gives no single extension to add, so the name stays as typed, and a
  // path that ends in a slash has no file name to extend.
  const struct {
    const char* path;
    const char* filterList;
    std::size_t filter;
    const char* expected;
  } cases[] = {
      {"/m/newlayer1", kSaveFilter, 0, "/m/newlayer1.txt"},
      {"/m/newlayer1.txt", kSaveFilter, 0, "/m/newlayer1.txt"},
      {"/m/zone.TXT", kSaveFilter, 0, "/m/zone.TXT"},
      {"/m/notes.map", kSaveFilter, 0, "/m/notes.map"},  // an extension of its own
      {"/m/newlayer1.", kSaveFilter, 0, "/m/newlayer1.txt"},
      {"/m.d/newlayer1", kSaveFilter, 0, "/m.d/newlayer1.txt"},  // a dot of the folder is none
      {"/m/.hidden", kSaveFilter, 0, "/m/.hidden.txt"},
      {"newlayer1", kSaveFilter, 0, "newlayer1.txt"},
      {"/m/newlayer1", kSaveFilter, 1, "/m/newlayer1"},  // All Files
      {"/m/newlayer1", kSaveFilter, 2, "/m/newlayer1"},  // no such filter
      {"/m/newlayer1", "Pictures|*.png;*.bmp", 0, "/m/newlayer1"},
      {"/m/newlayer1", "Map|*.txt", 0, "/m/newlayer1.txt"},
      {"/m/", kSaveFilter, 0, "/m/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " filter " + std::to_string(c.filter));
    EXPECT_EQ(withFilterExtension(c.path, c.filterList, c.filter), c.expected);
  }
}

// A save dialog on which the user picked "All Files".
class AllFilesDialogs : public testing::FakeDialogs {
 public:
  // The index 1 is what tells the save code that the name was given under *.*. A cancelled dialog
  // is passed on as it is.
  std::optional<SaveChoice> saveFileChoice(const FileRequest& request) override {
    auto path = saveFile(request);
    if (!path) return std::nullopt;
    return SaveChoice{*path, 1};
  }
};

class SaveLayerAsTest : public ::testing::Test {
 protected:
  // Leaves every test with layer 1 active, tied to the original file and holding two lines: the
  // one loaded and one drawn as a step of the history. The drawn line is the unsaved work the
  // tests look for.
  void SetUp() override {
    writeFileBytes(original, kOriginal);
    ASSERT_TRUE(loadMapFile(f.ed, f.ed, f.ed, f.ed, f.ed.controls, original, 1));
    StepScope step(f.ed.history, "Draw line");
    ASSERT_TRUE(f.ed.doc.addLineFromText("1,2,3,4,5,6,7,8,9", 1).ok());
  }

  static constexpr const char* kOriginal = "L 0,0,0,10,10,0,0,0,0\r\n";
  // Must stay above original, which is built from it: members are initialised in the order of
  // their declaration.
  std::string dir = makeTempDir();
  std::string original = dir + "/zone_1.txt";
  EditorFixture f;
};

TEST_F(SaveLayerAsTest, WritesTheActiveLayerAndTiesItToTheNewFile) {
  f.dialogs.saveAnswers = {dir + "/copy"};

  ASSERT_TRUE(saveActiveLayerAs(f.ed));

  const std::string copy = dir + "/copy.txt";
  ASSERT_EQ(f.dialogs.saveRequests.size(), 1u);
  EXPECT_EQ(f.dialogs.saveRequests[0].filterList, kSaveFilter);
  EXPECT_TRUE(f.dialogs.messages.empty());
  EXPECT_EQ(readFileBytes(copy), std::string(kOriginal) + "L 1,2,3,4,5,6,7,8,9\r\n");
  EXPECT_EQ(readFileBytes(original), kOriginal) << "the old file is left as it was";
  EXPECT_EQ(f.ed.doc.layerFileName(1), copy);
  EXPECT_EQ(shownControls(f.ed).layerCaption[1], "copy.txt");
  EXPECT_FALSE(layerHasUnsavedWork(f.ed, 1));
  // The layer's new file becomes the newest entry, ahead of anything the open in SetUp left.
  EXPECT_EQ(recentEntries(f.settings)[0], (RecentEntry{RecentEntry::Kind::layer, 1, copy}));

  // The undo takes the line back, not the name.
  EXPECT_EQ(editMenu(f.ed).undoCaption, "Undo Draw line");
  // Of the two lines only the loaded one remains, while the new file has both. That difference is
  // what makes the layer count as unsaved again.
  undo(f.ed);
  EXPECT_EQ(f.ed.doc.lineCount(), 1);
  EXPECT_EQ(f.ed.doc.layerFileName(1), copy);
  EXPECT_TRUE(layerHasUnsavedWork(f.ed, 1)) << "the new file still holds the line";
}

TEST_F(SaveLayerAsTest, AFileThatCannotBeWrittenLeavesTheLayerAsItWas) {
  f.dialogs.saveAnswers = {dir + "/no/such/folder/copy.txt"};

  EXPECT_FALSE(saveActiveLayerAs(f.ed));

  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_TRUE(testing::contains(f.dialogs.messages[0], "The layer 1 was not saved."));
  // The name may change only once the file is written. Otherwise the layer would point to a file
  // that does not exist and its work would look saved.
  EXPECT_EQ(f.ed.doc.layerFileName(1), original);
  EXPECT_TRUE(layerHasUnsavedWork(f.ed, 1));
}

TEST_F(SaveLayerAsTest, ACancelledDialogChangesNothing) {
  f.dialogs.saveAnswers = {std::nullopt};
  EXPECT_FALSE(saveActiveLayerAs(f.ed));
  EXPECT_TRUE(f.dialogs.messages.empty());
  EXPECT_EQ(f.ed.doc.layerFileName(1), original);
}

// The dialog asked about replacing "taken", not "taken.txt": that one is not replaced unasked.
TEST_F(SaveLayerAsTest, AFileUnderTheAddedExtensionIsNotReplacedUnasked) {
  const std::string taken = dir + "/taken.txt";
  writeFileBytes(taken, "P 1,1,1,0,0,0,2,Keep me\r\n");
  f.dialogs.saveAnswers = {dir + "/taken"};

  // The name typed turns into taken.txt, which exists, so the save stops with a message before
  // anything is written or renamed.
  EXPECT_FALSE(saveActiveLayerAs(f.ed));

  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_TRUE(testing::contains(f.dialogs.messages[0], "\"" + taken + "\" is there already"));
  EXPECT_EQ(readFileBytes(taken), "P 1,1,1,0,0,0,2,Keep me\r\n");
  EXPECT_EQ(f.ed.doc.layerFileName(1), original);
}

TEST(SaveLayerAsFilter, UnderAllFilesTheNameStaysAsTyped) {
  AllFilesDialogs dialogs;
  testing::MemorySettings settings;
  testing::RecordingSurface surface;
  // Wired by hand so that the dialogs can be the All Files ones. The fakes are declared before the
  // editor and so outlive it, as it only holds pointers to them.
  Editor ed;
  ed.dialogs = &dialogs;
  ed.settings = &settings;
  ed.surface = &surface;
  // With no layer given the line goes to the active one, layer 0 in a new editor, which is why the
  // name is checked there below.
  ASSERT_TRUE(ed.doc.addLineFromText("1,2,3,4,5,6,7,8,9").ok());
  const std::string path = makeTempDir() + "/plain";
  dialogs.saveAnswers = {path};

  ASSERT_TRUE(saveActiveLayerAs(ed));

  EXPECT_EQ(readFileBytes(path), "L 1,2,3,4,5,6,7,8,9\r\n");
  EXPECT_EQ(ed.doc.layerFileName(0), path);
}

// "Save all layers" asks for the names of unnamed layers through the same rule.
TEST(SaveAllLayersName, ANameWithoutExtensionGetsTxt) {
  EditorFixture f;
  ASSERT_TRUE(f.ed.doc.addLineFromText("1,2,3,4,5,6,7,8,9", 1).ok());
  const std::string dir = makeTempDir();
  f.dialogs.saveAnswers = {dir + "/newlayer1"};

  ASSERT_TRUE(saveAllLayers(f.ed));

  EXPECT_EQ(f.ed.doc.layerFileName(1), dir + "/newlayer1.txt");
  EXPECT_EQ(readFileBytes(dir + "/newlayer1.txt"), "L 1,2,3,4,5,6,7,8,9\r\n");
  // Only the completed name may appear on disk; a file under the bare name would mean the
  // extension was added after writing.
  EXPECT_FALSE(std::filesystem::exists(dir + "/newlayer1"));
}

}  // namespace
}  // namespace cartovane
