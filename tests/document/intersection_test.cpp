#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/intersection.h"
#include "document/intersection_cases.h"

namespace cartovane {
namespace {

using testing::at;
using testing::kPlotCases;
using testing::line;
using testing::PlotCase;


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
    EXPECT_FALSE(crossingExtensions(line(c.a1, c.a2), line(c.b1, c.b2)).has_value());
  }
}

}  // namespace
}  // namespace cartovane
