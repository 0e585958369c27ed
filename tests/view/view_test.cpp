/*
 * Checks how a View turns map positions into drawing positions and back again. Projection
 * multiplies x and y by the scale and then adds the offsets; the way back subtracts the offsets
 * and divides by the scale. The tests set those values on a fresh View, project vertices given
 * directly or parsed from text rows, and compare them with hand-worked numbers or, in one seeded
 * sweep, within a rounding tolerance. Some also copy the document first, to show that view state
 * never leaks into the records.
 */
#include "render/view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "interaction/tool.h"

namespace cartovane {
namespace {

// The coordinates mix signs, fractions and a large value, yet each is exact in a float, so the
// tests can compare with EXPECT_EQ. ASSERT cannot be used here because the function returns a
// value.
MapDocument sampleDocument() {
  MapDocument doc;
  EXPECT_TRUE(doc.addLineFromText("100,200,5,-100,-200,6,0,0,0").ok());
  EXPECT_TRUE(doc.addLineFromText("0.5,-3.25,0,1e4,-7,0,0,0,0").ok());
  EXPECT_TRUE(doc.addLabelFromText("-40,60,1,0,0,0,1,a").ok());
  return doc;
}

// The map coordinates of every record, to show that nothing the view does touches them.
void expectSameRecords(const MapDocument& now, const MapDocument& before) {
  // Equal counts are required before the loops index both documents. A failed ASSERT leaves only
  // this helper; the calling test carries on.
  ASSERT_EQ(now.lineCount(), before.lineCount());
  ASSERT_EQ(now.labelCount(), before.labelCount());
  for (int i = 0; i < now.lineCount(); ++i) {
    // The loop variable is a pointer to member, so one set of checks covers both ends of the line.
    for (auto end : {&MapLine::start, &MapLine::end}) {
      EXPECT_EQ((now.line(i).*end).x, (before.line(i).*end).x) << "line " << i;
      EXPECT_EQ((now.line(i).*end).y, (before.line(i).*end).y) << "line " << i;
      EXPECT_EQ((now.line(i).*end).z, (before.line(i).*end).z) << "line " << i;
    }
  }
  for (int i = 0; i < now.labelCount(); ++i) {
    EXPECT_EQ(now.label(i).position.x, before.label(i).position.x) << "label " << i;
    EXPECT_EQ(now.label(i).position.y, before.label(i).position.y) << "label " << i;
    EXPECT_EQ(now.label(i).position.z, before.label(i).position.z) << "label " << i;
  }
  EXPECT_EQ(now.revision(), before.revision());
}

TEST(ViewProjection, AtTheStartScaleMapPointsLandOnTheirOwnCoordinates) {
  View view;
  const MapDocument doc = sampleDocument();
  const SurfacePoint near = view.toSurface(doc.line(0).start);
  EXPECT_EQ(near.x, 100);
  EXPECT_EQ(near.y, 200);
  // The end is (-100,-200). Points outside the surface keep their negative positions and are not
  // clamped to its edge.
  const SurfacePoint far = view.toSurface(doc.line(0).end);
  EXPECT_LT(far.x, 0) << "left of the surface";
  EXPECT_LT(far.y, 0) << "above the surface";
}

TEST(ViewProjection, PanningMovesTheDrawingPositionAndNoRecord) {
  View view;
  MapDocument doc = sampleDocument();
  const MapDocument before = doc;
  // Pans add up: 500 + 1 = 501 and -250 + 2 = -248. Measured against this unpanned copy, the label
  // at (-40,60) moves to (461,-188).
  const View unpanned = view;
  view.adjustOffset(500, -250);
  view.adjustOffset(1, 2);
  EXPECT_EQ(view.offsetX, 501);
  EXPECT_EQ(view.offsetY, -248);
  expectSameRecords(doc, before);
  const MapVertex vertices[] = {doc.line(0).start, doc.line(1).end, doc.label(0).position};
  for (const MapVertex& v : vertices) {
    const SurfacePoint was = unpanned.toSurface(v);
    const SurfacePoint drawn = view.toSurface(v);
    EXPECT_EQ(drawn.x, was.x + 501);
    EXPECT_EQ(drawn.y, was.y - 248);
  }
}

// The scale multiplies every map position, records added after the change included;
// the offsets stay as they were.
TEST(ViewProjection, TheScaleMultipliesTheMapPositionsAndLeavesTheOffsets) {
  View view;
  MapDocument doc = sampleDocument();
  view.adjustOffset(30, 40);
  // Changing the scale after a pan must not scale the pan. If it did, the label's x would be 60 -
  // 80 = -20 instead of 30 - 80 = -50.
  view.currentScale = 2;
  const MapDocument before = doc;
  for (int i = 0; i < doc.lineCount(); ++i) {
    for (const MapVertex& v : {doc.line(i).start, doc.line(i).end}) {
      const SurfacePoint p = view.toSurface(v);
      EXPECT_EQ(p.x, 30 + 2 * v.x) << "line " << i;
      EXPECT_EQ(p.y, 40 + 2 * v.y) << "line " << i;
    }
  }
  const SurfacePoint label = view.toSurface(doc.label(0).position);
  EXPECT_EQ(label.x, 30 - 80);
  EXPECT_EQ(label.y, 40 + 120);
  EXPECT_EQ(view.offsetX, 30);
  EXPECT_EQ(view.offsetY, 40);
  expectSameRecords(doc, before);
  // Added only after the comparison with the copy, since a new row changes the line count.
  ASSERT_TRUE(doc.addLineFromText("7,-9,0,0,0,0,0,0,0").ok());
  const SurfacePoint added = view.toSurface(doc.lines().back().start);
  EXPECT_EQ(added.x, 30 + 14);
  EXPECT_EQ(added.y, 40 - 18);
}

TEST(ViewProjection, TheDrawingPositionUsesOnlyXAndY) {
  View view;
  view.currentScale = 0.5f;
  view.adjustOffset(1000, 1000);
  // With x 10 and y -20 the result stays 0.5 * 10 + 1000 = 1005 and 0.5 * -20 + 1000 = 990, even
  // for a z large enough to swamp both.
  for (float z : {99.0f, 0.0f, -1e9f}) {
    const SurfacePoint p = view.toSurface(MapVertex{10, -20, z});
    EXPECT_EQ(p.x, 1005) << "z " << z;
    EXPECT_EQ(p.y, 990) << "z " << z;
  }
}

// Over scales, offsets and points of every size the view meets: the map point under a
// point's drawing position is the point itself, within float precision.
TEST(ViewProjection, ScreenToWorldUndoesTheProjection) {
  // The fixed seed makes a failure repeatable. Scales start at 0.5, which keeps the division in
  // screenToWorld well away from zero.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> scale(0.5f, 100.f), offset(-1e6f, 1e6f), map(-20000.f, 20000.f);
  for (int i = 0; i < 10000; ++i) {
    View view;
    view.currentScale = scale(rng);
    view.adjustOffset(offset(rng), offset(rng));
    const MapVertex v{map(rng), map(rng), map(rng)};
    const SurfacePoint drawn = view.toSurface(v);
    const MapVertex back = view.screenToWorld(drawn);
    // Each step rounds once; the error scales with the largest magnitude involved.
    const float tolerance = 4 * std::numeric_limits<float>::epsilon() *
                            (std::fabs(view.offsetX) + std::fabs(view.offsetY) +
                             std::fabs(v.x * view.currentScale) + std::fabs(v.y * view.currentScale)) /
                            view.currentScale;
    // Rounding happens at surface size and is then divided by the scale, so small scales allow
    // more error: with both offsets at 1e6, a point near the origin and scale 0.5, the tolerance
    // is about 1.9 map units.
    EXPECT_NEAR(back.x, v.x, tolerance);
    EXPECT_NEAR(back.y, v.y, tolerance);
    // A surface point carries no z, so the way back gives 0 whatever z went in.
    EXPECT_EQ(back.z, 0);
  }
}

TEST(ViewProjection, ScreenToWorldOfKnownPoints) {
  View view;
  view.currentScale = 4;
  view.adjustOffset(100, -60);
  // (140 - 100) / 4 = 10 and (20 + 60) / 4 = 20. The offset itself, passed below as two numbers,
  // is where the map origin is drawn.
  const MapVertex p = view.screenToWorld(SurfacePoint{140, 20});
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
  const MapVertex origin = view.screenToWorld(100, -60);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
}

// The window starts at scale 1 with the map origin in the corner and no key held, and
// the Z level, whatever it is set to, moves no drawing position.
TEST(ViewState, StartsPlainAndTheZLevelMovesNothing) {
  View view;
  EXPECT_EQ(view.currentScale, 1.0f);
  EXPECT_EQ(view.offsetX, 0);
  EXPECT_EQ(view.offsetY, 0);
  EXPECT_EQ(view.currentZ, 0);
  const PointerState pointer;
  EXPECT_FALSE(pointer.zDown);
  EXPECT_FALSE(pointer.shiftDown);
  EXPECT_FALSE(pointer.ctrlDown);

  const MapDocument doc = sampleDocument();
  const SurfacePoint before = view.toSurface(doc.line(0).start);
  for (float z : {-35.5f, 1e9f}) {
    view.currentZ = z;
    const SurfacePoint now = view.toSurface(doc.line(0).start);
    EXPECT_EQ(now.x, before.x) << "z " << z;
    EXPECT_EQ(now.y, before.y) << "z " << z;
  }
  EXPECT_EQ(view.currentScale, 1.0f);
}

// Records hold map units only; the view places them when a frame is drawn: each of x and
// y times the scale, then the offset added.
TEST(ViewProjection, RecordsLandAtTheViewsScaleAndOffset) {
  MapDocument doc;
  ASSERT_TRUE(doc.addLineFromText("10,-4,7,1,2,3,0,0,0").ok());
  ASSERT_TRUE(doc.addLabelFromText("-8,6,1,0,0,0,1,a").ok());
  // Each view is filled by position: scale, x offset, y offset, then a value that moves no point,
  // so these rows depend on View's member order. In the last row the start is 0.5 * 10 - 3 = 2 and
  // 0.5 * -4 + 7 = 5.
  const struct {
    View view;
    SurfacePoint start, end, label;
  } cases[] = {
      {{2.5f, 0, 0, 0}, {25, -10}, {2.5f, 5}, {-20, 15}},
      {{2.5f, 100, -40, 0}, {125, -50}, {102.5f, -35}, {80, -25}},
      {{0.5f, -3, 7, 99}, {2, 5}, {-2.5f, 8}, {-7, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.view.currentScale << " offset " << c.view.offsetX
                                      << ", " << c.view.offsetY);
    EXPECT_EQ(c.view.toSurface(doc.line(0).start), c.start);
    EXPECT_EQ(c.view.toSurface(doc.line(0).end), c.end);
    EXPECT_EQ(c.view.toSurface(doc.label(0).position), c.label);
  }
  EXPECT_EQ(doc.line(0).start.z, 7) << "z is never projected";
  EXPECT_EQ(doc.line(0).start.x, 10) << "the record keeps its map units";
}

}  // namespace
}  // namespace cartovane
