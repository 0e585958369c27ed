/*
 * Checks the two ways of selecting records, a press and a rubber band box, and the deletion of
 * what they selected. hitAt reports whether the press met a record, and toggles with true as its
 * second argument but only sets with false. The box works in two steps: updateRubberBand leaves a
 * rectangle in ed.controls, and selectInTheBox then selects from it, so the first has to run
 * before the second. Press and box follow different rules for layers, heights and the show
 * options, which several tests compare on the same records. Records are named by index, in the
 * order they were added.
 */
#include "interaction/selection.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "tools_fixture.h"

namespace cartovane::testing {
namespace {

// One line and one press on it. The ends are given in drawing order, since several rows repeat a
// line with its ends reversed and expect the same kind of answer.
struct LineHitCase {
  const char* name;
  float x1, y1, x2, y2;  // the line, map units
  float px, py;          // the press, map units
  bool hit;
};

// At a scale where the least reach, 2 map units, applies; the distance is measured to the
// nearest point of the line.
const LineHitCase kLineHits[] = {
    {"diagonal_near", 0, 0, 100, 100, 50, 52.5f, true},  // 1.77 away
    {"diagonal_beside_by_21", 0, 0, 100, 100, 50, 20, false},
    {"diagonal_outside_extent", 0, 0, 100, 100, 50, 120, false},
    {"diagonal_reversed_ends", 100, 100, 0, 0, 50, 52.5f, true},
    {"diagonal_past_the_end_within_reach", 0, 0, 100, 100, 101, 101, true},  // 1.41 away
    {"diagonal_past_the_end_beyond_reach", 0, 0, 100, 100, 102, 102, false},  // 2.83 away
    {"steep_slope_too_different", 0, 0, 10, 100, 5, 20, false},  // 2.98 away
    {"steep_on_line", 0, 0, 10, 100, 5, 50, true},
    {"diagonal_at_second_end", 0, 0, 100, 100, 100, 100, true},
    // Vertical lines.
    {"vertical_near", 10, 0, 10, 500, 11.5f, 250, true},
    {"vertical_too_far", 10, 0, 10, 500, 13, 250, false},
    {"vertical_tolerance_is_strict", 10, 0, 10, 500, 12, 250, false},
    {"vertical_at_end_included", 10, 0, 10, 500, 10, 500, true},
    {"vertical_past_the_end_within_reach", 10, 0, 10, 500, 10, 501.5f, true},
    {"vertical_beyond_end", 10, 0, 10, 500, 10, 502.5f, false},
    {"nearly_vertical_measured_from_start", 10, 0, 11.5f, 500, 11.9f, 250, true},
    // Horizontal lines.
    {"horizontal_near", 0, 10, 500, 10, 250, 11.9f, true},
    {"horizontal_beyond_end", 0, 10, 500, 10, 600, 10, false},
    {"horizontal_reversed_ends", 500, 10, 0, 10, 250, 8.5f, true},
    // A line shorter than the reach both ways.
    {"short_line_vertical_test", 0, 0, 1, 1, 0.5f, 0.5f, true},
    // A line of no length is drawn as a dot by the square-ended pen, and is hit as one.
    {"zero_length", 5, 5, 5, 5, 5, 5, true},
    {"zero_length_beyond_reach", 5, 5, 5, 5, 5, 7.5f, false},
    // Presses straight above or below an end, where a slope through the end has no value.
    {"first_x_at_first_end", 20, 30, 80, 90, 20, 30, true},
    {"first_x_off_the_line", 20, 30, 80, 90, 20, 60, false},
    {"first_x_on_reversed_line", 80, 90, 20, 30, 80, 60, false},
    {"first_x_at_first_end_of_reversed", 80, 90, 20, 30, 80, 90, true},
    // A press a hair right of an end, where such a slope overflows.
    {"denormal_right_of_first_x", 0, 0, 100, 100, std::numeric_limits<float>::denorm_min(), 50,
     false},
    // Squares of these ends overflow a float.
    {"line_across_the_float_range", -3e38f, 0, 3e38f, 0, 0, 1.5f, true},
    {"line_across_the_float_range_missed", -3e38f, 0, 3e38f, 0, 0, 2.5f, false},
    {"nan_end", 0, 0, std::numeric_limits<float>::quiet_NaN(), 100, 0, 50, false},
};

class LineHitTest : public ToolsTest, public ::testing::WithParamInterface<LineHitCase> {};

TEST_P(LineHitTest, PressSelectsWhatLiesUnderIt) {
  const LineHitCase& c = GetParam();
  setView(50, 0, 0);  // 4 pixels are 1.2 map units here
  addLine(c.x1, c.y1, c.x2, c.y2);
  const SurfacePoint p = at(c.px, c.py);
  // The line starts unselected, so a toggling press must leave it selected exactly when it reports
  // a hit; the two checks catch a result and a selection that disagree.
  EXPECT_EQ(hitAt(p, true), c.hit);
  EXPECT_EQ(ed.doc.lineSelected(0), c.hit);
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LineHitTest, ::testing::ValuesIn(kLineHits),
                         [](const auto& info) { return std::string(info.param.name); });

// Line and label stand 390 map units apart, so that even at the widest reach, 120, a probe for one
// cannot meet the other: the farthest miss beside the line is at x = 142, still 258 from the
// label.
TEST_F(ToolsTest, ReachIsFourPixelsButNeverLessThanTwoMapUnits) {
  addLine(10, 0, 10, 500);
  addLabel(400, 250);
  struct Case {
    float scale, reach;  // twips per map unit; map units
  };
  // A pixel is 15 twips, so four pixels are 60 / scale map units: 120 at scale 0.5 and 15 at scale
  // 4. At scale 30 this comes to exactly 2; at 1000 it would be 0.06, and the least reach of 2
  // takes over.
  const Case cases[] = {{0.5f, 120}, {1, 60}, {4, 15}, {30, 2}, {50, 2}, {1000, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    setView(c.scale, 300, -120);
    // The probes stand a tenth of the reach to either side of its edge, so rounding in the
    // conversion to twips cannot decide the result. For a reach of 2 they are at x = 12.2 and
    // 11.8.
    EXPECT_FALSE(hitAt(at(10 + 1.1f * c.reach, 250), false));
    EXPECT_TRUE(hitAt(at(10 + 0.9f * c.reach, 250), false));
    EXPECT_FALSE(hitAt(at(400 - 1.1f * c.reach, 250), false));
    EXPECT_TRUE(hitAt(at(400 - 0.9f * c.reach, 250), false));
  }
}

TEST_F(ToolsTest, VeryLargeDocumentIsWalkedToTheLastLine) {
  // Large enough to be walked in parts, and not a multiple of their number.
  const int n = 400'003;
  // With n = 400003 these are 0, 99999, 100000, 200002, 300002, 400001 and 400002: the two ends
  // and places at or near the quarters, where a walk in parts could skip a line or take it twice.
  // A line taken twice would be toggled back.
  const int under[] = {0, n / 4 - 1, n / 4, n / 2 + 1, 3 * n / 4, n - 2, n - 1};
  const auto listed = [](std::span<const int> list, int i) {
    return std::find(list.begin(), list.end(), i) != list.end();
  };
  // The lines `atPoint` names run under the point, those `movedAway` names beside it far
  // off, and one more lies under the point above the height window.
  const auto fill = [&](std::span<const int> atPoint, std::span<const int> movedAway) {
    clearRecords();
    ed.doc.reserveLines(n);
    for (int i = 0; i < n; ++i) {
      // The order of these tests matters. The line at n / 3 is in neither list, and an index in
      // both lists goes under the point, because atPoint is asked first.
      if (i == n / 3)
        addLine(10, 0, 10, 500, 0, /*z1=*/900, /*z2=*/0);
      else if (listed(atPoint, i))
        addLine(10, 0, 10, 500);
      else if (listed(movedAway, i))
        addLine(5000, 0, 5000, 500);
      else
        addLine(5000, float(i % 1000), 5100, float(i % 1000) + 80);
    }
  };
  fill(under, {});
  // The filter has to pass over the line at n / 3, which starts at height 900. Without it that
  // line would be hit too, and the count below would be 8 instead of 7.
  ed.render.heightFilterOn = true;

  const SurfacePoint p = at(11, 250);
  EXPECT_TRUE(hitAt(p, true));
  // The count shows that nothing else was selected; the loop after it shows that the right lines
  // were.
  EXPECT_EQ(ed.doc.selectedLineCount(), std::size(under));
  for (int i : under) EXPECT_TRUE(ed.doc.lineSelected(i)) << i;

  // A hit in the last part alone still counts.
  const int last[] = {n - 1};
  // The last line is in both lists and stays under the point, while the others in under go to x =
  // 5000. A result taken from an earlier part alone would be a miss.
  fill(last, under);
  EXPECT_TRUE(hitAt(p, false));
  EXPECT_TRUE(ed.doc.lineSelected(n - 1));
  // Now the line above the height window is the only one left under the point, so a hit here would
  // mean the filter was not applied.
  fill({}, under);
  EXPECT_FALSE(hitAt(p, false));
}

TEST_F(ToolsTest, ToggleFlipsAndDragOnlySets) {
  addLine(0, 0, 100, 100);
  addLabel(300, 300);
  // The three calls select, leave selected and unselect. Each returns true, because the result
  // tells of the hit and not of the state it leaves.
  for (SurfacePoint p : {at(50, 50), at(300, 300)}) {
    EXPECT_TRUE(hitAt(p, true));
    EXPECT_TRUE(hitAt(p, false));
    EXPECT_TRUE(hitAt(p, true));
  }
  EXPECT_FALSE(ed.doc.lineSelected(0));
  EXPECT_FALSE(ed.doc.labelSelected(0));

  const SurfacePoint p = at(50, 50);
  // Two toggles would cancel out; two setting calls leave the line selected, as a drag passing
  // twice over a record needs.
  hitAt(p, false);
  hitAt(p, false);
  EXPECT_TRUE(ed.doc.lineSelected(0));
}

// The diagonals cross at (50, 50) and both are toggled, so a press does not stop at the first line
// found. The third line is 50 map units away, far beyond the reach of 2.
TEST_F(ToolsTest, PressAtACrossingTogglesEveryLineThere) {
  setView(50, 0, 0);
  addLine(0, 0, 100, 100);
  addLine(0, 100, 100, 0);
  addLine(0, 0, 0, 100);  // far from the press
  const SurfacePoint p = at(50, 50);
  EXPECT_TRUE(hitAt(p, true));
  EXPECT_TRUE(ed.doc.lineSelected(0));
  EXPECT_TRUE(ed.doc.lineSelected(1));
  EXPECT_FALSE(ed.doc.lineSelected(2));
}

TEST_F(ToolsTest, MissReturnsFalseAndChangesNothing) {
  // Selected beforehand, so that a toggle by mistake would show as well as a selection by mistake.
  ed.doc.setLineSelected(addLine(0, 0, 100, 100), true);
  addLabel(300, 300);
  const SurfacePoint p = at(700, 700);
  EXPECT_FALSE(hitAt(p, true));
  EXPECT_TRUE(ed.doc.lineSelected(0));
  EXPECT_FALSE(ed.doc.labelSelected(0));
}

TEST_F(ToolsTest, LabelIsHitInASquareAroundItsAnchor) {
  setView(50, 0, 0);  // where the least reach applies
  struct Case {
    float px, py;
    bool hit;
  };
  // Each axis is measured on its own and must be less than 2 away. The press at (98.5, 101.5) is
  // 1.5 off on both axes, about 2.12 in a straight line, and still hits; at exactly 2, as in (102,
  // 100), it misses.
  const Case cases[] = {{101.9f, 98.1f, true}, {102, 100, false}, {100, 97.9f, false},
                        {98.5f, 101.5f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.px << "," << c.py);
    // Starts each case with an unselected label, which a toggle left by the case before would
    // upset.
    clearRecords();
    addLabel(100, 100);
    const SurfacePoint p = at(c.px, c.py);
    EXPECT_EQ(hitAt(p, true), c.hit);
  }
}

TEST_F(ToolsTest, LayerRulesForPressAndBox) {
  ed.doc.setActiveLayer(0);
  addLine(0, 0, 100, 100, /*layer=*/1);
  addLabel(50, 50, 0, /*layer=*/1);

  const SurfacePoint p = at(50, 50);
  ASSERT_FALSE(ed.render.layerVisible[1]);
  EXPECT_FALSE(hitAt(p, true));
  EXPECT_FALSE(ed.doc.lineSelected(0)) << "a press leaves the lines of a hidden layer";
  ed.render.layerVisible[1] = true;
  EXPECT_TRUE(hitAt(p, true));
  EXPECT_TRUE(ed.doc.lineSelected(0)) << "a press selects lines of any shown layer";
  EXPECT_FALSE(ed.doc.labelSelected(0)) << "a press selects labels of the active layer only";

  ed.doc.clearSelection();
  // The box surrounds both records and their layer is shown by now, yet it takes neither, because
  // layer 0 is active. Unlike a press, a box keeps to the active layer for lines too.
  updateRubberBand(ed.controls, at(-10, -10), at(200, 200));
  selectInTheBox();
  EXPECT_FALSE(ed.doc.lineSelected(0));
  EXPECT_FALSE(ed.doc.labelSelected(0));

  ed.doc.setActiveLayer(1);
  // The rectangle of the earlier updateRubberBand is still in ed.controls, so only the active
  // layer has changed between the two results.
  selectInTheBox();
  EXPECT_TRUE(ed.doc.lineSelected(0));
  EXPECT_TRUE(ed.doc.labelSelected(0));
}

TEST_F(ToolsTest, HeightFilterRules) {
  ed.render.heightFilterOn = true;
  ed.render.heightRange = 100;
  ed.view.currentZ = 0;
  // Only the start of a line is held against the window, here -100 to 100 with its edges included.
  // The first line is out at 150 although its end is at 0; the second is in at 100 although its
  // end is at 900.
  addLine(0, 0, 100, 100, 0, /*z1=*/150, /*z2=*/0);     // start outside the window
  addLine(0, 100, 100, 0, 0, /*z1=*/100, /*z2=*/900);   // start on its edge
  addLabel(50, 50, /*z=*/3);                             // within the range, beyond 2
  addLabel(50.5f, 50, /*z=*/1.5f);

  const SurfacePoint p = at(50, 50);
  EXPECT_TRUE(hitAt(p, true));
  EXPECT_FALSE(ed.doc.lineSelected(0));
  EXPECT_TRUE(ed.doc.lineSelected(1));
  EXPECT_FALSE(ed.doc.labelSelected(0)) << "a press wants a label within 2 of the Z level";
  EXPECT_TRUE(ed.doc.labelSelected(1));

  ed.doc.clearSelection();
  updateRubberBand(ed.controls, at(-10, -10), at(200, 200));
  selectInTheBox();
  EXPECT_FALSE(ed.doc.lineSelected(0));
  EXPECT_TRUE(ed.doc.lineSelected(1));
  EXPECT_TRUE(ed.doc.labelSelected(0)) << "a box takes the height range";
  EXPECT_TRUE(ed.doc.labelSelected(1));

  // The same records with the filter off: nothing is passed over.
  ed.doc.clearSelection();
  ed.render.heightFilterOn = false;
  EXPECT_TRUE(hitAt(p, true));
  for (std::size_t i = 0; i < ed.doc.lines().size(); ++i) EXPECT_TRUE(ed.doc.lineSelected(i));
  for (std::size_t i = 0; i < ed.doc.labels().size(); ++i) EXPECT_TRUE(ed.doc.labelSelected(i));
}

TEST_F(ToolsTest, BoxLeavesOutLabelsBeyondTheHeightRange) {
  ed.render.heightFilterOn = true;
  ed.render.heightRange = 100;
  // The window is centred on the Z level: 20 - 100 to 20 + 100, that is -80 to 120. Both edges
  // belong to it, and 120.5 is just outside.
  ed.view.currentZ = 20;
  addLabel(10, 10, /*z=*/120);
  addLabel(20, 20, /*z=*/120.5f);
  addLabel(30, 30, /*z=*/-80);
  updateRubberBand(ed.controls, at(0, 0), at(40, 40));
  selectInTheBox();
  EXPECT_TRUE(ed.doc.labelSelected(0));
  EXPECT_FALSE(ed.doc.labelSelected(1));
  EXPECT_TRUE(ed.doc.labelSelected(2));
}

TEST_F(ToolsTest, OptionsGateThePressButNotTheBox) {
  addLine(0, 0, 100, 100);
  addLabel(50, 50);
  // These switches are separate from the layers' visibility. A press passes over records of a kind
  // that is not shown, while the box below still selects them.
  ed.render.showLines = false;
  ed.render.showLabels = false;
  const SurfacePoint p = at(50, 50);
  EXPECT_FALSE(hitAt(p, true));
  EXPECT_FALSE(ed.doc.lineSelected(0));
  EXPECT_FALSE(ed.doc.labelSelected(0));

  updateRubberBand(ed.controls, at(-10, -10), at(60, 60));
  selectInTheBox();
  EXPECT_TRUE(ed.doc.lineSelected(0));
  EXPECT_TRUE(ed.doc.labelSelected(0));
}

// The box looks at the ends of a line and not at its course, so the line at y = 30, which runs
// right through, is left out. It only adds to the selection: the line outside keeps its mark.
TEST_F(ToolsTest, BoxNeedsAnEndInsideAndNeverUnselects) {
  addLine(10, 10, 500, 500);       // start inside
  addLine(500, 500, 20, 20);       // end inside
  addLine(-100, 30, 200, 30);      // crosses the box, both ends outside
  ed.doc.setLineSelected(addLine(600, 600, 700, 700), true);  // outside, already selected
  updateRubberBand(ed.controls, at(0, 0), at(50, 50));
  selectInTheBox();
  EXPECT_TRUE(ed.doc.lineSelected(0));
  EXPECT_TRUE(ed.doc.lineSelected(1));
  EXPECT_FALSE(ed.doc.lineSelected(2));
  EXPECT_TRUE(ed.doc.lineSelected(3));
}

TEST_F(ToolsTest, BoxEdgesAreInside) {
  addLabel(0, 0);
  addLabel(50, 50);
  addLabel(50.5f, 25);
  // Has to come before the box is made, since at() converts with the current view. At scale 2 the
  // label at 50.5 is a single twip past the right edge, and the other two sit exactly on corners.
  setView(2, 40, 60);
  updateRubberBand(ed.controls, at(0, 0), at(50, 50));
  selectInTheBox();
  EXPECT_TRUE(ed.doc.labelSelected(0));
  EXPECT_TRUE(ed.doc.labelSelected(1));
  EXPECT_FALSE(ed.doc.labelSelected(2));
}

TEST_F(ToolsTest, RubberBandFollowsTheDragInEveryDirection) {
  struct Case {
    SurfacePoint from, to;
  };
  // Surface units. Whichever corner the drag starts from, the box is stored by its upper left
  // corner with a positive size: from (400, 600) to (100, 200) it is 100, 200, 300 wide and 400
  // high.
  const Case cases[] = {{{100, 200}, {400, 600}}, {{400, 600}, {100, 200}},
                        {{100, 600}, {400, 200}}, {{400, 200}, {100, 600}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from.x << "," << c.from.y);
    // Hidden again each time, so that every direction has to show the box itself.
    ed.controls.selectBoxVisible = false;
    updateRubberBand(ed.controls, c.from, c.to);
    EXPECT_TRUE(ed.controls.selectBoxVisible);
    EXPECT_FLOAT_EQ(ed.controls.selectBox.left, 100);
    EXPECT_FLOAT_EQ(ed.controls.selectBox.top, 200);
    EXPECT_FLOAT_EQ(ed.controls.selectBox.width, 300);
    EXPECT_FLOAT_EQ(ed.controls.selectBox.height, 400);
  }
}

TEST_F(ToolsTest, BoxesDrawnEitherWaySelectTheSame) {
  const auto fill = [this] {
    clearRecords();
    addLine(5, 5, 300, 300);
    addLine(300, 300, 400, 400);
    addLabel(20, 80);
    addLabel(120, 80);
  };
  fill();
  updateRubberBand(ed.controls, at(0, 0), at(100, 100));
  selectInTheBox();
  std::vector<bool> linesForward, labelsForward;
  for (std::size_t i = 0; i < ed.doc.lines().size(); ++i) linesForward.push_back(ed.doc.lineSelected(i));
  for (std::size_t i = 0; i < ed.doc.labels().size(); ++i) labelsForward.push_back(ed.doc.labelSelected(i));

  // Fresh, unselected records: since a box never unselects, marks left from the first pass would
  // hide a second box that selects nothing.
  fill();
  updateRubberBand(ed.controls, at(100, 100), at(0, 0));
  selectInTheBox();
  for (std::size_t i = 0; i < linesForward.size(); ++i)
    EXPECT_EQ(ed.doc.lineSelected(i), linesForward[i]) << i;
  for (std::size_t i = 0; i < labelsForward.size(); ++i)
    EXPECT_EQ(ed.doc.labelSelected(i), labelsForward[i]) << i;
  // Without these fixed expectations the comparison above would also hold if both boxes selected
  // nothing, or everything.
  EXPECT_TRUE(linesForward[0]);
  EXPECT_TRUE(labelsForward[0]);
  EXPECT_FALSE(linesForward[1]);
  EXPECT_FALSE(labelsForward[1]);
}

TEST_F(ToolsTest, ClearSelectionReachesEveryLayer) {
  // One selected line and one selected label on each layer, while the active layer stays the same,
  // so clearing just that layer would leave marks behind.
  for (std::int16_t layer = 0; layer < kLayerCount; ++layer) {
    ed.doc.setLineSelected(addLine(0, 0, 1, 1, layer), true);
    ed.doc.setLabelSelected(addLabel(0, 0, 0, layer), true);
  }
  ed.doc.clearSelection();
  EXPECT_FALSE(ed.doc.anySelected());
}

TEST_F(ToolsTest, DeleteSelectionKeepsTheOthersInOrder) {
  // The start x repeats the index, which lets the check below tell which lines are left after the
  // rest have moved down: 0, 2, 3 and 5.
  for (int i = 0; i < 6; ++i) addLine(float(i), 0, float(i), 10, std::int16_t(i % 4));
  // Appended, not "L" + std::to_string(i), on which GCC 12 at -O3 warns falsely (-Wrestrict).
  for (int i = 0; i < 3; ++i) addLabel(float(i), 0, 0, 0, std::string("L").append(std::to_string(i)));
  ed.doc.setLineSelected(1, true);  // layer 1
  ed.doc.setLineSelected(4, true);  // layer 0
  ed.doc.setLabelSelected(0, true);

  // The selected lines lie on layers 1 and 0, so one call deletes across layers, and labels go in
  // the same call as lines.
  EXPECT_TRUE(deleteSelection(ed.doc, ed.history));
  ASSERT_EQ(ed.doc.lineCount(), 4);
  const float keptX[] = {0, 2, 3, 5};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ed.doc.lines()[i].start.x, keptX[i]);
  ASSERT_EQ(ed.doc.labelCount(), 2);
  EXPECT_EQ(ed.doc.labels()[0].text, "L1");
  EXPECT_EQ(ed.doc.labels()[1].text, "L2");
}

TEST_F(ToolsTest, DeleteSelectionWithNothingSelected) {
  // An empty document and one with records but no selection both give false, and the latter keeps
  // its records.
  EXPECT_FALSE(deleteSelection(ed.doc, ed.history));
  addLine(0, 0, 1, 1);
  addLabel(2, 2);
  EXPECT_FALSE(deleteSelection(ed.doc, ed.history));
  EXPECT_EQ(ed.doc.lineCount(), 1);
  EXPECT_EQ(ed.doc.labelCount(), 1);

  ed.doc.setLabelSelected(0, true);  // a selected label alone is enough
  EXPECT_TRUE(deleteSelection(ed.doc, ed.history));
  EXPECT_EQ(ed.doc.lineCount(), 1);
  EXPECT_EQ(ed.doc.labelCount(), 0);
}

}  // namespace
}  // namespace cartovane::testing
