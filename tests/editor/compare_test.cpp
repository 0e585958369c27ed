// File > Compare with... through the editor's commands: the marks over the map and their
// counts, following the layer as it is edited, and nothing of it in the document.

#include <gtest/gtest.h>

#include <string>

#include "document/map_file.h"
#include "editor/compare_commands.h"
#include "editor/edit_menu.h"
#include "editor/editor.h"
#include "editor/mirror.h"
#include "editor/open_map.h"
#include "editor/save_map.h"
#include "render/compare_overlay.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::makeTempDir;
using testing::readFileBytes;
using testing::SurfaceCall;
using testing::writeFileBytes;
using Kind = ComparedRecords::Kind;

const std::string kLayer =
    "L 0,0,0,100,0,0,0,0,0\n"
    "L 0,50,0,100,50,0,0,0,0\n"        // only here: added
    "L 0,100,0,100,100,0,128,128,0\n"  // recoloured: changed
    "P 20,20,0,0,0,0,2,Bank\n";
const std::string kOther =
    "L 100,0,0,0,0,0,0,0,0\n"
    "L 0,150,0,100,150,0,0,0,0\n"  // only there: removed
    "L 0,100,0,100,100,0,0,0,0\n"
    "P 20,20,0,0,0,0,2,Bank\n"
    "P 60,60,0,0,0,0,2,Gone\n";  // removed

class CompareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = makeTempDir();
    writeFileBytes(dir + "/zone_1.txt", kLayer);
    writeFileBytes(dir + "/old_1.txt", kOther);
    ASSERT_TRUE(loadMapFile(ed, ed, ed, ed, ed.controls, dir + "/zone_1.txt", 1).ok());
    f.surface.reset();
  }
  // The segments drawn in a colour, and the discs.
  std::vector<SurfaceCall> linesIn(Rgb colour) {
    std::vector<SurfaceCall> found;
    for (const SurfaceCall& c : f.surface.ofKind(SurfaceCall::Line))
      if (c.pen == colour && c.penWidth == kComparedLinePixels) found.push_back(c);
    return found;
  }

  EditorFixture f;
  Editor& ed = f.ed;
  std::string dir;
};

TEST_F(CompareTest, MarksWhatDiffersByKindWithTheCountsAndLeavesTheLayerAlone) {
  const std::size_t undoDepth = ed.history.undoDepth();
  f.dialogs.openAnswers.push_back(dir + "/old_1.txt");
  chooseComparison(ed);
  ASSERT_EQ(f.dialogs.openRequests.size(), 1u);
  EXPECT_EQ(f.dialogs.openRequests[0].title, "Compare with");
  EXPECT_EQ(f.dialogs.openRequests[0].startFolder, dir + "/") << "the layer's own folder";
  ASSERT_TRUE(ed.comparison);
  EXPECT_EQ(shownControls(ed).comparison, "Compared with old_1.txt: 1 added, 2 removed, 1 changed");

  const ComparedRecords& marks = *ed.comparison->marks;
  ASSERT_EQ(marks.lines.size(), 3u);
  EXPECT_EQ(marks.lines[0].kind, Kind::added);
  EXPECT_EQ(marks.lines[0].start.y, 50);
  EXPECT_EQ(marks.lines[1].kind, Kind::removed);
  EXPECT_EQ(marks.lines[1].start.y, 150);
  EXPECT_EQ(marks.lines[2].kind, Kind::changed);
  EXPECT_EQ(marks.lines[2].start.y, 100);
  ASSERT_EQ(marks.labels.size(), 1u);
  EXPECT_EQ(marks.labels[0].kind, Kind::removed);
  EXPECT_EQ(marks.labels[0].text, "Gone");

  // Drawn over the map in their colours; the removed label's text with its disc.
  EXPECT_EQ(linesIn(kAddedColour).size(), 1u);
  EXPECT_EQ(linesIn(kRemovedColour).size(), 1u);
  EXPECT_EQ(linesIn(kChangedColour).size(), 1u);
  bool goneShown = false;
  for (const SurfaceCall& c : f.surface.ofKind(SurfaceCall::Text)) goneShown |= c.text == "Gone";
  EXPECT_TRUE(goneShown);

  // Nothing of it is an edit: no step, no change to save, the records as they were.
  EXPECT_EQ(ed.history.undoDepth(), undoDepth);
  EXPECT_FALSE(ed.history.layerChanged(1, dir + "/zone_1.txt"));
  EXPECT_EQ(ed.doc.lineCount(), 3);
  EXPECT_EQ(ed.doc.labelCount(), 1);
  saveAllLayers(ed);
  EXPECT_EQ(readFileBytes(dir + "/zone_1.txt"), kLayer);
  EXPECT_EQ(readFileBytes(dir + "/old_1.txt"), kOther);
}

TEST_F(CompareTest, TheMarksFollowTheLayerAsItIsEditedAndGoWithStopComparing) {
  compareActiveLayerWith(ed, ed, ed, ed, ed, ed.controls, dir + "/old_1.txt");
  ASSERT_TRUE(ed.comparison);
  const auto before = ed.comparison->marks;

  // A selection is no change to the records: the marks stay the ones worked out.
  ed.doc.setLineSelected(0, true);
  drawFrame(ed, ed, ed, ed, ed.controls);
  EXPECT_EQ(ed.comparison->marks, before);

  // The added line deleted: one difference fewer.
  ed.doc.clearSelection();
  ed.doc.setLineSelected(1, true);
  deleteSelectedRecords(ed);
  drawFrame(ed, ed, ed, ed, ed.controls);
  EXPECT_NE(ed.comparison->marks, before);
  EXPECT_EQ(shownControls(ed).comparison, "Compared with old_1.txt: 0 added, 2 removed, 1 changed");

  // Another layer made active: the comparison stays with its own.
  ed.doc.setActiveLayer(0);
  drawFrame(ed, ed, ed, ed, ed.controls);
  EXPECT_EQ(shownControls(ed).comparison, "Compared with old_1.txt: 0 added, 2 removed, 1 changed");

  f.surface.reset();
  stopComparing(ed);
  EXPECT_FALSE(ed.comparison);
  EXPECT_EQ(shownControls(ed).comparison, "");
  EXPECT_TRUE(linesIn(kRemovedColour).empty());
  EXPECT_FALSE(f.surface.ofKind(SurfaceCall::Show).empty()) << "the map is drawn without the marks";
}

TEST_F(CompareTest, AFileThatDoesNotReadWholeComparesNothing) {
  writeFileBytes(dir + "/bad.txt", "L 1,2,3,4,5,6,7,8,9\nL 1,2\n");
  compareActiveLayerWith(ed, ed, ed, ed, ed, ed.controls, dir + "/old_1.txt");
  compareActiveLayerWith(ed, ed, ed, ed, ed, ed.controls, dir + "/bad.txt");
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_EQ(f.dialogs.messages[0], "Nothing was compared. " + dir +
                                       "/bad.txt: row 2: too few fields: a line needs 9, this one has 2");
  ASSERT_TRUE(ed.comparison) << "the comparison before stays";
  EXPECT_EQ(ed.comparison->path, dir + "/old_1.txt");

  f.dialogs.openAnswers.push_back(std::nullopt);
  chooseComparison(ed);
  EXPECT_EQ(ed.comparison->path, dir + "/old_1.txt") << "a cancelled dialog changes nothing";
}

}  // namespace
}  // namespace cartovane
