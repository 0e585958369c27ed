/*
 * Checks the command that extends the two selected lines of a map to the point where they cross.
 * Each test places lines in a fresh set of editor parts without a history step, runs the command,
 * then reads back the messages shown and the lines the document holds. A refusal must give one
 * message and leave the line count alone. A success must give no message and append one extension
 * per selected line after the lines already there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/intersection_cases.h"
#include "editor/editor.h"
#include "editor/tool_commands.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::at;
using testing::PartsFixture;
using testing::Extension;
using testing::kPlotCases;
using testing::line;
using testing::PlotCase;

struct Placed {
  MapLine line;
  bool selected = false;
};

// Records as a file would have brought them, without a step of the history.
void place(MapDocument& doc, std::initializer_list<Placed> lines) {
  UnobservedChanges fixture(doc);
  for (const Placed& l : lines) {
    doc.addLine(l.line);
    doc.setLineSelected(doc.lines().size() - 1, l.selected);
  }
}

TEST(PlotIntersection, NeedsExactlyTwoSelectedLines) {
  const struct {
    std::vector<bool> selected;
    const char* count;
  } cases[] = {{{}, "0"}, {{false, false}, "0"}, {{true, false}, "1"}, {{true, true, true}, "3"}};
  for (const auto& c : cases) {
    PartsFixture f;
    std::int16_t layer = 0;
    for (bool s : c.selected) {
      // Each line goes on the next layer, 0, 1 and 2 in the last case, so its count of 3 is taken
      // over all layers.
      place(f.zone.doc, {{line(at(0, 0), at(layer + 1.0f, 7), layer), s}});
      layer = static_cast<std::int16_t>(layer + 1);
    }
    const std::vector<MapLine> before = f.zone.doc.lines();

    plotSelectedIntersection(f.zone, f.viewport, f.bench, f.services);

    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0],
              std::string("This function only works when you have exactly two lines selected, not ") +
                  c.count);
    EXPECT_EQ(f.zone.doc.lineCount(), static_cast<int>(before.size()));
  }
}

TEST(PlotIntersection, ParallelLinesAreReportedAndAddNothing) {
  PartsFixture f;
  // Both rise 5 over 10, the second 2 higher throughout, so they never meet.
  place(f.zone.doc, {{line(at(0, 0), at(10, 5)), true}, {line(at(0, 2), at(10, 7)), true}});
  plotSelectedIntersection(f.zone, f.viewport, f.bench, f.services);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_EQ(f.dialogs.messages[0], "Failed to find an intersection for these lines");
  EXPECT_EQ(f.zone.doc.lineCount(), 2);
}

TEST(PlotIntersection, ExtendsBothLinesToTheCrossing) {
  for (const PlotCase& c : kPlotCases) {
    SCOPED_TRACE(c.name);
    PartsFixture f;
    f.viewport.view.currentZ = 30;
    f.bench.palette.activeColor = {12, 34, 56};
    f.zone.doc.setActiveLayer(2);
    MapLine unselected = line(at(100, 100), at(200, 300), 1);
    MapLine b = c.b;
    b.layer = 3;  // selected lines count on any layer
    place(f.zone.doc, {{unselected, false}, {c.a, true}, {b, true}});

    plotSelectedIntersection(f.zone, f.viewport, f.bench, f.services);

    EXPECT_TRUE(f.dialogs.messages.empty());
    // Three lines placed plus one extension for each selected line. Stopping here keeps the
    // indexes below within the list.
    ASSERT_EQ(f.zone.doc.lineCount(), 5);
    const std::vector<MapLine>& lines = f.zone.doc.lines();
    for (int i = 0; i < 3; ++i) {
      // b differs from c.b in its layer alone, so c.b serves for the points and colour compared
      // here.
      const MapLine& kept = i == 0 ? unselected : i == 1 ? c.a : c.b;
      EXPECT_EQ(lines[i].start.x, kept.start.x);
      EXPECT_EQ(lines[i].end.y, kept.end.y);
      EXPECT_EQ(f.zone.doc.lineSelected(i), i != 0) << "line " << i;
      EXPECT_EQ(lines[i].colour(), kept.colour());
    }
    const Extension want[] = {c.fromA, c.fromB};
    for (int i = 0; i < 2; ++i) {
      const MapLine& added = lines[3 + i];
      SCOPED_TRACE(i == 0 ? "extension of A" : "extension of B");
      EXPECT_EQ(added.start.x, want[i].x1);
      EXPECT_EQ(added.start.y, want[i].y1);
      EXPECT_EQ(added.end.x, want[i].x2);
      EXPECT_EQ(added.end.y, want[i].y2);
      // Height, colour and layer come from the view, the palette and active layer 2, not from the
      // extended lines: B sits on layer 3.
      EXPECT_EQ(added.start.z, 30);
      EXPECT_EQ(added.end.z, 30);
      EXPECT_EQ(added.colour(), (Rgb{12, 34, 56}));
      EXPECT_EQ(added.layer, 2);
      EXPECT_FALSE(f.zone.doc.lineSelected(3 + i));
    }
  }
}

}  // namespace
}  // namespace cartovane
