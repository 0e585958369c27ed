/*
 * Checks that undo and redo restore the exact document for each kind of edit in a table. A case
 * first prepares the editor, then performs one act; the test takes the document's text before and
 * after the act and expects undo and redo to move between the two. The remaining tests cover what
 * the text comparison does not: the selection, which belongs to no step, and commands that change
 * nothing and so must leave the history alone. Most work on a zone loaded from shared map files
 * and are skipped without them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/history.h"
#include "editor/editor_snapshot.h"
#include "document/map_file.h"
#include "editor/edit_menu.h"
#include "editor/editor.h"
#include "editor/layers.h"
#include "editor/map_input.h"
#include "editor/open_map.h"
#include "editor/palette_commands.h"
#include "editor/tool_commands.h"
#include "interaction/input.h"
#include "interaction/palette.h"
#include "interaction/zoom.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::documentText;
using testing::firstDifference;
using testing::EditorFixture;
using testing::FakeDialogs;
using testing::sharedMap;

// A zone of three layers, loaded as the user would, so that the history already holds
// steps below the one under test.
void loadZone(Editor& ed) {
  ASSERT_TRUE(loadMapFile(ed, ed, ed, ed, ed.controls, sharedMap("butcher.txt"), 0));
  ASSERT_TRUE(loadMapFile(ed, ed, ed, ed, ed.controls, sharedMap("butcher_1.txt"), 1));
  ASSERT_TRUE(loadMapFile(ed, ed, ed, ed, ed.controls, sharedMap("butcher_2.txt"), 2));
  setActiveLayer(ed, ed, ed, ed, ed.controls, 0);
  // The scale during the act; the undo and redo run at 3.5 and 2.0, so a step that depended on the
  // view would show.
  setCurrentScale(navigation(ed, ed, ed, ed.controls, ed.dialogs), 0.75f);
}

// Adds to the selection already there. The indices count through the lines of the whole document,
// not of one layer.
void selectLines(Editor& ed, std::initializer_list<int> indices) {
  for (int i : indices) ed.doc.setLineSelected(static_cast<std::size_t>(i), true);
}

void selectLabels(Editor& ed, std::initializer_list<int> indices) {
  for (int i : indices) ed.doc.setLabelSelected(static_cast<std::size_t>(i), true);
}

// One row of the table. The functions are plain pointers, so the lambdas given for them cannot
// capture. The name becomes part of the test's name, where only letters, digits and underscores
// will do, and the caption must begin with "Undo", because the expected redo caption is cut from
// it.
struct StepCase {
  const char* name;
  void (*prepare)(Editor&, FakeDialogs&);  // before the state undo must give back
  void (*act)(Editor&, FakeDialogs&);      // the one step
  const char* undoCaption;
};

void nothing(Editor&, FakeDialogs&) {}

const StepCase kSteps[] = {
    {"LineSegment",
     [](Editor& ed, FakeDialogs&) {
       chooseTool(ed, ed, ed, ed, ed, ed.controls, Tool::line);
       // The first press of a chain only sets the starting point and makes no step; the press in
       // the act draws the line from it.
       mapPress(ed, MouseButton::left, {}, {150, 220});
     },
     [](Editor& ed, FakeDialogs&) { mapPress(ed, MouseButton::left, {}, {910, 705}); }, "Undo Draw line"},
    {"FreehandStroke", [](Editor& ed, FakeDialogs&) { chooseTool(ed, ed, ed, ed, ed, ed.controls, Tool::freehand); },
     [](Editor& ed, FakeDialogs&) {
       mapPress(ed, MouseButton::left, {}, {100, 100});
       // Thirteen moves, x from 100 to 3100 by 250, which together with the press and release must
       // count as a single step.
       for (float x = 100; x <= 3100; x += 250) mapMove(ed, MouseButton::left, {}, {x, 100 + x / 3});
       mapRelease(ed, MouseButton::left, {}, {3100, 1200});
     },
     "Undo Freehand stroke"},
    {"LabelPlaced", [](Editor& ed, FakeDialogs&) { chooseTool(ed, ed, ed, ed, ed, ed.controls, Tool::label); },
     [](Editor& ed, FakeDialogs&) {
       mapPress(ed, MouseButton::left, {}, {480, 515});
       // Two spaces in a row, which the redo has to bring back as typed.
       labelBoxKey(ed, Key::enter, "Bank  east");
     },
     "Undo Place label"},
    {"SelectionDeletedAcrossLayers",
     [](Editor& ed, FakeDialogs&) {
       // Four lines and two labels make the 6 records of the caption. The first and last line are
       // among them, so records have to return at both ends of the list as well as inside it.
       selectLines(ed, {0, 5, 9, static_cast<int>(ed.doc.lines().size()) - 1});
       selectLabels(ed, {1, static_cast<int>(ed.doc.labels().size()) - 1});
     },
     [](Editor& ed, FakeDialogs&) { mapKeyDown(ed, Key::del, {}); }, "Undo Delete 6 records"},
    {"DeleteTakesBackTheLastLine", nothing, [](Editor& ed, FakeDialogs&) { mapKeyDown(ed, Key::del, {}); },
     "Undo Remove last line"},
    {"ShiftDeleteTakesBackTheLastLabel", nothing,
     [](Editor& ed, FakeDialogs&) { mapKeyDown(ed, Key::del, Modifiers{true, false, false}); }, "Undo Remove last label"},
    {"SwatchRecolours",
     [](Editor& ed, FakeDialogs&) {
       // A colour set here rather than a default, since a swatch that matches the records already
       // would make no step.
       ed.palette.presetColors[3] = {1, 2, 3};
       selectLines(ed, {2, 3});
       selectLabels(ed, {0});
     },
     [](Editor& ed, FakeDialogs&) { pressPreset(ed, 3, MouseButton::left); }, "Undo Recolor 3 records"},
    {"SliderDragIsOneStep", [](Editor& ed, FakeDialogs&) { selectLines(ed, {4, 6}); },
     [](Editor& ed, FakeDialogs&) {
       // Four moves with the button held and no release between them, so they merge; the 2 in the
       // caption counts the records, not the moves.
       for (float x : {100.0f, 300.0f, 650.0f, 910.0f}) moveOnColourSlider(ed, 0, MouseButton::left, x, 1000);
     },
     "Undo Recolor 2 records"},
    {"IntersectionPlotted",
     [](Editor& ed, FakeDialogs&) {
       // The diagonals of a square of side 10, which cross at (5, 5). They are added outside any
       // command and so form a step of their own beneath the intersection; the depth read after
       // prepare has to include it, or the test would find two new steps.
       ASSERT_TRUE(ed.doc.addLineFromText("0,0,0,10,10,0,1,1,1"));
       ASSERT_TRUE(ed.doc.addLineFromText("0,10,0,10,0,0,1,1,1"));
       // The two lines just added are the last in the list.
       ed.doc.setLineSelected(ed.doc.lines().size() - 1, true);
       ed.doc.setLineSelected(ed.doc.lines().size() - 2, true);
     },
     [](Editor& ed, FakeDialogs&) { plotIntersection(ed); }, "Undo Plot intersection"},
    {"LayerClearedAndLoaded", nothing,
     [](Editor& ed, FakeDialogs& dialogs) {
       // Queued before the command runs, since the fake dialog answers from this list.
       dialogs.openAnswers.push_back(sharedMap("butcher_3.txt"));
       chooseAndLoadLayer(ed, 1);
     },
     "Undo Open butcher_3.txt"},
    {"FilesDropped", nothing,
     [](Editor& ed, FakeDialogs&) {
       // Both loads share one step, named by the number of files.
       openDroppedFiles(ed, ed, ed, ed, ed.controls, {sharedMap("butcher_3.txt"), sharedMap("trakanon_2.txt")});
     },
     "Undo Drop 2 files"},
    {"CloseAllLayers", nothing, [](Editor& ed, FakeDialogs&) { closeAllLayers(ed); },
     "Undo Close all layers"},
};

class HistoryStep : public ::testing::TestWithParam<StepCase> {
 protected:
  // The zone, and the files the load and drop steps open.
  void SetUp() override {
    SKIP_WITHOUT_SHARED_MAPS("butcher.txt", "butcher_1.txt", "butcher_2.txt", "butcher_3.txt",
                             "trakanon_2.txt");
  }
};

TEST_P(HistoryStep, UndoAndRedoGiveBackTheExactRecordsOrderLayersAndNames) {
  const StepCase& c = GetParam();
  EditorFixture f;
  Editor& ed = f.ed;
  loadZone(ed);
  c.prepare(ed, f.dialogs);
  // Read after prepare, so that whatever prepare did lies below the step under test.
  const std::size_t depth = ed.history.undoDepth();
  const std::string before = documentText(ed);

  c.act(ed, f.dialogs);
  const std::string after = documentText(ed);
  // Without a difference the comparisons below would pass even if undo and redo did nothing.
  ASSERT_NE(before, after) << "the step changed nothing";
  EXPECT_EQ(ed.history.undoDepth(), depth + 1) << "not exactly one step";
  EXPECT_EQ(editMenu(ed).undoCaption, c.undoCaption);

  // Undone and redone at other scales: the view has no part in what comes back. Frames
  // learn of the records coming and going by the document's revision alone, so each
  // undo and redo must move it on.
  setCurrentScale(navigation(ed, ed, ed, ed.controls, ed.dialogs), 3.5f);
  std::uint64_t revision = ed.doc.revision();
  undo(ed);
  EXPECT_GT(ed.doc.revision(), revision) << "the undo left the revision";
  EXPECT_EQ(firstDifference(documentText(ed), before), "");
  // Dropping the first four characters leaves the space and the name: "Undo Draw line" becomes
  // "Redo Draw line".
  EXPECT_EQ(editMenu(ed).redoCaption, "Redo" + std::string(c.undoCaption).substr(4));

  setCurrentScale(navigation(ed, ed, ed, ed.controls, ed.dialogs), 2.0f);
  revision = ed.doc.revision();
  redo(ed);
  EXPECT_GT(ed.doc.revision(), revision) << "the redo left the revision";
  EXPECT_EQ(firstDifference(documentText(ed), after), "");

  // A second undo shows that the redo left the step fit to be taken back again.
  undo(ed);
  EXPECT_EQ(firstDifference(documentText(ed), before), "");
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfStep, HistoryStep, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(HistoryStepRecords, ComeBackUnselected) {
  SKIP_WITHOUT_SHARED_MAPS("butcher.txt", "butcher_1.txt", "butcher_2.txt");
  EditorFixture f;
  Editor& ed = f.ed;
  loadZone(ed);
  selectLines(ed, {1, 2});
  selectLabels(ed, {0});
  // The records are selected at the moment they are removed, which is the state a careless undo
  // would bring back with them.
  mapKeyDown(ed, Key::del, {});

  undo(ed);
  EXPECT_FALSE(ed.doc.anySelected());
}

// Which records are selected, as "L 0100 P 10": a digit per line, then per label.
std::string selectionOf(const MapDocument& doc) {
  std::string out = "L ";
  for (std::size_t i = 0; i < doc.lines().size(); ++i) out += doc.lineSelected(i) ? '1' : '0';
  out += " P ";
  for (std::size_t i = 0; i < doc.labels().size(); ++i) out += doc.labelSelected(i) ? '1' : '0';
  return out;
}

// What the user selected is no part of a step: a record an undo or redo brings back comes
// unselected, and every other record keeps the selection it has at that moment, also one
// changed by the step.
TEST(HistoryStepRecords, UndoAndRedoLeaveTheSelectionOfTheRecordsThatStay) {
  // The order is before, act, after, then undo and redo. The two strings are what selectionOf must
  // give after each of the last two.
  struct SelectionCase {
    const char* name;
    void (*before)(MapDocument&);  // selects, before the step
    void (*act)(MapDocument&);     // the step
    void (*after)(MapDocument&);   // selects, after the step
    const char* undone;
    const char* redone;
  };
  // Works on a copy and puts it back at the same index. A replaced record counts as one that
  // stays, so it must keep the selection it has when undo or redo runs, not the one it had when
  // the step was made.
  const auto moveLine0 = [](MapDocument& d) {
    MapLine l = d.line(0);
    l.start.x += 5;
    d.replaceLine(0, l);
  };
  const SelectionCase cases[] = {
      {"a removal undone and redone",
       [](MapDocument& d) {
         d.setLineSelected(1, true);
         d.setLabelSelected(0, true);
       },
       [](MapDocument& d) { d.removeSelected(); },
       [](MapDocument& d) {
         d.setLineSelected(0, true);
         d.setLabelSelected(0, true);  // the label that was second
       },
       "L 1000 P 01", "L 100 P 1"},
      {"the newest line taken back while another is selected",
       [](MapDocument& d) { d.setLineSelected(3, true); }, [](MapDocument& d) { d.removeLastLine(); },
       [](MapDocument& d) { d.setLineSelected(0, true); }, "L 1000 P 00", "L 100 P 00"},
      {"a line drawn, selected, taken back and drawn again",
       [](MapDocument&) {},
       [](MapDocument& d) { ASSERT_TRUE(d.addLineFromText("9,9,9,8,8,8,0,0,0", 1)); },
       [](MapDocument& d) {
         d.setLineSelected(4, true);
         d.setLineSelected(2, true);
       },
       "L 0010 P 00", "L 00100 P 00"},
      {"a replaced record selected after the step", [](MapDocument&) {}, moveLine0,
       [](MapDocument& d) { d.setLineSelected(0, true); }, "L 1000 P 00", "L 1000 P 00"},
      {"a record selected while it was replaced, unselected after", [](MapDocument& d) { d.setLineSelected(0, true); },
       moveLine0, [](MapDocument& d) { d.setLineSelected(0, false); }, "L 0000 P 00", "L 0000 P 00"},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f;
    Editor& ed = f.ed;
    ASSERT_TRUE(readMapRowsFromBuffer(ed.doc,
                                      "L 0,0,0,1,1,1,0,0,0\nL 1,1,1,2,2,2,0,0,0\nL 2,2,2,3,3,3,0,0,0\n"
                                      "L 3,3,3,4,4,4,0,0,0\nP 0,0,0,0,0,0,1,a\nP 1,1,1,0,0,0,1,b\n",
                                      1, "zone_1.txt"));
    // The rows were read outside any step; clearing leaves the step below as the only one to undo.
    ed.history.clear();
    c.before(ed.doc);
    {
      StepScope step(ed.history, "Step");
      c.act(ed.doc);
    }
    // Wipes what before selected, so that a mark found later comes from after or was wrongly
    // restored by the history.
    ed.doc.clearSelection();
    c.after(ed.doc);
    undo(ed);
    EXPECT_EQ(selectionOf(ed.doc), c.undone) << "undone";
    redo(ed);
    EXPECT_EQ(selectionOf(ed.doc), c.redone) << "redone";
  }
}

TEST(HistoryStepRecords, ChangesThatChangeNothingAreNoStep) {
  SKIP_WITHOUT_SHARED_MAPS("butcher.txt", "butcher_1.txt", "butcher_2.txt");
  EditorFixture f;
  Editor& ed = f.ed;
  loadZone(ed);
  const std::size_t depth = ed.history.undoDepth();
  // Puts a step with a known caption on top, so that the last check would notice another one
  // taking its place.
  mapKeyDown(ed, Key::del, {});  // takes back the newest line: a step
  ASSERT_EQ(ed.history.undoDepth(), depth + 1);

  // A recolour of nothing selected, a swatch of the colour the records already have, a
  // load dialog cancelled and an intersection refused leave the history as it was.
  pressPreset(ed, 5, MouseButton::left);
  selectLines(ed, {0});
  ed.palette.presetColors[6] = ed.doc.lines()[0].colour();
  pressPreset(ed, 6, MouseButton::left);
  chooseAndLoadLayer(ed, 2);
  plotIntersection(ed);
  EXPECT_EQ(ed.history.undoDepth(), depth + 1);
  EXPECT_EQ(editMenu(ed).undoCaption, "Undo Remove last line");
}

}  // namespace
}  // namespace cartovane
