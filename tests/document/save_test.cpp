/*
 * Saves the layers of an editor whose dialogs are test doubles and compares the files byte by
 * byte. Records are put into the document, layers get a file by name, by a load or from a queued
 * save answer, and saveAllLayers then writes them or asks for a file. Whether a layer is asked
 * for, written or passed over depends on two things, its name and its records: a name is enough to
 * write it, records without a name lead to the question.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/layers.h"
#include "document/map_file.h"
#include "editor/open_map.h"
#include "editor/save_map.h"
#include "editor/editor.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::makeTempDir;
using testing::readFileBytes;
using testing::writeFileBytes;

// Compared exactly; the open dialog's filter is spelled slightly differently.
const char* const kSaveFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

std::string askText(MapLayer layer) {
  return "The layer " + std::to_string(layer) + " needs to have a file defined for me to save.";
}

class SaveTest : public ::testing::Test {
 protected:
  std::string dir = makeTempDir();
  EditorFixture f;

  // Records read from field text as a file row would be, on the layer given, layer 0
  // included (text given layer 0 would go to the active layer).
  void addLine(MapLayer layer, const std::string& fields) {
    MapDocument parsed;
    // A failed ASSERT returns from this helper only, so the test itself would go on without the
    // record.
    ASSERT_TRUE(parsed.addLineFromText(fields));
    MapLine l = parsed.line(0);
    l.layer = static_cast<std::int16_t>(layer);
    f.ed.doc.addLine(l);
  }
  void addLabel(MapLayer layer, const std::string& fields) {
    MapDocument parsed;
    ASSERT_TRUE(parsed.addLabelFromText(fields));
    MapLabel p = parsed.label(0);
    p.layer = static_cast<std::int16_t>(layer);
    f.ed.doc.addLabel(p);
  }
};

// Layers 0 and 2 have neither records nor a name, so they are passed over without a question.
TEST_F(SaveTest, AsksOnlyForLayersWithRecordsAndNoFile) {
  addLine(1, "1000.5,-220,3.25,1010,-230,3.25,240,0,0");
  addLabel(1, "12,-340.5,8,0,0,255,2,North gate");
  addLine(3, "0,0,0,1,1,1,0,0,0");
  const std::string one = dir + "/one.txt";
  // Answers are used in the order of the questions: layer 1 gets a file, layer 3 is cancelled.
  f.dialogs.saveAnswers = {one, std::nullopt};

  saveAllLayers(f.ed);

  EXPECT_EQ(f.dialogs.messages, (std::vector<std::string>{askText(1), askText(3)}));
  ASSERT_EQ(f.dialogs.saveRequests.size(), 2u);
  EXPECT_EQ(f.dialogs.saveRequests[0].filterList, kSaveFilter);
  // The blank in "North gate" is written as an underscore.
  EXPECT_EQ(readFileBytes(one),
            "L 1000.5,-220,3.25,1010,-230,3.25,240,0,0\r\nP 12,-340.5,8,0,0,255,2,North_gate\r\n");
  EXPECT_EQ(f.ed.doc.layerFileNames()[1], one);
  EXPECT_EQ(f.ed.controls.layerCaption[1], "one.txt");
  // The cancelled layer stays without a file and is asked for again next time.
  EXPECT_EQ(f.ed.doc.layerFileNames()[3], "");
  EXPECT_EQ(f.ed.controls.layerCaption[3], "Layer 3");
  f.dialogs.messages.clear();
  f.dialogs.saveAnswers = {""};  // an empty name counts as a cancel
  saveAllLayers(f.ed);
  // Layer 1 got its name in the first save and is no longer asked for.
  EXPECT_EQ(f.dialogs.messages, (std::vector<std::string>{askText(3)}));
  EXPECT_EQ(f.ed.doc.layerFileNames()[3], "");
}

TEST_F(SaveTest, ANamedLayerIsWrittenEvenWhenEmpty) {
  const std::string path = dir + "/cleared.txt";
  writeFileBytes(path, "L 1,1,1,2,2,2,0,0,0\r\n");
  ASSERT_TRUE(loadMapFile(f.ed, path, 2));
  // Takes the records away but leaves the layer tied to its file. If the save skipped the layer
  // for being empty, the deleted row would be back at the next load.
  f.ed.doc.removeLayerRecords(2);

  saveAllLayers(f.ed);

  EXPECT_TRUE(f.dialogs.messages.empty());
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(readFileBytes(path), "");
}

TEST_F(SaveTest, WritesEachLayerToItsOwnFileLinesFirst) {
  const std::string paths[] = {dir + "/base.txt", dir + "/l1.txt", dir + "/l2.txt", dir + "/l3.txt"};
  // Seven numbers and an empty text after the last comma. This label goes in before the line of
  // the same layer, yet the file must list the line first.
  addLabel(0, "1,2,3,4,5,6,7,");
  addLine(2, "5,5,5,6,6,6,1,2,3");
  // 1234.5678 has more digits than are written: seven significant ones give 1234.568.
  addLine(0, "-0.5,2,1234.5678,0,0,0,9,9,9");
  for (MapLayer l = 0; l < kLayerCount; ++l) nameLayer(f.ed, l, paths[l]);

  saveAllLayers(f.ed);

  EXPECT_EQ(readFileBytes(paths[0]), "L -0.5,2,1234.568,0,0,0,9,9,9\r\nP 1,2,3,4,5,6,7,\r\n");
  // A named layer without records still gets its file, with nothing in it.
  EXPECT_EQ(readFileBytes(paths[1]), "");
  EXPECT_EQ(readFileBytes(paths[2]), "L 5,5,5,6,6,6,1,2,3\r\n");
  EXPECT_EQ(readFileBytes(paths[3]), "");
  // Read back, the records are the same.
  MapDocument back;
  ASSERT_TRUE(readMapRows(back, paths[0], 0));
  ASSERT_EQ(back.lineCount(), 1);
  EXPECT_EQ(back.line(0).start.z, 1234.568f);
  EXPECT_EQ(back.label(0).text, "");
}

TEST_F(SaveTest, AnUnwritableLayerIsReportedAndTheOthersAreStillSaved) {
  const std::string missingFolder = dir + "/no/such/folder/zone.txt";
  // A folder with a file's name: the path exists but cannot be written as a file, a different
  // failure from the missing folder above.
  const std::string aFolder = dir + "/folder.txt";
  std::filesystem::create_directory(aFolder);
  const std::string good0 = dir + "/good0.txt";
  const std::string good3 = dir + "/good3.txt";
  writeFileBytes(good3, "old content\r\n");
  // Each line starts at the x of its layer number, so a layer written to the wrong file would
  // show.
  for (MapLayer l = 0; l < kLayerCount; ++l) addLine(l, std::to_string(l) + ",0,0,1,1,0,0,0,0");
  nameLayer(f.ed, 0, good0);
  nameLayer(f.ed, 1, missingFolder);
  nameLayer(f.ed, 2, aFolder);
  nameLayer(f.ed, 3, good3);

  saveAllLayers(f.ed);

  ASSERT_EQ(f.dialogs.messages.size(), 2u);
  EXPECT_NE(f.dialogs.messages[0].find(missingFolder), std::string::npos) << f.dialogs.messages[0];
  EXPECT_NE(f.dialogs.messages[0].find("No such file or directory"), std::string::npos)
      << f.dialogs.messages[0];
  EXPECT_NE(f.dialogs.messages[1].find(aFolder), std::string::npos) << f.dialogs.messages[1];
  EXPECT_EQ(readFileBytes(good0), "L 0,0,0,1,1,0,0,0,0\r\n");
  // Layer 3 comes after both failures, so its new content shows that the save did not stop at the
  // first one.
  EXPECT_EQ(readFileBytes(good3), "L 3,0,0,1,1,0,0,0,0\r\n");
  EXPECT_TRUE(std::filesystem::is_directory(aFolder));
  // The failed save must not leave a file of its own inside the folder either.
  EXPECT_TRUE(std::filesystem::is_empty(aFolder));
  // The failing layers keep their names: the user can make the folder and save again.
  EXPECT_EQ(f.ed.doc.layerFileNames()[1], missingFolder);
  std::filesystem::create_directories(dir + "/no/such/folder");
  f.dialogs.messages.clear();
  saveAllLayers(f.ed);
  EXPECT_EQ(readFileBytes(missingFolder), "L 1,0,0,1,1,0,0,0,0\r\n");
  // Layer 1 can be saved now; the message left is for layer 2, whose path is still a folder.
  EXPECT_EQ(f.dialogs.messages.size(), 1u);
}

// The result tells the caller whether the layer has a file now. The message comes before the
// dialog, so it is shown on the cancelled attempt as well.
TEST_F(SaveTest, AskingNamesTheLayerOnlyWhenAFileIsChosen) {
  f.dialogs.saveAnswers = {std::nullopt, dir + "/chosen.txt"};
  EXPECT_FALSE(askLayerFileName(f.ed, 2));
  EXPECT_EQ(f.ed.doc.layerFileNames()[2], "");
  EXPECT_TRUE(askLayerFileName(f.ed, 2));
  EXPECT_EQ(f.ed.doc.layerFileNames()[2], dir + "/chosen.txt");
  EXPECT_EQ(f.ed.controls.layerCaption[2], "chosen.txt");
  EXPECT_EQ(f.dialogs.messages, (std::vector<std::string>{askText(2), askText(2)}));
  EXPECT_FALSE(std::filesystem::exists(dir + "/chosen.txt"));  // asking writes nothing
}

}  // namespace
}  // namespace cartovane
