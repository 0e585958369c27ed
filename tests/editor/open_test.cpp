/*
 * Checks how map files get into the four layers, by the menu's file dialog, by a direct load and
 * by a drop of several files. A test writes small files into a temporary folder, queues dialog
 * answers in the fake dialogs, makes the call, then reads back the document, the view, the
 * captions and the recorded messages. Answers have to be queued before the call that uses them.
 * The cases pin down which layer a file lands on, when the view is fitted, and what a cancelled,
 * malformed or refused file leaves behind. The layer's file name matters throughout, because
 * saving later writes to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/layers.h"
#include "document/map_file.h"
#include "document/map_text.h"
#include "editor/open_map.h"
#include "editor/save_map.h"
#include "editor/editor.h"
#include "editor/mirror.h"
#include "editor/guard.h"
#include "interaction/zoom.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::PartsFixture;
using testing::makeTempDir;
using testing::readFileBytes;
using testing::writeFileBytes;

// Compared whole with the filter list the dialog is given, so any change to the menu's filter text
// has to be made here too.
const char* const kOpenFilter = "Text files (*.txt)|*.txt|All Files(*.*)|*.*";

// Rows 1 to 4 are good: three lines and one label. Row 5 has three numbers where a line needs
// nine. Row 6 is good again, so a reader that skipped the bad row and went on would show up as a
// fourth line.
const std::string kFourRowsThenBad =
    "L 0,0,0,10,10,0,255,0,0\r\n"
    "P 5,5,0,0,0,255,2,Gate\r\n"
    "L 10,10,0,20,0,0,0,255,0\r\n"
    "L 20,0,0,30,5,0,0,0,255\r\n"
    "L 1,2,3\r\n"
    "L 30,5,0,40,5,0,9,9,9\r\n";

// GoogleTest builds a new fixture for each test, so folder, editor and settings start fresh. Tests
// that loop over cases make a further editor inside the loop, which keeps one case's layers and
// messages out of the next.
class OpenTest : public ::testing::Test {
 protected:
  std::string dir = makeTempDir();
  EditorFixture f;

  // Returns the path exactly as it is later expected in layer names and messages, joined with a
  // forward slash.
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string path = dir + "/" + name;
    writeFileBytes(path, bytes);
    return path;
  }
  // The fallback "(none)" tells a setting that was never written from one that was written.
  std::string folderSetting() const {
    return f.settings.get("settings", "previousMapFolder", "(none)");
  }
  // Counts lines and labels together, so a file with one L row and one P row gives 2. It takes a
  // Zone so that it serves both the whole editor and the separate parts of a PartsFixture.
  static int countOn(const Zone& zone, MapLayer layer) {
    int n = 0;
    for (const MapLine& l : zone.doc.lines()) n += l.layer == layer;
    for (const MapLabel& p : zone.doc.labels()) n += p.layer == layer;
    return n;
  }
  int countOn(MapLayer layer) const { return countOn(f.ed, layer); }
};

TEST_F(OpenTest, MenuLoadsIntoTheLayerAndNamesIt) {
  const std::string path = file("zone_2.txt", "L 1,2,3,4,5,6,7,8,9\r\nP 1,1,1,0,0,0,3,Bank\r\n");
  f.dialogs.openAnswers.push_back(path);
  // A scale set by hand beforehand, so that a fit made by mistake would change it and be noticed
  // below.
  setCurrentScale(navigation(f.ed, f.ed, f.ed, f.ed.controls, f.ed.dialogs), 6);

  chooseAndLoadLayer(f.ed, 2);

  ASSERT_EQ(f.dialogs.openRequests.size(), 1u);
  EXPECT_EQ(f.dialogs.openRequests[0].startFolder, ".");
  EXPECT_EQ(f.dialogs.openRequests[0].filterList, kOpenFilter);
  EXPECT_EQ(countOn(2), 2);
  EXPECT_EQ(f.ed.doc.layerFileNames()[2], path);
  EXPECT_EQ(shownControls(f.ed).layerCaption[2], "zone_2.txt");
  // The remembered folder keeps its trailing slash, and the next dialog gets it back in that form
  // as its start folder.
  EXPECT_EQ(folderSetting(), dir + "/");
  EXPECT_EQ(f.ed.doc.activeLayer(), 2);
  EXPECT_TRUE(f.ed.render.layerVisible[2]);
  EXPECT_EQ(shownControls(f.ed).activeLayerMarker[2], kPureRed);
  EXPECT_TRUE(f.dialogs.messages.empty());
  // A numbered layer re-applies the strip but is not fitted: the scale stays.
  EXPECT_EQ(f.ed.view.currentScale, 6);

  // The next dialog starts in the folder of the last file.
  chooseAndLoadLayer(f.ed, 1);
  // No answer is queued for this second dialog; what counts is the folder it was asked to start
  // in.
  ASSERT_EQ(f.dialogs.openRequests.size(), 2u);
  EXPECT_EQ(f.dialogs.openRequests[1].startFolder, dir + "/");
}

TEST_F(OpenTest, MenuReplacesTheLayersRecordsOnceAFileIsChosen) {
  const std::string old = file("old.txt", "L 1,1,0,2,2,0,0,0,0\r\nL 3,3,0,4,4,0,0,0,0\r\n");
  const std::string fresh = file("new.txt", "L 7,7,0,8,8,0,0,0,0\r\n");
  // The editor stands in for zone, viewport, bench and services at once, hence the repeated
  // argument; PartsFixture tests pass the four separately.
  ASSERT_TRUE(loadMapFile(f.ed, f.ed, f.ed, f.ed, f.ed.controls, old, 1));
  // A record on another layer, which emptying layer 1 must not touch.
  ASSERT_TRUE(f.ed.doc.addLineFromText("0,0,0,1,1,0,0,0,0", 3));
  f.dialogs.openAnswers.push_back(fresh);

  chooseAndLoadLayer(f.ed, 1);

  ASSERT_EQ(countOn(1), 1);
  EXPECT_EQ(countOn(3), 1);
  // The new line is at index 1: the two old lines of layer 1 are gone, the layer 3 line has moved
  // up to index 0, and the file's line is appended after it.
  EXPECT_EQ(f.ed.doc.lines()[1].layer, 1);
  EXPECT_EQ(f.ed.doc.lines()[1].start.x, 7);
  EXPECT_EQ(f.ed.doc.layerFileNames()[1], fresh);
}

TEST_F(OpenTest, CancellingTheMenuDialogKeepsTheLayer) {
  const std::string old = file("keep.txt", "L 1,1,0,2,2,0,0,0,0\r\nP 0,0,0,0,0,0,1,Here\r\n");
  ASSERT_TRUE(loadMapFile(f.ed, f.ed, f.ed, f.ed, f.ed.controls, old, 2));
  // A dialog can report a cancel as no value or as an empty path, and both must leave the layer's
  // records, name and caption alone.
  for (const std::optional<std::string>& answer :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    f.dialogs.openAnswers.push_back(answer);
    chooseAndLoadLayer(f.ed, 2);
    EXPECT_EQ(countOn(2), 2);
    EXPECT_EQ(f.ed.doc.layerFileNames()[2], old);
    EXPECT_EQ(shownControls(f.ed).layerCaption[2], "keep.txt");
  }
  // Saving still writes the layer back to its own file, whole.
  saveAllLayers(f.ed);
  // Had a cancel emptied the layer but kept its name, this save would have overwritten the file
  // with nothing.
  EXPECT_EQ(readFileBytes(old), "L 1,1,0,2,2,0,0,0,0\r\nP 0,0,0,0,0,0,1,Here\r\n");
}

TEST_F(OpenTest, AMalformedRowKeepsTheRowsBeforeItAndUntiesTheLayer) {
  // The base layer is normally fitted after a load and a numbered one has the zoom strip applied
  // again, so both kinds are tried to show that a failed read does neither.
  for (MapLayer layer : {0, 3}) {
    SCOPED_TRACE(layer);
    EditorFixture g;
    const std::string path = file("bad" + std::to_string(layer) + ".txt", kFourRowsThenBad);
    g.dialogs.openAnswers.push_back(path);
    setCurrentScale(navigation(g.ed, g.ed, g.ed, g.ed.controls, g.ed.dialogs), 6);
    g.ed.view.offsetX = 55;

    chooseAndLoadLayer(g.ed, layer);

    // Rows 1, 3 and 4 are the lines and row 2 is the label; nothing after the bad row is taken.
    EXPECT_EQ(g.ed.doc.lineCount(), 3);
    EXPECT_EQ(g.ed.doc.labelCount(), 1);
    EXPECT_EQ(g.ed.doc.lines()[2].end.x, 30);
    ASSERT_EQ(g.dialogs.messages.size(), 1u);
    const std::string& message = g.dialogs.messages[0];
    EXPECT_NE(message.find(path), std::string::npos) << message;
    // Rows are counted from 1 and labels count too, so the short row is the fifth.
    EXPECT_NE(message.find("row 5"), std::string::npos) << message;
    // The layer now holds part of the file. Without a name it cannot be saved over the file by
    // accident, which would lose row 6 and the bad row.
    EXPECT_EQ(g.ed.doc.layerFileNames()[layer], "");
    EXPECT_EQ(shownControls(g.ed).layerCaption[layer], layerDefaultName(layer));
    // Neither re-zoomed nor fitted.
    EXPECT_EQ(g.ed.view.currentScale, 6);
    EXPECT_EQ(g.ed.view.offsetX, 55);
    // A fit processes events once, as the base layer test shows, so zero calls here is a further
    // sign that none took place.
    EXPECT_EQ(g.dialogs.processEventsCalls, 0);

    // "Save all layers" asks for a file instead of truncating the one that was read.
    g.dialogs.saveAnswers.push_back(std::nullopt);
    saveAllLayers(g.ed);
    EXPECT_EQ(readFileBytes(path), kFourRowsThenBad);
    ASSERT_EQ(g.dialogs.messages.size(), 2u);
    EXPECT_EQ(g.dialogs.messages[1], "The layer " + std::to_string(layer) +
                                         " needs to have a file defined for me to save.");
  }
}

TEST_F(OpenTest, AFileThatCannotBeReadIsReported) {
  const std::string missing = dir + "/missing.txt";
  const std::string folder = dir;  // a folder is not a map file
  for (const std::string& path : {missing, folder}) {
    SCOPED_TRACE(path);
    EditorFixture g;
    g.dialogs.openAnswers.push_back(path);
    chooseAndLoadLayer(g.ed, 1);
    ASSERT_EQ(g.dialogs.messages.size(), 1u);
    EXPECT_NE(g.dialogs.messages[0].find(path), std::string::npos) << g.dialogs.messages[0];
    // "stays" belongs to the message about rows kept from a partly read file. Nothing was read
    // here, so the word must not appear.
    EXPECT_EQ(g.dialogs.messages[0].find("stays"), std::string::npos) << g.dialogs.messages[0];
    EXPECT_EQ(g.ed.doc.layerFileNames()[1], "");
    EXPECT_EQ(shownControls(g.ed).layerCaption[1], "Layer 1");
    EXPECT_EQ(g.ed.doc.lineCount(), 0);
  }
}

// A file refused whole (wide text, no map rows, too large) costs the layer nothing: the menu
// does not empty it, a drop leaves it free, and the message does not speak of rows kept.
TEST_F(OpenTest, ARefusedFileLeavesTheLayerAsItWas) {
  const std::string kept = file("kept.txt", "L 1,1,0,2,2,0,0,0,0\r\n");
  // FF FE is the byte order mark of little-endian UTF-16. The explicit length is needed because
  // the text holds zero bytes, at which a plain C string would end. The literal is split before
  // the 1 because "\01" would be read as a single octal escape.
  const std::string wide = file("wide.txt", std::string("\xFF\xFEL\0 \0""1\0", 7));
  const std::string notMap = file("notes.txt", "hello\r\n");
  const std::string huge = dir + "/huge.txt";
  writeFileBytes(huge, "");
  // One byte over the limit, the smallest size that must be refused.
  std::filesystem::resize_file(huge, kLargestMapFile + 1);  // sparse: no disk space taken
  for (const std::string& path : {wide, notMap, huge}) {
    SCOPED_TRACE(path);
    EditorFixture g;
    ASSERT_TRUE(loadMapFile(g.ed, g.ed, g.ed, g.ed, g.ed.controls, kept, 2));
    // Makes a layer other than the load's target active, so that a refused file that still
    // switched layers would be caught.
    setActiveLayer(g.ed, g.ed, g.ed, g.ed, g.ed.controls, 1);
    g.dialogs.openAnswers.push_back(path);
    chooseAndLoadLayer(g.ed, 2);
    // The same path goes in twice, first by the menu and then by a drop, which accounts for the
    // two messages expected next.
    openDroppedFiles(g.ed, g.ed, g.ed, g.ed, g.ed.controls, {path});
    ASSERT_EQ(g.dialogs.messages.size(), 2u);
    for (const std::string& m : g.dialogs.messages) {
      // rfind with position 0 can match only at the start, so this is a test for a prefix.
      EXPECT_EQ(m.rfind(path + ": ", 0), 0u) << m;
      EXPECT_EQ(m.find("stays"), std::string::npos) << m;
    }
    EXPECT_EQ(countOn(g.ed, 2), 1);
    EXPECT_EQ(g.ed.doc.layerFileNames()[2], kept);
    for (MapLayer l : {0, 1, 3}) EXPECT_EQ(g.ed.doc.layerFileNames()[l], "");
    EXPECT_EQ(g.ed.doc.activeLayer(), 1);
    EXPECT_FALSE(hasUnsavedWork(g.ed));
  }
}

TEST_F(OpenTest, TheBaseLayerIsFittedTheOthersAreNot) {
  // Content spanning -100..100 around the origin fits the 15000 x 10500 surface at 52.5.
  const std::string rows = "L -100,-100,0,100,100,0,0,0,0\r\n";
  const std::string base = file("base.txt", rows);
  const std::string layer1 = file("one.txt", rows);
  {
    PartsFixture g;
    ASSERT_TRUE(loadMapFile(g.zone, g.viewport, g.bench, g.services, g.controls, base, 0));
    // The content is 200 units each way: 15000 / 200 = 75 across and 10500 / 200 = 52.5 down. The
    // smaller scale wins, or the content would overrun the height.
    EXPECT_EQ(g.viewport.view.currentScale, 52.5f);
    // The content is centred on the origin, so the origin lands in the middle of the width, 15000
    // / 2.
    EXPECT_EQ(g.viewport.view.offsetX, 7500);
    EXPECT_EQ(g.dialogs.processEventsCalls, 1);
    // A numbered layer afterwards keeps the fitted scale.
    ASSERT_TRUE(loadMapFile(g.zone, g.viewport, g.bench, g.services, g.controls, layer1, 1));
    EXPECT_EQ(g.viewport.view.currentScale, 52.5f);
    // Gives 12750, which holds only if the second load left the offset alone as well as the scale.
    EXPECT_EQ(g.viewport.view.toSurface(g.zone.doc.line(1).end).x, 7500 + 100 * 52.5f);
  }
  {
    PartsFixture g;
    setCurrentScale(g.navigation(), 2);
    // Scale and marker now disagree, so applying the strip again becomes visible: the scale
    // returns from 1 to 2, while the offset of 0 shows that nothing was fitted.
    resetView(g.navigation());  // scale 1, the marker still at 2
    ASSERT_TRUE(loadMapFile(g.zone, g.viewport, g.bench, g.services, g.controls, layer1, 1));
    EXPECT_EQ(g.viewport.view.offsetX, 0);
    EXPECT_NEAR(g.viewport.view.currentScale, 2, 1e-5);  // the strip applied again
  }
}

TEST_F(OpenTest, FilesWithoutRecords) {
  const std::string empty = file("empty.txt", "");
  const std::string blank = file("blank.txt", "\r\n\r\n");
  // Unlike a file with other text in it, a file that is empty or holds just line breaks loads as
  // an empty layer: the call succeeds and the layer takes the file's name.
  for (const std::string& path : {empty, blank}) {
    SCOPED_TRACE(path);
    EditorFixture g;
    setCurrentScale(navigation(g.ed, g.ed, g.ed, g.ed.controls, g.ed.dialogs), 3);
    g.ed.view.offsetY = 12;
    ASSERT_TRUE(loadMapFile(g.ed, g.ed, g.ed, g.ed, g.ed.controls, path, 1));
    EXPECT_EQ(shownControls(g.ed).layerCaption[1], fileNameOfPath(path));
    EXPECT_EQ(g.ed.view.currentScale, 3);
    EXPECT_EQ(g.ed.view.offsetY, 12);
    EXPECT_TRUE(g.dialogs.messages.empty());
  }
}

// Bytes that are there but hold no map row are some other file, not an empty layer.
TEST_F(OpenTest, AFileWithoutAnyMapRowIsNotAMapFile) {
  // None of these counts as a map row: a comment, a lower-case l, and an L that follows a space.
  const std::string noRows = file("comments.txt", "# a map\r\nl 1,2,3,4,5,6,7,8,9\r\n L 1\r\n");
  EditorFixture g;
  EXPECT_FALSE(loadMapFile(g.ed, g.ed, g.ed, g.ed, g.ed.controls, noRows, 0));
  ASSERT_EQ(g.dialogs.messages.size(), 1u);
  EXPECT_EQ(g.dialogs.messages[0].rfind(noRows + ": not a map file", 0), 0u) << g.dialogs.messages[0];
  EXPECT_EQ(g.ed.doc.layerFileNames()[0], "");
  EXPECT_EQ(shownControls(g.ed).layerCaption[0], "Base Layer");
  // A refused file does not change the remembered folder either.
  EXPECT_EQ(g.settings.get("settings", "previousMapFolder", "(none)"), "(none)");
}

TEST_F(OpenTest, DroppedFilesFillTheFreeLayersInOrder) {
  struct Case {
    const char* name;
    std::vector<MapLayer> named;      // layers holding a file before the drop
    std::vector<MapLayer> drawn;      // layers holding records without a file
    std::vector<MapLayer> targets;    // where each of the dropped files lands; -1 not opened
  };
  // A layer is free when it has neither a name nor records. In "gap" layer 1 is named, so the
  // files go to 0, 2 and 3 and the fourth stays unopened. In the last case layers 0 and 2 hold
  // records without a name, which leaves 1 and 3.
  const Case cases[] = {
      {"all free", {}, {}, {0, 1, 2, 3}},
      {"0 and 1 taken", {0, 1}, {}, {2, 3, -1}},
      {"all taken", {0, 1, 2, 3}, {}, {-1, -1}},
      {"gap", {1}, {}, {0, 2, 3, -1}},
      {"records without a file", {}, {0, 2}, {1, 3, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PartsFixture g;
    for (MapLayer l : c.named) nameLayer(g.zone, l, dir + "/existing" + std::to_string(l) + ".txt");
    // An x of -1 cannot be mistaken for a dropped file's line, whose x is its index from 0 up.
    for (MapLayer l : c.drawn) ASSERT_TRUE(g.zone.doc.addLineFromText("-1,-1,0,1,1,0,0,0,0", l));
    std::vector<std::string> files;
    for (std::size_t i = 0; i < c.targets.size(); ++i) {
      // Each file holds one line whose x says which file it came from.
      files.push_back(file("drop" + std::to_string(i) + ".txt",
                           "L " + std::to_string(i) + ",0,0,1,1,0,0,0,0\r\n"));
    }
    openDroppedFiles(g.zone, g.viewport, g.bench, g.services, g.controls, files);
    std::string unopened;
    for (std::size_t i = 0; i < c.targets.size(); ++i) {
      SCOPED_TRACE(files[i]);
      const MapLayer target = c.targets[i];
      int found = 0;
      for (const MapLine& l : g.zone.doc.lines())
        if (l.start.x == float(i)) {
          ++found;
          EXPECT_EQ(l.layer, target);
        }
      EXPECT_EQ(found, target < 0 ? 0 : 1);
      if (target >= 0) {
        EXPECT_EQ(g.zone.doc.layerFileNames()[target], files[i]);
        EXPECT_EQ(countOn(g.zone, target), 1);  // the file's line and nothing else
      } else {
        // Builds the list as the message should show it, in drop order, two spaces before each
        // path.
        unopened += "  " + files[i] + "\n";
      }
    }
    if (unopened.empty()) {
      EXPECT_TRUE(g.dialogs.messages.empty());
    } else {
      ASSERT_EQ(g.dialogs.messages.size(), 1u);
      EXPECT_NE(g.dialogs.messages[0].find(":\n" + unopened + "\n"), std::string::npos) << g.dialogs.messages[0];
    }
    for (MapLayer l : c.drawn) EXPECT_EQ(g.zone.doc.layerFileNames()[l], "");
  }
}

// Files of one zone go to their own layers whatever the order of the drop or the case of
// their names; the rest fill the free layers left.
TEST_F(OpenTest, DroppedZoneFilesGoToTheirLayers) {
  // Files loaded before the drop live in a folder of their own, apart from the zone files of the
  // case.
  const std::string other = makeTempDir();
  struct Case {
    const char* name;
    std::vector<MapLayer> named;  // layers holding a file before the drop
    std::vector<std::string> files;
    std::vector<MapLayer> targets;  // -1 not opened
    MapLayer active;
  };
  // Zone files with their base are placed first: in the "unrelated" case zone_2 takes 2 and zone
  // takes 0, so notes gets 1 although it was dropped before zone. A file whose own layer is taken
  // falls back to a free one: with layer 1 taken, zone_1 goes to 2, as zone_3 needs 3. The active
  // layer is the one the base file landed on, even when that is 2, and otherwise the lowest layer
  // opened.
  const Case cases[] = {
      {"a five-file pack", {},
       {"mischiefplane.txt", "mischiefplane_1.txt", "mischiefplane_2.txt", "mischiefplane_3.txt",
        "mischiefplane_4.txt"},
       {0, 1, 2, 3, -1}, 0},
      {"base, labels and the third layer", {}, {"trakanon.txt", "trakanon_2.txt", "trakanon_3.txt"},
       {0, 2, 3}, 0},
      {"layer files first, mixed case", {}, {"ZONE_3.TXT", "Zone_1.txt", "zone.txt"}, {3, 1, 0}, 0},
      {"an unrelated file takes a free layer the zone leaves", {},
       {"zone_2.txt", "notes.txt", "zone.txt", "more.txt"}, {2, 1, 0, 3}, 0},
      {"a layer file without its base", {}, {"zone_2.txt", "zone_3.txt"}, {0, 1}, 0},
      {"_0 and _4 are not layer files", {}, {"zone.txt", "zone_4.txt", "zone_0.txt"}, {0, 1, 2}, 0},
      {"the layer file's layer is taken", {1}, {"zone.txt", "zone_1.txt", "zone_3.txt"}, {0, 2, 3}, 0},
      {"the base layer is taken", {0}, {"zone_1.txt", "zone.txt"}, {1, 2}, 2},
      // Without its base file the lowest layer opened is active, not the last file's.
      {"layer files without their base, the base layer taken", {0}, {"zone_1.txt", "zone_3.txt"}, {1, 2}, 1},
      {"the lowest layer is not the first file's", {0, 1}, {"zone_3.txt", "zone_1.txt"}, {2, 3}, 2},
      {"two files for one layer", {}, {"zone.txt", "zone_1.txt", "ZONE_1.txt"}, {0, 1, 2}, 0},
      {"the base in another folder", {}, {"zone_2.txt", "elsewhere/zone.txt"}, {0, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PartsFixture g;
    for (MapLayer l : c.named) {
      const std::string existing = other + "/existing" + std::to_string(l) + ".txt";
      writeFileBytes(existing, "L 100,0,0,1,1,0,0,0,0\r\n");
      // Loaded for real rather than just named, so the layer matches its file and the check for
      // unsaved work at the end of the case is meaningful.
      ASSERT_TRUE(loadMapFile(g.zone, g.viewport, g.bench, g.services, g.controls, existing, l));
    }
    const std::string folder = makeTempDir();
    std::filesystem::create_directory(folder + "/elsewhere");
    std::vector<std::string> files;
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      files.push_back(folder + "/" + c.files[i]);
      writeFileBytes(files.back(), "L " + std::to_string(i) + ",0,0,1,1,0,0,0,0\r\n");
    }
    openDroppedFiles(g.zone, g.viewport, g.bench, g.services, g.controls, files);
    for (std::size_t i = 0; i < files.size(); ++i) {
      SCOPED_TRACE(c.files[i]);
      const MapLayer target = c.targets[i];
      if (target < 0) {
        // An unopened file must not leave its name on any layer, and the single message has to
        // mention it.
        for (const std::string& name : g.zone.doc.layerFileNames()) EXPECT_NE(name, files[i]);
        ASSERT_EQ(g.dialogs.messages.size(), 1u);
        EXPECT_NE(g.dialogs.messages[0].find(files[i]), std::string::npos);
        continue;
      }
      EXPECT_EQ(g.zone.doc.layerFileNames()[target], files[i]);
      ASSERT_EQ(countOn(g.zone, target), 1);
      for (const MapLine& l : g.zone.doc.lines()) {
        if (l.layer == target) {
          // The x is the file's index in the drop, which proves that the records came from the
          // same file as the name.
          EXPECT_EQ(l.start.x, float(i));
        }
      }
    }
    if (std::count(c.targets.begin(), c.targets.end(), -1) == 0) {
      EXPECT_TRUE(g.dialogs.messages.empty());
    }
    EXPECT_EQ(g.zone.doc.activeLayer(), c.active);
    // Nothing was changed after the files were read: nothing asks to be saved.
    EXPECT_FALSE(hasUnsavedWork(g.zone));
  }
}

TEST_F(OpenTest, ManyUnopenedFilesAreCountedPastTheFirstTwenty) {
  // Four of the thirty files fill the layers, leaving 26. The message names the first twenty of
  // those, files 4 to 23, and counts the other six.
  std::vector<std::string> files;
  for (int i = 0; i < 30; ++i) {
    std::string name = "f";
    name += std::to_string(i);
    files.push_back(file(name + ".txt", "L 1,1,0,2,2,0,0,0,0\r\n"));
  }
  openDroppedFiles(f.ed, f.ed, f.ed, f.ed, f.ed.controls, files);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  const std::string& message = f.dialogs.messages[0];
  for (int i = 4; i < 30; ++i)
    EXPECT_EQ(message.find("  " + files[i] + "\n") != std::string::npos, i < 24) << i;
  EXPECT_NE(message.find("  and 6 more files\n"), std::string::npos) << message;
}

TEST_F(OpenTest, AFailingDroppedFileIsReportedAndTheRestStillLoad) {
  const std::string good1 = file("good1.txt", "L 1,0,0,1,1,0,0,0,0\r\n");
  const std::string bad = file("bad.txt", kFourRowsThenBad);
  const std::string missing = dir + "/nowhere.txt";
  const std::string good2 = file("good2.txt", "L 2,0,0,1,1,0,0,0,0\r\n");

  // One file of each outcome in turn: good1 takes layer 0, the malformed file occupies layer 1,
  // the missing one uses up no layer, and good2 gets layer 2.
  openDroppedFiles(f.ed, f.ed, f.ed, f.ed, f.ed.controls, {good1, bad, missing, good2});

  ASSERT_EQ(f.dialogs.messages.size(), 2u);
  EXPECT_NE(f.dialogs.messages[0].find(bad), std::string::npos);
  EXPECT_NE(f.dialogs.messages[1].find(missing), std::string::npos);
  EXPECT_EQ(f.ed.doc.layerFileNames()[0], good1);
  // The malformed file's layer keeps what was read, without a name, and takes no other file.
  EXPECT_EQ(f.ed.doc.layerFileNames()[1], "");
  // Three lines and one label from before the bad row. These records are what keeps good2 off this
  // unnamed layer.
  EXPECT_EQ(countOn(1), 4);
  EXPECT_NE(f.dialogs.messages[0].find("stays in the layer"), std::string::npos);
  // The missing file changed nothing: its layer is still free and takes the next file.
  EXPECT_EQ(f.dialogs.messages[1], missing + ": cannot open: No such file or directory");
  EXPECT_EQ(f.ed.doc.layerFileNames()[2], good2);
  EXPECT_EQ(countOn(2), 1);
  EXPECT_EQ(f.ed.doc.layerFileNames()[3], "");
  EXPECT_EQ(countOn(3), 0);
  EXPECT_EQ(f.ed.doc.lines().back().start.x, 2);
}

TEST_F(OpenTest, AnEmptyDropDoesNothing) {
  openDroppedFiles(f.ed, f.ed, f.ed, f.ed, f.ed.controls, {});
  EXPECT_EQ(f.ed.doc.activeLayer(), 0);
  // With nothing to open there is no redraw either.
  EXPECT_TRUE(f.surface.calls.empty());
  EXPECT_EQ(folderSetting(), "(none)");
}

TEST_F(OpenTest, RealZoneFilesLoadAsTheReaderReadsThem) {
  // Needs map files that may not be present on every machine; the test is skipped without them.
  SKIP_WITHOUT_SHARED_MAPS("butcher.txt", "butcher_1.txt", "butcher_2.txt", "butcher_3.txt");
  const std::vector<std::string> files = {testing::sharedMap("butcher.txt"),
                                          testing::sharedMap("butcher_1.txt"),
                                          testing::sharedMap("butcher_2.txt"),
                                          testing::sharedMap("butcher_3.txt")};
  openDroppedFiles(f.ed, f.ed, f.ed, f.ed, f.ed.controls, files);
  ASSERT_TRUE(f.dialogs.messages.empty()) << f.dialogs.messages[0];
  for (MapLayer l = 0; l < kLayerCount; ++l) {
    MapDocument alone;
    // Reads each file by itself into an empty document, always as layer 0, to get the record count
    // that the dropped layer must match.
    ASSERT_TRUE(readMapRows(alone, files[l], 0));
    EXPECT_EQ(countOn(l), alone.lineCount() + alone.labelCount());
    EXPECT_EQ(shownControls(f.ed).layerCaption[l], fileNameOfPath(files[l]));
    EXPECT_TRUE(f.ed.render.layerVisible[l]);
  }
  // The base layer stays active: the first line drawn goes into the base file.
  EXPECT_EQ(f.ed.doc.activeLayer(), 0);
  // The base layer was fitted: every line end of it is on the surface.
  ASSERT_GT(f.ed.view.currentScale, 0.5f);
  for (const MapLine& l : f.ed.doc.lines()) {
    // The fit was made for the base layer alone, so records of the other layers may lie off the
    // surface.
    if (l.layer != 0) continue;
    for (const MapVertex& v : {l.start, l.end}) {
      const SurfacePoint at = f.ed.view.toSurface(v);
      // Half a unit of slack, since the extreme points sit on the very edge after a fit and float
      // rounding can push them slightly past it.
      EXPECT_GE(at.x, -0.5f);
      EXPECT_LE(at.x, f.surface.width() + 0.5f);
      EXPECT_GE(at.y, -0.5f);
      EXPECT_LE(at.y, f.surface.height() + 0.5f);
    }
  }
}

}  // namespace
}  // namespace cartovane
