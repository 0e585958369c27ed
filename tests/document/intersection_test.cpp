#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/intersection.h"
#include "editor/editor.h"
#include "editor/tool_commands.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;

MapVertex at(float x, float y, float z = 0) { return {x, y, z}; }

struct CrossCase {
  const char* name;
  MapVertex a1, a2, b1, b2;
  bool crosses;
  float x, y;          // the crossing, when there is one
  float a1x, b1x;      // the first end points' x as the call leaves them
};

const CrossCase kCrossCases[] = {
    {"diagonals", at(0, 0), at(10, 10), at(0, 10), at(10, 0), true, 5, 5, 0, 0},
    {"second line vertical", at(0, 0), at(10, 0), at(20, -5), at(20, 5), true, 20.5f, 0, 0, 21},
    // mA = -10 through (4, 0): crosses y = 5 at x = 3.5.
    {"first line vertical", at(3, 0), at(3, 10), at(0, 5), at(10, 5), true, 3.5f, 5, 4, 0},
    {"crossing at -1, -1", at(-2, -2), at(0, 0), at(-2, 0), at(0, -2), true, -1, -1, -2, -2},
    // Every step rounded to float; in double the point would be (-2145.0071, 2495.9141).
    {"single precision", at(2391, -2128), at(2649, -2391), at(2728, -2378), at(-2644, 2995),
     true, -2145.027099609375f, 2495.9345703125f, 2391, 2728},
    {"parallel", at(0, 0), at(10, 5), at(0, 2), at(10, 7), false, 0, 0, 0, 0},
    {"the same line twice", at(0, 0), at(10, 5), at(0, 0), at(10, 5), false, 0, 0, 0, 0},
    // Both nudged by one unit, so both slopes are -10.
    {"both vertical", at(0, 0), at(0, 10), at(5, 0), at(5, 10), false, 0, 0, 1, 6},
    // The nudge is lost at this magnitude: the slope would be infinite.
    {"vertical beyond float steps", at(0, 0), at(10, 0), at(3e8f, 0), at(3e8f, 10), false, 0, 0,
     0, 3e8f},
};

TEST(IntersectLines, CrossingsInSinglePrecision) {
  for (const CrossCase& c : kCrossCases) {
    SCOPED_TRACE(c.name);
    MapVertex a1 = c.a1, b1 = c.b1;
    const MapVertex p = intersectLines(a1, c.a2, b1, c.b2);
    MapVertex a1Again = c.a1, b1Again = c.b1;
    const std::optional<MapVertex> found = findIntersection(a1Again, c.a2, b1Again, c.b2);

    EXPECT_EQ(a1.x, c.a1x);
    EXPECT_EQ(b1.x, c.b1x);
    EXPECT_EQ(a1.y, c.a1.y);
    EXPECT_EQ(b1.y, c.b1.y);
    ASSERT_EQ(found.has_value(), c.crosses);
    if (c.crosses) {
      EXPECT_EQ(p.x, c.x);
      EXPECT_EQ(p.y, c.y);
      EXPECT_EQ(found->x, c.x);
      EXPECT_EQ(found->y, c.y);
    } else {
      EXPECT_EQ(p.x, noIntersection.x);
      EXPECT_EQ(p.y, noIntersection.y);
    }
    EXPECT_EQ(p.z, 0);
  }
}

MapLine line(MapVertex s, MapVertex e, std::int16_t layer = 0) {
  MapLine l;
  l.start = s;
  l.end = e;
  l.layer = layer;
  l.setColour({200, 100, 50});
  return l;
}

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
    EditorFixture f;
    std::int16_t layer = 0;
    for (bool s : c.selected) {
      place(f.ed.doc, {{line(at(0, 0), at(layer + 1.0f, 7), layer), s}});
      layer = static_cast<std::int16_t>(layer + 1);
    }
    const std::vector<MapLine> before = f.ed.doc.lines();

    plotIntersection(f.ed);

    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0],
              std::string("This function only works when you have exactly two lines selected, not ") +
                  c.count);
    EXPECT_EQ(f.ed.doc.lineCount(), static_cast<int>(before.size()));
  }
}

TEST(PlotIntersection, ParallelLinesAreReportedAndAddNothing) {
  EditorFixture f;
  place(f.ed.doc, {{line(at(0, 0), at(10, 5)), true}, {line(at(0, 2), at(10, 7)), true}});
  plotIntersection(f.ed);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_EQ(f.dialogs.messages[0], "Failed to find an intersection for these lines");
  EXPECT_EQ(f.ed.doc.lineCount(), 2);
}

struct Extension {
  float x1, y1, x2, y2;
};

struct PlotCase {
  const char* name;
  MapLine a, b;
  Extension fromA, fromB;
};

const PlotCase kPlotCases[] = {
    // Equal distances: both extensions start at the end point.
    {"diagonals", line(at(0, 0, 5), at(10, 10, 5)), line(at(0, 10, 9), at(10, 0, 9)),
     {10, 10, 5, 5}, {10, 0, 5, 5}},
    {"vertical, tie", line(at(0, 0), at(10, 0)), line(at(20, -5), at(20, 5)),
     {10, 0, 20.5f, 0}, {20, 5, 20.5f, 0}},
    // The moved first end point is the nearer one and starts the extension.
    {"vertical, moved start", line(at(0, 0), at(10, 0)), line(at(20, -1), at(20, -5)),
     {10, 0, 21.25f, 0}, {21, -1, 21.25f, 0}},
    // Start points nearer; the crossing (1/3, 2/3) is stored as its seven-digit text.
    {"thirds", line(at(0, 0), at(1, 2)), line(at(0, 1), at(1, 0)),
     {0, 0, 0.3333333f, 0.6666667f}, {0, 1, 0.3333333f, 0.6666667f}},
    // A real crossing at (-1, -1) is extended like any other.
    {"crossing at -1, -1", line(at(-2, -2), at(0, 0)), line(at(-2, 0), at(0, -2)),
     {0, 0, -1, -1}, {0, -2, -1, -1}},
};

TEST(PlotIntersection, ExtendsBothLinesToTheCrossing) {
  for (const PlotCase& c : kPlotCases) {
    SCOPED_TRACE(c.name);
    EditorFixture f;
    f.ed.view.currentZ = 30;
    f.ed.palette.activeColor = {12, 34, 56};
    f.ed.doc.setActiveLayer(2);
    MapLine unselected = line(at(100, 100), at(200, 300), 1);
    MapLine b = c.b;
    b.layer = 3;  // selected lines count on any layer
    place(f.ed.doc, {{unselected, false}, {c.a, true}, {b, true}});

    plotIntersection(f.ed);

    EXPECT_TRUE(f.dialogs.messages.empty());
    ASSERT_EQ(f.ed.doc.lineCount(), 5);
    const std::vector<MapLine>& lines = f.ed.doc.lines();
    for (int i = 0; i < 3; ++i) {
      const MapLine& kept = i == 0 ? unselected : i == 1 ? c.a : c.b;
      EXPECT_EQ(lines[i].start.x, kept.start.x);
      EXPECT_EQ(lines[i].end.y, kept.end.y);
      EXPECT_EQ(f.ed.doc.lineSelected(i), i != 0) << "line " << i;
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
      EXPECT_EQ(added.start.z, 30);
      EXPECT_EQ(added.end.z, 30);
      EXPECT_EQ(added.colour(), (Rgb{12, 34, 56}));
      EXPECT_EQ(added.layer, 2);
      EXPECT_FALSE(f.ed.doc.lineSelected(3 + i));
    }
  }
}

// The arithmetic under the command: the ends the extensions start from are those the
// plotted lines start from, and the crossing is the one findIntersection gives for the
// same ends, before it is stored as number text.
TEST(CrossingExtensions, StartAtTheNearerEndsAndMeetAtTheCrossing) {
  for (const PlotCase& c : kPlotCases) {
    SCOPED_TRACE(c.name);
    const std::optional<CrossingExtensions> ext = crossingExtensions(c.a, c.b);
    ASSERT_TRUE(ext.has_value());
    EXPECT_EQ(ext->fromA.x, c.fromA.x1);
    EXPECT_EQ(ext->fromA.y, c.fromA.y1);
    EXPECT_EQ(ext->fromB.x, c.fromB.x1);
    EXPECT_EQ(ext->fromB.y, c.fromB.y1);
    MapVertex a1 = c.a.start, b1 = c.b.start;
    const std::optional<MapVertex> p = findIntersection(a1, c.a.end, b1, c.b.end);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(ext->crossing.x, p->x);
    EXPECT_EQ(ext->crossing.y, p->y);
  }
}

TEST(CrossingExtensions, NoneForLinesThatNeverMeet) {
  for (const CrossCase& c : kCrossCases) {
    if (c.crosses) continue;
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(crossingExtensions(line(c.a1, c.a2, true), line(c.b1, c.b2, true)).has_value());
  }
}

}  // namespace
}  // namespace cartovane
