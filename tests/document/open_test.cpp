/*
 * Loads map files into an editor whose dialogs, settings and surface are test doubles, by the
 * menu, by a drop and by a direct call. A test writes small files into a temporary folder, queues
 * the open dialog's answers before the call that uses them, then checks the document, the layer
 * names and captions, the view and the recorded messages. Scales and offsets are often set to odd
 * values first, so that a fit which should not have run shows up. Several tests go on to save,
 * because a wrong layer name only does its damage when the layer is written back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/layers.h"
#include "document/map_file.h"
#include "editor/open_map.h"
#include "editor/save_map.h"
#include "editor/editor.h"
#include "interaction/zoom.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::makeTempDir;
using testing::readFileBytes;
using testing::writeFileBytes;

// Description and pattern pairs, separated by bars. The text is compared exactly and differs from
// the save dialog's filter in capitals and in the blank before the last bracket, so the two cannot
// share one constant.
const char* const kOpenFilter = "Text files (*.txt)|*.txt|All Files(*.*)|*.*";

// Row 5 has three fields where a line needs nine, so reading has to stop there with three lines
// and one label. Row 6 is well formed on purpose: a reader that skipped the bad row and went on
// would give a fourth line.
const std::string kFourRowsThenBad =
    "L 0,0,0,10,10,0,255,0,0\r\n"
    "P 5,5,0,0,0,255,2,Gate\r\n"
    "L 10,10,0,20,0,0,0,255,0\r\n"
    "L 20,0,0,30,5,0,0,0,255\r\n"
    "L 1,2,3\r\n"
    "L 30,5,0,40,5,0,9,9,9\r\n";

class OpenTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so files of the same name in two tests
  // do not meet.
  std::string dir = makeTempDir();
  EditorFixture f;

  std::string file(const std::string& name, const std::string& bytes) {
    const std::string path = dir + "/" + name;
    writeFileBytes(path, bytes);
    return path;
  }
  // The fallback "(none)" lets a test tell a folder that was never stored from one that was
  // stored.
  std::string folderSetting() const {
    return f.settings.get("settings", "previousMapFolder", "(none)");
  }
  // Counts lines and labels together; each comparison adds 0 or 1.
  int countOn(MapLayer layer) const {
    int n = 0;
    for (const MapLine& l : f.ed.doc.lines()) n += l.layer == layer;
    for (const MapLabel& p : f.ed.doc.labels()) n += p.layer == layer;
    return n;
  }
};

TEST_F(OpenTest, MenuLoadsIntoTheLayerAndNamesIt) {
  const std::string path = file("zone_2.txt", "L 1,2,3,4,5,6,7,8,9\r\nP 1,1,1,0,0,0,3,Bank\r\n");
  f.dialogs.openAnswers.push_back(path);
  // A scale unlike the one a fit would choose; the check further down relies on it.
  setCurrentScale(navigation(f.ed), 6);

  chooseAndLoadLayer(f.ed, 2);

  ASSERT_EQ(f.dialogs.openRequests.size(), 1u);
  // No folder has been stored yet, so the dialog starts in the current one.
  EXPECT_EQ(f.dialogs.openRequests[0].startFolder, ".");
  EXPECT_EQ(f.dialogs.openRequests[0].filterList, kOpenFilter);
  EXPECT_EQ(countOn(2), 2);
  EXPECT_EQ(f.ed.doc.layerFileNames()[2], path);
  EXPECT_EQ(f.ed.controls.layerCaption[2], "zone_2.txt");
  EXPECT_EQ(folderSetting(), dir + "/");
  EXPECT_EQ(f.ed.doc.activeLayer(), 2);
  EXPECT_TRUE(f.ed.render.layerVisible[2]);
  EXPECT_EQ(f.ed.controls.activeLayerMarker[2], kPureRed);
  EXPECT_TRUE(f.dialogs.messages.empty());
  // A numbered layer re-applies the strip but is not fitted: the scale stays.
  EXPECT_EQ(f.ed.view.currentScale, 6);

  // The next dialog starts in the folder of the last file.
  chooseAndLoadLayer(f.ed, 1);
  // No second answer was queued: only the request is of interest here, not what the load does.
  ASSERT_EQ(f.dialogs.openRequests.size(), 2u);
  EXPECT_EQ(f.dialogs.openRequests[1].startFolder, dir + "/");
}

TEST_F(OpenTest, MenuReplacesTheLayersRecordsOnceAFileIsChosen) {
  const std::string old = file("old.txt", "L 1,1,0,2,2,0,0,0,0\r\nL 3,3,0,4,4,0,0,0,0\r\n");
  const std::string fresh = file("new.txt", "L 7,7,0,8,8,0,0,0,0\r\n");
  ASSERT_TRUE(loadMapFile(f.ed, old, 1));
  // A record on another layer, which has to survive the replacement. Once the two old lines of
  // layer 1 are gone it moves to index 0, and the line from the new file follows at index 1, where
  // the checks below look for it.
  ASSERT_TRUE(f.ed.doc.addLineFromText("0,0,0,1,1,0,0,0,0", 3));
  f.dialogs.openAnswers.push_back(fresh);

  chooseAndLoadLayer(f.ed, 1);

  ASSERT_EQ(countOn(1), 1);
  EXPECT_EQ(countOn(3), 1);
  EXPECT_EQ(f.ed.doc.lines()[1].layer, 1);
  EXPECT_EQ(f.ed.doc.lines()[1].start.x, 7);
  EXPECT_EQ(f.ed.doc.layerFileNames()[1], fresh);
}

// The old records may be dropped only after a file has been chosen. Clearing the layer before the
// dialog would empty it on a cancel, and the next save would then empty its file too.
TEST_F(OpenTest, CancellingTheMenuDialogKeepsTheLayer) {
  const std::string old = file("keep.txt", "L 1,1,0,2,2,0,0,0,0\r\nP 0,0,0,0,0,0,1,Here\r\n");
  ASSERT_TRUE(loadMapFile(f.ed, old, 2));
  // No value is a cancelled dialog; an empty string is a dialog that closed without a name. Both
  // must leave the layer alone.
  for (const std::optional<std::string>& answer :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    f.dialogs.openAnswers.push_back(answer);
    chooseAndLoadLayer(f.ed, 2);
    EXPECT_EQ(countOn(2), 2);
    EXPECT_EQ(f.ed.doc.layerFileNames()[2], old);
    EXPECT_EQ(f.ed.controls.layerCaption[2], "keep.txt");
  }
  // Saving still writes the layer back to its own file, whole.
  saveAllLayers(f.ed);
  EXPECT_EQ(readFileBytes(old), "L 1,1,0,2,2,0,0,0,0\r\nP 0,0,0,0,0,0,1,Here\r\n");
}

TEST_F(OpenTest, AMalformedRowKeepsTheRowsBeforeItAndUntiesTheLayer) {
  // Layer 0 is fitted after a good load and layer 3 has the zoom strip applied again, so the two
  // cover both things a failed load has to leave out.
  for (MapLayer layer : {0, 3}) {
    SCOPED_TRACE(layer);
    // A fresh editor for each layer, so that records, messages and the view of the first pass do
    // not count in the second.
    EditorFixture g;
    const std::string path = file("bad" + std::to_string(layer) + ".txt", kFourRowsThenBad);
    g.dialogs.openAnswers.push_back(path);
    setCurrentScale(navigation(g.ed), 6);
    g.ed.view.offsetX = 55;

    chooseAndLoadLayer(g.ed, layer);

    EXPECT_EQ(g.ed.doc.lineCount(), 3);
    EXPECT_EQ(g.ed.doc.labelCount(), 1);
    // The third line is the file's fourth row, which ends at x 30; row 6 would have ended at 40.
    EXPECT_EQ(g.ed.doc.lines()[2].end.x, 30);
    ASSERT_EQ(g.dialogs.messages.size(), 1u);
    const std::string& message = g.dialogs.messages[0];
    EXPECT_NE(message.find(path), std::string::npos) << message;
    // Rows are counted from 1 and labels count too: the bad row is the fourth line but the fifth
    // row.
    EXPECT_NE(message.find("row 5"), std::string::npos) << message;
    // With the name gone, a save cannot write the partly read layer over the file and lose rows 5
    // and 6.
    EXPECT_EQ(g.ed.doc.layerFileNames()[layer], "");
    EXPECT_EQ(g.ed.controls.layerCaption[layer], layerDefaultName(layer));
    // Neither re-zoomed nor fitted.
    EXPECT_EQ(g.ed.view.currentScale, 6);
    EXPECT_EQ(g.ed.view.offsetX, 55);
    EXPECT_EQ(g.dialogs.processEventsCalls, 0);

    // "Save all layers" asks for a file instead of truncating the one that was read.
    g.dialogs.saveAnswers.push_back(std::nullopt);
    saveAllLayers(g.ed);
    EXPECT_EQ(readFileBytes(path), kFourRowsThenBad);
    // The first message is the failed load, the second the question from the save.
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
    EXPECT_EQ(g.ed.doc.layerFileNames()[1], "");
    EXPECT_EQ(g.ed.controls.layerCaption[1], "Layer 1");
    EXPECT_EQ(g.ed.doc.lineCount(), 0);
  }
}

// The span is 200 each way: 15000 / 200 is 75 and 10500 / 200 is 52.5, and the smaller scale is
// the one at which both directions fit. The origin then lies at half the width, 7500.
TEST_F(OpenTest, TheBaseLayerIsFittedTheOthersAreNot) {
  // Content spanning -100..100 around the origin fits the 15000 x 10500 surface at 52.5.
  const std::string rows = "L -100,-100,0,100,100,0,0,0,0\r\n";
  const std::string base = file("base.txt", rows);
  const std::string layer1 = file("one.txt", rows);
  {
    EditorFixture g;
    ASSERT_TRUE(loadMapFile(g.ed, base, 0));
    EXPECT_EQ(g.ed.view.currentScale, 52.5f);
    EXPECT_EQ(g.ed.view.offsetX, 7500);
    EXPECT_EQ(g.dialogs.processEventsCalls, 1);
    // A numbered layer afterwards keeps the fitted scale.
    ASSERT_TRUE(loadMapFile(g.ed, layer1, 1));
    EXPECT_EQ(g.ed.view.currentScale, 52.5f);
    // Index 1 is the line of layer 1. Its end at x 100 lands at 7500 + 5250 = 12750, so both
    // layers share one scale and offset.
    EXPECT_EQ(g.ed.view.toSurface(g.ed.doc.line(1).end).x, 7500 + 100 * 52.5f);
  }
  {
    EditorFixture g;
    setCurrentScale(navigation(g.ed), 2);
    resetView(navigation(g.ed));  // scale 1, the marker still at 2
    ASSERT_TRUE(loadMapFile(g.ed, layer1, 1));
    EXPECT_EQ(g.ed.view.offsetX, 0);
    EXPECT_NEAR(g.ed.view.currentScale, 2, 1e-5);  // the strip applied again
  }
}

// A file that gives no records still loads: the layer takes its name, and what happens to the view
// depends on the layer just as it does for a full file.
TEST_F(OpenTest, FilesWithoutRecords) {
  const std::string noRows = file("comments.txt", "# a map\r\nl 1,2,3,4,5,6,7,8,9\r\n L 1\r\n");
  const std::string empty = file("empty.txt", "");
  {
    EditorFixture g;
    ASSERT_TRUE(loadMapFile(g.ed, noRows, 0));
    EXPECT_EQ(g.ed.doc.lineCount(), 0);
    EXPECT_EQ(g.ed.controls.layerCaption[0], "comments.txt");
    EXPECT_EQ(g.ed.view.currentScale, 100);  // the fit still runs
  }
  {
    EditorFixture g;
    setCurrentScale(navigation(g.ed), 3);
    g.ed.view.offsetY = 12;
    ASSERT_TRUE(loadMapFile(g.ed, empty, 1));
    EXPECT_EQ(g.ed.controls.layerCaption[1], "empty.txt");
    // Scale and offset keep the values set above, so a numbered layer is not fitted even when it
    // is empty.
    EXPECT_EQ(g.ed.view.currentScale, 3);
    EXPECT_EQ(g.ed.view.offsetY, 12);
  }
}

TEST_F(OpenTest, DroppedFilesFillTheEmptyLayersInOrder) {
  struct Case {
    const char* name;
    std::vector<MapLayer> named;      // layers holding a file before the drop
    std::vector<MapLayer> targets;    // where each of the dropped files lands
  };
  // Files take the free layers in rising order. When those run out, the rest join the last one
  // used: with 0 and 1 taken, three files go to 2, 3 and 3. With no free layer at the start, all
  // of them go to layer 2.
  const Case cases[] = {
      {"all free", {}, {0, 1, 2, 3}},
      {"0 and 1 taken", {0, 1}, {2, 3, 3}},
      {"all taken", {0, 1, 2, 3}, {2, 2}},
      {"gap", {1}, {0, 2, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture g;
    // Only a name is given: these layers have no records and their files do not exist. A layer
    // therefore counts as taken by its name, and the line count below comes from the dropped files
    // alone.
    for (MapLayer l : c.named) nameLayer(g.ed, l, dir + "/existing" + std::to_string(l) + ".txt");
    std::vector<std::string> files;
    for (std::size_t i = 0; i < c.targets.size(); ++i) {
      // Each file holds one line whose x says which file it came from.
      files.push_back(file("drop" + std::to_string(i) + ".txt",
                           "L " + std::to_string(i) + ",0,0,1,1,0,0,0,0\r\n"));
    }
    openDroppedFiles(g.ed, files);
    // Two files on one layer add up; unlike the menu, a drop does not replace what the layer
    // holds.
    ASSERT_EQ(g.ed.doc.lineCount(), int(c.targets.size()));
    for (std::size_t i = 0; i < c.targets.size(); ++i) {
      EXPECT_EQ(g.ed.doc.lines()[i].start.x, float(i));
      EXPECT_EQ(g.ed.doc.lines()[i].layer, c.targets[i]) << "file " << i;
    }
    // A layer that took two files is named after the last one.
    EXPECT_EQ(g.ed.doc.layerFileNames()[c.targets.back()], files.back());
    EXPECT_TRUE(g.dialogs.messages.empty());
  }
}

// The files go to layers 0, 1, 2 and 3 in turn. A failed file leaves its layer unnamed, which
// would look free again if the target were searched for by name alone, so this also checks that
// the drop moves on.
TEST_F(OpenTest, AFailingDroppedFileIsReportedAndTheRestStillLoad) {
  const std::string good1 = file("good1.txt", "L 1,0,0,1,1,0,0,0,0\r\n");
  const std::string bad = file("bad.txt", kFourRowsThenBad);
  const std::string missing = dir + "/nowhere.txt";
  const std::string good2 = file("good2.txt", "L 2,0,0,1,1,0,0,0,0\r\n");

  openDroppedFiles(f.ed, {good1, bad, missing, good2});

  ASSERT_EQ(f.dialogs.messages.size(), 2u);
  EXPECT_NE(f.dialogs.messages[0].find(bad), std::string::npos);
  EXPECT_NE(f.dialogs.messages[1].find(missing), std::string::npos);
  EXPECT_EQ(f.ed.doc.layerFileNames()[0], good1);
  // The failed files' layers keep what was read, without a name, and take no other file.
  EXPECT_EQ(f.ed.doc.layerFileNames()[1], "");
  // Three lines and one label, the rows before the bad one.
  EXPECT_EQ(countOn(1), 4);
  EXPECT_EQ(f.ed.doc.layerFileNames()[2], "");
  EXPECT_EQ(countOn(2), 0);
  EXPECT_EQ(f.ed.doc.layerFileNames()[3], good2);
  EXPECT_EQ(countOn(3), 1);
  EXPECT_EQ(f.ed.doc.lines().back().start.x, 2);
}

// Without files there is no layer to make active, nothing to draw and no folder to remember.
TEST_F(OpenTest, AnEmptyDropDoesNothing) {
  openDroppedFiles(f.ed, {});
  EXPECT_EQ(f.ed.doc.activeLayer(), 0);
  EXPECT_TRUE(f.surface.calls.empty());
  EXPECT_EQ(folderSetting(), "(none)");
}

TEST_F(OpenTest, RealZoneFilesLoadAsTheReaderReadsThem) {
  SKIP_WITHOUT_SHARED_MAPS("butcher.txt", "butcher_1.txt", "butcher_2.txt", "butcher_3.txt");
  const std::vector<std::string> files = {testing::sharedMap("butcher.txt"),
                                          testing::sharedMap("butcher_1.txt"),
                                          testing::sharedMap("butcher_2.txt"),
                                          testing::sharedMap("butcher_3.txt")};
  openDroppedFiles(f.ed, files);
  ASSERT_TRUE(f.dialogs.messages.empty()) << f.dialogs.messages[0];
  for (MapLayer l = 0; l < kLayerCount; ++l) {
    // Reads each file by itself as the reference, so the expected counts need not be written down.
    // The layer given here does not matter, since only totals are compared.
    MapDocument alone;
    ASSERT_TRUE(readMapRows(alone, files[l], 0));
    EXPECT_EQ(countOn(l), alone.lineCount() + alone.labelCount());
    EXPECT_EQ(f.ed.controls.layerCaption[l], fileNameOfPath(files[l]));
    EXPECT_TRUE(f.ed.render.layerVisible[l]);
  }
  EXPECT_EQ(f.ed.doc.activeLayer(), 3);
  // The base layer was fitted: every line end of it is on the surface.
  ASSERT_GT(f.ed.view.currentScale, 0.5f);
  for (const MapLine& l : f.ed.doc.lines()) {
    // The fit covers the base layer's extent only; records of other layers may lie outside the
    // surface.
    if (l.layer != 0) continue;
    for (const MapVertex& v : {l.start, l.end}) {
      const SurfacePoint at = f.ed.view.toSurface(v);
      // Half a surface unit is allowed for float rounding at the edges.
      EXPECT_GE(at.x, -0.5f);
      EXPECT_LE(at.x, f.surface.width() + 0.5f);
      EXPECT_GE(at.y, -0.5f);
      EXPECT_LE(at.y, f.surface.height() + 0.5f);
    }
  }
}

}  // namespace
}  // namespace cartovane
