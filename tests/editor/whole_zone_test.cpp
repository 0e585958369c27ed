/*
 * Checks that choosing one map file finds the files of its whole zone, and that opening them
 * replaces all the layers in a single undo step. The finder tests build real folders and compare
 * the result slot by slot, where the index is the layer and an empty string means no file. The
 * opening tests share a fixture with a temporary folder and an editor on fake dialogs and
 * settings: they write files, open the zone, then read back the document, captions, messages and
 * history. Tags written as a line's start x are read back per layer to tell which file filled it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/layers.h"
#include "document/map_file.h"
#include "editor/open_map.h"
#include "editor/whole_zone.h"
#include "editor/edit_menu.h"
#include "editor/editor.h"
#include "editor/mirror.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::makeTempDir;
using testing::writeFileBytes;

// One line whose start x tells which file it came from.
std::string oneLine(int tag) { return "L " + std::to_string(tag) + ",0,0,1,1,0,0,0,0\r\n"; }

TEST(FindZoneFiles, MatchesTheLayerFilesBesideTheBase) {
  struct Case {
    const char* what;
    std::vector<std::string> folder;  // files in the folder; a trailing "/" makes a folder
    std::string chosen;
    ZoneFiles expected;               // names within the folder, "" for none
  };
  // An exact spelling beats other cases; otherwise the name that sorts first in byte order wins,
  // so ZONE_2.TXT comes before Zone_2.txt because 'O' (79) is below 'o' (111). A layer suffix
  // counts only when the base exists: zone_2.txt beside zone.txt is layer 2, but without zone.txt
  // it is itself a base, with zone_2_1.txt as its layer 1. Some folders hold names that differ
  // only in case, so the temporary folder needs a case-sensitive file system.
  const Case cases[] = {
      {"all four", {"zone.txt", "zone_1.txt", "zone_2.txt", "zone_3.txt"}, "zone.txt",
       {"zone.txt", "zone_1.txt", "zone_2.txt", "zone_3.txt"}},
      {"missing layer files", {"zone.txt", "zone_2.txt"}, "zone.txt",
       {"zone.txt", "", "zone_2.txt", ""}},
      {"only the base", {"zone.txt"}, "zone.txt", {"zone.txt", "", "", ""}},
      {"other case", {"zone.txt", "Zone_1.TXT", "ZONE_3.txt"}, "zone.txt",
       {"zone.txt", "Zone_1.TXT", "", "ZONE_3.txt"}},
      {"upper-case base", {"ZONE.TXT", "zone_1.txt"}, "ZONE.TXT", {"ZONE.TXT", "zone_1.txt", "", ""}},
      {"exact spelling wins", {"zone.txt", "ZONE_1.TXT", "zone_1.txt", "Zone_1.txt"}, "zone.txt",
       {"zone.txt", "zone_1.txt", "", ""}},
      {"else the first by name", {"zone.txt", "Zone_2.txt", "ZONE_2.TXT"}, "zone.txt",
       {"zone.txt", "", "ZONE_2.TXT", ""}},
      {"look-alikes are not layer files",
       {"zone.txt", "zone_1.txt.bak", "zone_4.txt", "zone_10.txt", "zone1.txt", "otherzone_2.txt",
        "zone_2.map", "zone_3.txt/"},
       "zone.txt", {"zone.txt", "", "", ""}},
      {"a layer file stands for its zone", {"zone.txt", "zone_1.txt", "zone_2.txt"}, "zone_2.txt",
       {"zone.txt", "zone_1.txt", "zone_2.txt", ""}},
      {"and finds its base in another case", {"Zone.TXT", "zone_3.txt"}, "zone_3.txt",
       {"Zone.TXT", "", "", "zone_3.txt"}},
      {"a layer-like name without a base is a base", {"zone_2.txt", "zone_2_1.txt"}, "zone_2.txt",
       {"zone_2.txt", "zone_2_1.txt", "", ""}},
      {"names without an extension", {"zone", "zone_1", "zone_2.txt"}, "zone",
       {"zone", "zone_1", "", ""}},
      {"a dot inside the name", {"the.hole.txt", "the.hole_1.txt", "the_1.hole.txt"}, "the.hole.txt",
       {"the.hole.txt", "the.hole_1.txt", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder per case keeps the files of one case from matching in the next.
    const std::string dir = makeTempDir();
    // "zone_3.txt/" becomes a directory whose name would fit layer 3; its empty expected slot
    // shows that only files count.
    for (const std::string& name : c.folder) {
      if (name.back() == '/')
        std::filesystem::create_directory(dir + "/" + name);
      else
        writeFileBytes(dir + "/" + name, oneLine(0));
    }
    const ZoneFiles found = findZoneFiles(dir + "/" + c.chosen);
    // An absent layer is a bare empty string, without the folder in front, so it is compared apart
    // from the found paths.
    for (MapLayer l = 0; l < kLayerCount; ++l)
      EXPECT_EQ(found[l], c.expected[l].empty() ? "" : dir + "/" + c.expected[l]) << "layer " << l;
  }
}

TEST(FindZoneFiles, AFolderThatCannotBeListedGivesTheChosenFileAlone) {
  // The folder "gone" is not created, so listing it fails. The chosen path must still come back
  // unchanged as layer 0, without an exception.
  const std::string missing = makeTempDir() + "/gone/zone.txt";
  const ZoneFiles found = findZoneFiles(missing);
  EXPECT_EQ(found[0], missing);
  for (MapLayer l = 1; l < kLayerCount; ++l) EXPECT_EQ(found[l], "");
}

// As a command line names them: without a folder, in the working folder.
TEST(FindZoneFiles, NamesWithoutAFolderAreInTheWorkingFolder) {
  const std::string dir = makeTempDir();
  for (const char* name : {"zone.txt", "zone_1.txt", "zone_3.txt"}) writeFileBytes(dir + "/" + name, oneLine(0));
  // The working folder belongs to the whole process, so it is put back before the checks.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  const ZoneFiles fromBase = findZoneFiles("zone.txt"), fromLayer = findZoneFiles("zone_3.txt");
  // The answers follow the order of the names given. other_2.txt gives 0 rather than 2, because
  // there is no other.txt for it to belong to.
  const std::vector<MapLayer> layers = zoneLayersAmong({"zone_3.txt", "zone.txt", "zone_1.txt", "other_2.txt"});
  std::filesystem::current_path(before);
  const ZoneFiles expected = {"zone.txt", "zone_1.txt", "", "zone_3.txt"};
  EXPECT_EQ(fromBase, expected);
  EXPECT_EQ(fromLayer, expected);
  EXPECT_EQ(layers, (std::vector<MapLayer>{3, 0, 1, 0}));
}

// GoogleTest builds a new fixture object for each test, so the folder, the editor and the fakes
// carry nothing over.
class WholeZoneTest : public ::testing::Test {
 protected:
  std::string dir = makeTempDir();
  EditorFixture f;

  std::string file(const std::string& name, const std::string& bytes) {
    const std::string path = dir + "/" + name;
    writeFileBytes(path, bytes);
    return path;
  }
  // Keeps document order and duplicates, so comparing with a one-element vector also proves that
  // the layer holds exactly one line.
  std::vector<int> tagsOn(MapLayer layer) const {
    std::vector<int> tags;
    for (const MapLine& l : f.ed.doc.lines())
      if (l.layer == layer) tags.push_back(static_cast<int>(l.start.x));
    return tags;
  }
  // Records of another zone in every layer, as if it had been open before.
  void openAnotherZone() {
    // A separate folder keeps these files from being found beside the new zone, and the tags 100
    // to 103 can't be mistaken for the new zone's 0 to 3.
    const std::string other = makeTempDir();
    for (MapLayer l = 0; l < kLayerCount; ++l) {
      const std::string path = other + "/old" + std::to_string(l) + ".txt";
      writeFileBytes(path, oneLine(100 + l));
      // A failed assertion leaves only this helper; the calling test goes on.
      ASSERT_TRUE(loadMapFile(f.ed, f.ed, f.ed, f.ed, f.ed.controls, path, l));
    }
  }
};

TEST_F(WholeZoneTest, ReplacesEveryLayerWithTheZone) {
  openAnotherZone();
  const std::string base = file("zone.txt", oneLine(0));
  const std::string one = file("Zone_1.TXT", oneLine(1));
  const std::string three = file("zone_3.txt", oneLine(3));
  // Hidden beforehand, so that the visibility check below can pass only if opening the zone shows
  // the loaded layers.
  f.ed.render.layerVisible = {false, false, false, false};

  openWholeZone(f.ed, f.ed, f.ed, f.ed, f.ed, f.ed.controls, base);

  EXPECT_TRUE(f.dialogs.messages.empty());
  EXPECT_EQ(tagsOn(0), std::vector<int>{0});
  EXPECT_EQ(tagsOn(1), std::vector<int>{1});
  // The zone has no layer 2 file: the old zone's layer 2 is gone all the same.
  EXPECT_EQ(tagsOn(2), std::vector<int>{});
  EXPECT_EQ(tagsOn(3), std::vector<int>{3});
  const ZoneFiles names = {base, one, "", three};
  // A layer with a file is captioned with the name as spelled on disk; one without falls back to
  // its number.
  const char* const captions[kLayerCount] = {"zone.txt", "Zone_1.TXT", "Layer 2", "zone_3.txt"};
  for (MapLayer l = 0; l < kLayerCount; ++l) {
    EXPECT_EQ(f.ed.doc.layerFileNames()[l], names[l]) << l;
    EXPECT_EQ(shownControls(f.ed).layerCaption[l], captions[l]) << l;
  }
  for (MapLayer l : {0, 1, 3}) EXPECT_TRUE(f.ed.render.layerVisible[l]) << l;
  EXPECT_EQ(f.ed.doc.activeLayer(), 0);
  EXPECT_EQ(shownControls(f.ed).activeLayerMarker[0], kPureRed);
  EXPECT_EQ(f.settings.get("settings", "previousMapFolder", ""), dir + "/");
}

TEST_F(WholeZoneTest, IsOneStepToUndo) {
  openAnotherZone();
  const std::string one = file("zone_1.txt", oneLine(1));
  file("zone.txt", oneLine(0));
  // Opening the other zone may have left steps of its own, so the depth is compared with this
  // value and not with zero.
  const std::size_t depth = f.ed.history.undoDepth();

  openWholeZone(f.ed, f.ed, f.ed, f.ed, f.ed, f.ed.controls, one);  // a layer file stands for its zone
  EXPECT_EQ(f.ed.history.undoDepth(), depth + 1);
  // The step is named after the base, although the layer 1 file was the one chosen.
  EXPECT_EQ(f.ed.history.undoName(), "Open zone zone.txt");

  // One undo has to bring back the records and the file names of all four layers together.
  undo(f.ed);
  for (MapLayer l = 0; l < kLayerCount; ++l) {
    EXPECT_EQ(tagsOn(l), std::vector<int>{100 + l}) << l;
    EXPECT_EQ(fileNameOfPath(f.ed.doc.layerFileNames()[l]), "old" + std::to_string(l) + ".txt");
  }
  redo(f.ed);
  EXPECT_EQ(tagsOn(0), std::vector<int>{0});
  EXPECT_EQ(tagsOn(1), std::vector<int>{1});
  // Redo must empty layer 2 again, though the zone has no file for it.
  EXPECT_EQ(tagsOn(2), std::vector<int>{});
  EXPECT_EQ(f.ed.doc.layerFileNames()[1], one);
}

TEST_F(WholeZoneTest, TheViewIsFittedToEveryLayer) {
  // The base alone lies around the origin; a layer file reaches far to the right. Fitted to
  // the whole zone, both ends of the far line are on the surface.
  const std::string base = file("zone.txt", "L -10,-10,0,10,10,0,0,0,0\r\n");
  // A fit to the base alone would see a box only 20 wide and leave x = 5000 beyond the right edge,
  // so the fit has to take in the layer files too.
  file("zone_2.txt", "L 0,0,0,5000,0,0,0,0,0\r\n");

  openWholeZone(f.ed, f.ed, f.ed, f.ed, f.ed, f.ed.controls, base);

  for (const MapLine& l : f.ed.doc.lines()) {
    for (const MapVertex& v : {l.start, l.end}) {
      const SurfacePoint at = f.ed.view.toSurface(v);
      // Half a unit of slack on either side allows for float rounding in the fitted scale and
      // offset.
      EXPECT_GE(at.x, -0.5f);
      EXPECT_LE(at.x, f.surface.width() + 0.5f);
    }
  }
}

TEST_F(WholeZoneTest, AFailingFileIsReportedAndTheOthersStillLoad) {
  const std::string base = file("zone.txt", oneLine(0));
  // The first row is valid and the second stops after three numbers, so the message must name row
  // 2, counting from 1.
  const std::string bad = file("zone_1.txt", oneLine(1) + "L 1,2,3\r\n");
  file("zone_2.txt", oneLine(2));

  openWholeZone(f.ed, f.ed, f.ed, f.ed, f.ed, f.ed.controls, base);

  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_NE(f.dialogs.messages[0].find(bad), std::string::npos);
  EXPECT_NE(f.dialogs.messages[0].find("row 2"), std::string::npos) << f.dialogs.messages[0];
  // As with any failed load, the rows before the error stay and the layer loses the name.
  EXPECT_EQ(tagsOn(1), std::vector<int>{1});
  EXPECT_EQ(f.ed.doc.layerFileNames()[1], "");
  EXPECT_EQ(tagsOn(0), std::vector<int>{0});
  EXPECT_EQ(tagsOn(2), std::vector<int>{2});
  EXPECT_EQ(f.ed.doc.activeLayer(), 0);
}

TEST_F(WholeZoneTest, TheMenuAsksInTheRememberedFolderAndCancelChangesNothing) {
  openAnotherZone();
  // Set after the other zone is opened, so that nothing remembered during those loads can replace
  // it.
  f.settings.set("settings", "previousMapFolder", dir + "/");
  const std::string base = file("zone.txt", oneLine(0));
  file("zone_1.txt", oneLine(1));

  // An empty answer stands for cancelling the dialog.
  f.dialogs.openAnswers.push_back(std::nullopt);
  chooseWholeZone(f.ed);
  ASSERT_EQ(f.dialogs.openRequests.size(), 1u);
  EXPECT_EQ(f.dialogs.openRequests[0].startFolder, dir + "/");
  EXPECT_EQ(f.dialogs.openRequests[0].filterList, kMapFileFilter);
  for (MapLayer l = 0; l < kLayerCount; ++l) EXPECT_EQ(tagsOn(l), std::vector<int>{100 + l}) << l;

  f.dialogs.openAnswers.push_back(base);
  chooseWholeZone(f.ed);
  EXPECT_EQ(tagsOn(0), std::vector<int>{0});
  EXPECT_EQ(tagsOn(1), std::vector<int>{1});
  // Layer 3 held tag 103 until now; the zone has no zone_3.txt, so the menu path must clear it as
  // well.
  EXPECT_EQ(tagsOn(3), std::vector<int>{});
}

}  // namespace
}  // namespace cartovane
