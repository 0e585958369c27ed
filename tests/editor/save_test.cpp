/*
 * Checks what saving the layers writes, and where. The tests fill layers from field text or by
 * opening files, save, then compare the bytes on disk with the expected rows and look at file
 * names, captions and messages. What happens to a layer depends on its state: with records but no
 * file it is asked about, with a file it is written even if that leaves the file empty, and
 * unchanged since it was read or saved it is left alone. Rows whose records did not change come
 * back exactly as the file had them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/layers.h"
#include "document/map_file.h"
#include "editor/open_map.h"
#include "editor/save_map.h"
#include "editor/editor.h"
#include "editor/mirror.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::makeTempDir;
using testing::sharedMapsFolder;
using testing::readFileBytes;
using testing::writeFileBytes;

const char* const kSaveFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

// Expected once for each time a name is asked for, whether the dialog is then answered or
// cancelled.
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
    // A failed assertion leaves only this helper, not the test that called it, which would go on
    // without the record.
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

TEST_F(SaveTest, AsksOnlyForLayersWithRecordsAndNoFile) {
  addLine(1, "1000.5,-220,3.25,1010,-230,3.25,240,0,0");
  addLabel(1, "12,-340.5,8,0,0,255,2,North gate");
  addLine(3, "0,0,0,1,1,1,0,0,0");
  const std::string one = dir + "/one.txt";
  // Answers are used up in layer order: layer 1 gets the path and layer 3 is cancelled. Layers 0
  // and 2 have neither records nor a file and must not use one.
  f.dialogs.saveAnswers = {one, std::nullopt};

  saveAllLayers(f.ed);

  EXPECT_EQ(f.dialogs.messages, (std::vector<std::string>{askText(1), askText(3)}));
  ASSERT_EQ(f.dialogs.saveRequests.size(), 2u);
  EXPECT_EQ(f.dialogs.saveRequests[0].filterList, kSaveFilter);
  // The space in the label's text is written as an underscore: "North gate" becomes "North_gate".
  EXPECT_EQ(readFileBytes(one),
            "L 1000.5,-220,3.25,1010,-230,3.25,240,0,0\r\nP 12,-340.5,8,0,0,255,2,North_gate\r\n");
  EXPECT_EQ(f.ed.doc.layerFileNames()[1], one);
  EXPECT_EQ(shownControls(f.ed).layerCaption[1], "one.txt");
  // The cancelled layer stays without a file and is asked for again next time.
  EXPECT_EQ(f.ed.doc.layerFileNames()[3], "");
  EXPECT_EQ(shownControls(f.ed).layerCaption[3], "Layer 3");
  f.dialogs.messages.clear();
  f.dialogs.saveAnswers = {""};  // an empty name counts as a cancel
  // Layer 1 has its file by now, so only layer 3 is asked about this time.
  saveAllLayers(f.ed);
  EXPECT_EQ(f.dialogs.messages, (std::vector<std::string>{askText(3)}));
  EXPECT_EQ(f.ed.doc.layerFileNames()[3], "");
}

TEST_F(SaveTest, ANamedLayerIsWrittenEvenWhenEmpty) {
  const std::string path = dir + "/cleared.txt";
  writeFileBytes(path, "L 1,1,1,2,2,2,0,0,0\r\n");
  ASSERT_TRUE(loadMapFile(f.ed, f.ed, f.ed, f.ed, f.ed.controls, path, 2));
  f.ed.doc.removeLayerRecords(2);

  // Skipping the layer because it is empty would leave the removed line in the file, and it would
  // be back at the next open.
  saveAllLayers(f.ed);

  EXPECT_TRUE(f.dialogs.messages.empty());
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(readFileBytes(path), "");
}

TEST_F(SaveTest, WritesEachLayerToItsOwnFileLinesFirst) {
  const std::string paths[] = {dir + "/base.txt", dir + "/l1.txt", dir + "/l2.txt", dir + "/l3.txt"};
  // The label is added before the line of the same layer, so the expected file shows that lines
  // are put first whatever the order in the document. Its text is empty, yet the row keeps the
  // comma before it.
  addLabel(0, "1,2,3,4,5,6,7,");
  addLine(2, "5,5,5,6,6,6,1,2,3");
  addLine(0, "-0.5,2,1234.5678,0,0,0,9,9,9");
  for (MapLayer l = 0; l < kLayerCount; ++l) nameLayer(f.ed, l, paths[l]);

  saveAllLayers(f.ed);

  // Coordinates are written with at most three decimals, so 1234.5678 becomes 1234.568, and whole
  // numbers without a decimal point.
  EXPECT_EQ(readFileBytes(paths[0]), "L -0.5,2,1234.568,0,0,0,9,9,9\r\nP 1,2,3,4,5,6,7,\r\n");
  EXPECT_EQ(readFileBytes(paths[1]), "");
  EXPECT_EQ(readFileBytes(paths[2]), "L 5,5,5,6,6,6,1,2,3\r\n");
  EXPECT_EQ(readFileBytes(paths[3]), "");
  // Read back, the records are the same.
  MapDocument back;
  ASSERT_TRUE(readMapRows(back, paths[0], 0));
  ASSERT_EQ(back.lineCount(), 1);
  // The value read back is the rounded one, as the further decimals are not in the file.
  EXPECT_EQ(back.line(0).start.z, 1234.568f);
  EXPECT_EQ(back.label(0).text, "");
}

TEST_F(SaveTest, AnUnwritableLayerIsReportedAndTheOthersAreStillSaved) {
  const std::string missingFolder = dir + "/no/such/folder/zone.txt";
  // Two ways to fail: layer 1 points into a folder that does not exist, and layer 2 at a path that
  // is itself a folder. The layers before and after them can be written.
  const std::string aFolder = dir + "/folder.txt";
  std::filesystem::create_directory(aFolder);
  const std::string good0 = dir + "/good0.txt";
  const std::string good3 = dir + "/good3.txt";
  writeFileBytes(good3, "old content\r\n");
  // Each line starts with the number of its layer as x, so a file with another layer's record
  // would show.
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
  // Layer 3 comes after both failures, so its new content shows that the save went on past them.
  EXPECT_EQ(readFileBytes(good3), "L 3,0,0,1,1,0,0,0,0\r\n");
  EXPECT_TRUE(std::filesystem::is_directory(aFolder));
  // A failed save must leave nothing behind in the folder it could not replace.
  EXPECT_TRUE(std::filesystem::is_empty(aFolder));
  // The failing layers keep their names: the user can make the folder and save again.
  EXPECT_EQ(f.ed.doc.layerFileNames()[1], missingFolder);
  std::filesystem::create_directories(dir + "/no/such/folder");
  f.dialogs.messages.clear();
  saveAllLayers(f.ed);
  EXPECT_EQ(readFileBytes(missingFolder), "L 1,0,0,1,1,0,0,0,0\r\n");
  // With the missing folder made, only layer 2 still fails.
  EXPECT_EQ(f.dialogs.messages.size(), 1u);
}

TEST_F(SaveTest, AskingNamesTheLayerOnlyWhenAFileIsChosen) {
  f.dialogs.saveAnswers = {std::nullopt, dir + "/chosen.txt"};
  EXPECT_FALSE(askLayerFileName(f.ed, f.ed, f.ed, 2));
  EXPECT_EQ(f.ed.doc.layerFileNames()[2], "");
  EXPECT_TRUE(askLayerFileName(f.ed, f.ed, f.ed, 2));
  EXPECT_EQ(f.ed.doc.layerFileNames()[2], dir + "/chosen.txt");
  EXPECT_EQ(shownControls(f.ed).layerCaption[2], "chosen.txt");
  EXPECT_EQ(f.dialogs.messages, (std::vector<std::string>{askText(2), askText(2)}));
  EXPECT_FALSE(std::filesystem::exists(dir + "/chosen.txt"));  // asking writes nothing
}

// The rows of a file, each with its row end.
std::vector<std::string> rowsOf(const std::string& bytes) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t lf = bytes.find('\n', at);
    const std::size_t end = lf == std::string::npos ? bytes.size() : lf + 1;
    rows.push_back(bytes.substr(at, end - at));
    at = end;
  }
  return rows;
}

// The index among `rows` of the n-th row that starts with `prefix`.
std::size_t nthRow(const std::vector<std::string>& rows, const std::string& prefix, int n) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].rfind(prefix, 0) == 0 && n-- == 0) return i;
  ADD_FAILURE() << "no row " << n << " starting with " << prefix;
  return rows.size();
}

// Every real map, opened, with one line drawn, one record recoloured and one deleted, and
// saved: the file is the original but for the rows of those three records.
TEST(SaveRealMaps, AnEditedMapDiffersFromTheOriginalInTheEditedRowsOnly) {
  SKIP_WITHOUT_SHARED_MAPS();
  const std::string dir = makeTempDir();
  int maps = 0;
  for (const auto& entry : std::filesystem::directory_iterator(sharedMapsFolder())) {
    if (entry.path().extension() != ".txt") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++maps;
    const std::string path = dir + "/" + entry.path().filename().string();
    const std::string original = readFileBytes(entry.path().string());
    // The edits are made on a copy in the temporary folder, so the shared maps are never written.
    writeFileBytes(path, original);
    EditorFixture f;
    Editor& ed = f.ed;
    ASSERT_TRUE(loadMapFile(ed, ed, ed, ed, ed.controls, path, 0));
    // Starts as the original's rows and is edited by hand alongside the document, so comments,
    // spacing and order in the file are part of the comparison.
    std::vector<std::string> expected = rowsOf(original);

    // Lines where the map has two, else labels: the second is recoloured, the first deleted.
    const bool lines = ed.doc.lineCount() >= 2;
    const int records = lines ? ed.doc.lineCount() : ed.doc.labelCount();
    if (records >= 2) {
      const std::string prefix = lines ? "L " : "P ";
      std::string recoloured;
      {
        StepScope step(ed.history, "Recolour");
        if (lines) {
          ASSERT_TRUE(ed.doc.setLineColour(1, {1, 2, 3}));
          appendLineRow(recoloured, ed.doc.line(1), "\n");
        } else {
          ASSERT_TRUE(ed.doc.setLabelColour(1, {1, 2, 3}));
          appendLabelRow(recoloured, ed.doc.label(1), "\n");
        }
      }
      // The second record's row has to be replaced before the first one's is erased, as the
      // erasing moves the rows up and index 1 would then find the third record.
      expected[nthRow(expected, prefix, 1)] = recoloured;
      expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(nthRow(expected, prefix, 0)));
      StepScope step(ed.history, "Delete");
      if (lines)
        ed.doc.setLineSelected(0, true);
      else
        ed.doc.setLabelSelected(0, true);
      // Exactly one removal shows that nothing else was selected after loading and recolouring.
      ASSERT_EQ(ed.doc.removeSelected(), 1u);
    }
    {
      StepScope step(ed.history, "Draw line");
      ASSERT_TRUE(ed.doc.addLineFromText("-12.5,40,0,60,80.25,0,0,255,0"));
    }
    // The shared maps end their rows in LF, their last row too.
    ASSERT_EQ(original.back(), '\n');
    // A new line goes to the end of the file, even after label rows, and takes the line end the
    // file uses.
    expected.push_back("L -12.5,40,0,60,80.25,0,0,255,0\n");

    ASSERT_TRUE(saveAllLayers(ed));
    const std::vector<std::string> written = rowsOf(readFileBytes(path));
    // Needed beside the comparison below: if the saved file merely stopped early, every row it has
    // would match and the mismatch would end at written.end().
    EXPECT_EQ(written.size(), expected.size());
    const auto [at, _] = std::mismatch(written.begin(), written.end(), expected.begin(), expected.end());
    EXPECT_TRUE(at == written.end()) << "row " << (at - written.begin()) + 1 << ": " << *at;
  }
  // Without this the test would pass on a folder with no maps, having compared nothing.
  EXPECT_GT(maps, 0) << "no map in " << sharedMapsFolder();
}

// A record changed in place keeps the file row it came from, but that row may be written
// back as it stood only while it still reads as the record: one case per kind of change,
// each saved and read back. The rows are spaced as no writer would write them, so a row
// copied from the old file shows.
TEST_F(SaveTest, AChangedRecordIsSavedFromItsFieldsInItsRowsPlace) {
  // Comment rows stand before and after the records, so the cases also show that these keep their
  // places.
  const std::string oneRows =
      "# one\n"
      "L 1.5, 2, 3,  4, 5, 6,  10, 20, 30\n"
      "P 0, 0, 0,  200, 0, 0,  2,  Gate\n"
      "# end\n";
  const std::string twoRows = "L 0, 0, 0, 1, 1, 1, 9, 9, 9\n";
  struct ChangeCase {
    const char* name;
    std::function<void(MapLine&, MapLabel&)> change;
    std::string one, two;  // the files as saved
  };
  // Only the changed record loses its odd spacing: resizing the label turns its row into "P
  // 0,0,0,200,0,0,3,Gate" while the line above keeps its double spaces. A record moved to another
  // layer leaves its row in the first file and is added at the end of the second.
  const ChangeCase cases[] = {
      {"label renamed", [](MapLine&, MapLabel& p) { p.text = "North_gate"; },
       "# one\nL 1.5, 2, 3,  4, 5, 6,  10, 20, 30\nP 0,0,0,200,0,0,2,North_gate\n# end\n", twoRows},
      {"label recoloured", [](MapLine&, MapLabel& p) { p.setColour({0, 200, 0}); },
       "# one\nL 1.5, 2, 3,  4, 5, 6,  10, 20, 30\nP 0,0,0,0,200,0,2,Gate\n# end\n", twoRows},
      {"label moved", [](MapLine&, MapLabel& p) { p.position = {-5.5f, 7, 0.25f}; },
       "# one\nL 1.5, 2, 3,  4, 5, 6,  10, 20, 30\nP -5.5,7,0.25,200,0,0,2,Gate\n# end\n", twoRows},
      {"label resized", [](MapLine&, MapLabel& p) { p.size = 3; },
       "# one\nL 1.5, 2, 3,  4, 5, 6,  10, 20, 30\nP 0,0,0,200,0,0,3,Gate\n# end\n", twoRows},
      {"label moved to another layer", [](MapLine&, MapLabel& p) { p.layer = 2; },
       "# one\nL 1.5, 2, 3,  4, 5, 6,  10, 20, 30\n# end\n", twoRows + "P 0,0,0,200,0,0,2,Gate\n"},
      {"line recoloured", [](MapLine& l, MapLabel&) { l.setColour({1, 2, 3}); },
       "# one\nL 1.5,2,3,4,5,6,1,2,3\nP 0, 0, 0,  200, 0, 0,  2,  Gate\n# end\n", twoRows},
      {"line moved", [](MapLine& l, MapLabel&) { l.end = {40, 50, -6}; },
       "# one\nL 1.5,2,3,40,50,-6,10,20,30\nP 0, 0, 0,  200, 0, 0,  2,  Gate\n# end\n", twoRows},
      {"line moved to another layer", [](MapLine& l, MapLabel&) { l.layer = 2; },
       "# one\nP 0, 0, 0,  200, 0, 0,  2,  Gate\n# end\n", twoRows + "L 1.5,2,3,4,5,6,10,20,30\n"},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture fixture;
    Editor& ed = fixture.ed;
    const std::string paths[] = {dir + "/zone_1.txt", dir + "/zone_2.txt"};
    // The case before has saved over both files, so they are written anew each time.
    writeFileBytes(paths[0], oneRows);
    writeFileBytes(paths[1], twoRows);
    ASSERT_TRUE(loadMapFile(ed, ed, ed, ed, ed.controls, paths[0], 1));
    ASSERT_TRUE(loadMapFile(ed, ed, ed, ed, ed.controls, paths[1], 2));
    // zone_1.txt is loaded first, so its line has index 0 and that of zone_2.txt index 1. The only
    // label is the one from zone_1.txt.
    MapLine line = ed.doc.line(0);
    MapLabel label = ed.doc.label(0);
    c.change(line, label);
    {
      StepScope step(ed.history, "Change");
      // Both records are put back in every case though just one differs. The other is replaced by
      // an equal one and must still keep its file row.
      ed.doc.replaceLine(0, line);
      ed.doc.replaceLabel(0, label);
    }

    ASSERT_TRUE(saveAllLayers(ed));

    EXPECT_EQ(readFileBytes(paths[0]), c.one);
    EXPECT_EQ(readFileBytes(paths[1]), c.two);
    // Read back, each layer holds the records the document held (in the file's order).
    for (MapLayer layer = 1; layer <= 2; ++layer) {
      MapDocument back;
      ASSERT_TRUE(readMapRows(back, paths[layer - 1], layer));
      std::vector<std::string> read = rowsOf(layerFileText(back, layer));
      std::vector<std::string> held = rowsOf(layerFileText(ed.doc, layer));
      // Sorted because a moved record stands last in its new file but may have another place in
      // the document; only the set of rows has to agree.
      std::sort(read.begin(), read.end());
      std::sort(held.begin(), held.end());
      EXPECT_EQ(read, held) << "layer " << layer;
    }
  }
}

TEST_F(SaveTest, AnUntouchedLayersFileIsNotWritten) {
  const std::string paths[] = {dir + "/zone.txt", dir + "/zone_1.txt"};
  // A writer would put 1.0 as 1, so a file written afresh would show in its bytes as well as in
  // its time.
  const std::string rows[] = {"L 1.0, 2, 3, 4, 5, 6, 7, 8, 9\n", "P 1.0, 2, 3, 4, 5, 6, 7, x\n"};
  // 400 days back, far enough that a write made during the test cannot carry the same time.
  const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  for (MapLayer l = 0; l < 2; ++l) {
    writeFileBytes(paths[l], rows[l]);
    std::filesystem::last_write_time(paths[l], longAgo);
    ASSERT_TRUE(loadMapFile(f.ed, f.ed, f.ed, f.ed, f.ed.controls, paths[l], l));
  }
  {
    StepScope step(f.ed.history);
    ASSERT_TRUE(f.ed.doc.addLineFromText("0,0,0,1,1,1,0,0,0", 1));
  }

  EXPECT_TRUE(saveAllLayers(f.ed));

  EXPECT_EQ(readFileBytes(paths[0]), rows[0]);
  EXPECT_EQ(std::filesystem::last_write_time(paths[0]), longAgo);
  // The loaded row keeps its spacing, and the new line follows the label instead of going before
  // it as in a file written from nothing.
  EXPECT_EQ(readFileBytes(paths[1]), rows[1] + "L 0,0,0,1,1,1,0,0,0\n");
  EXPECT_NE(std::filesystem::last_write_time(paths[1]), longAgo);
  EXPECT_TRUE(f.dialogs.messages.empty());

  // Saved, neither is written again.
  std::filesystem::last_write_time(paths[1], longAgo);
  // The first save has to become the new state to compare with. If the layer were still measured
  // against the file as loaded, it would be written again here and the old time would be lost.
  EXPECT_TRUE(saveAllLayers(f.ed));
  EXPECT_EQ(std::filesystem::last_write_time(paths[1]), longAgo);
}

}  // namespace
}  // namespace cartovane
