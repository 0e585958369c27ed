#include "render/view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace cartovane {
namespace {

MapDocument sampleDocument() {
  MapDocument doc;
  EXPECT_TRUE(doc.addLineFromText("100,200,5,-100,-200,6,0,0,0").ok());
  EXPECT_TRUE(doc.addLineFromText("0.5,-3.25,0,1e4,-7,0,0,0,0").ok());
  EXPECT_TRUE(doc.addLabelFromText("-40,60,1,0,0,0,1,a").ok());
  return doc;
}

TEST(ViewProjection, AtTheStartScaleMapPointsLandOnTheirOwnCoordinates) {
  View view;
  MapDocument doc = sampleDocument();
  view.projectAll(doc);
  const MapVertex near = view.surfacePosition(doc.lines()[0].start);
  EXPECT_EQ(near.screenX, 100);
  EXPECT_EQ(near.screenY, 200);
  EXPECT_EQ(near.x, 0);
  EXPECT_EQ(near.y, 0);
  EXPECT_EQ(near.z, 0);
  const MapVertex far = view.surfacePosition(doc.lines()[0].end);
  EXPECT_LT(far.screenX, 0) << "left of the surface";
  EXPECT_LT(far.screenY, 0) << "above the surface";
}

TEST(ViewProjection, PanningMovesTheDrawingPositionAndNoRecord) {
  View view;
  MapDocument doc = sampleDocument();
  view.projectAll(doc);
  const MapDocument before = doc;
  view.adjustOffset(500, -250);
  view.adjustOffset(1, 2);
  EXPECT_EQ(view.offsetX, 501);
  EXPECT_EQ(view.offsetY, -248);
  const MapVertex* vertices[] = {&doc.lines()[0].start, &doc.lines()[1].end, &doc.labels()[0].position};
  const MapVertex* old[] = {&before.lines[0].start, &before.lines[1].end, &before.labels[0].position};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(vertices[i]->screenX, old[i]->screenX);
    EXPECT_EQ(vertices[i]->screenY, old[i]->screenY);
    const MapVertex drawn = view.surfacePosition(*vertices[i]);
    EXPECT_EQ(drawn.screenX, old[i]->screenX + 501);
    EXPECT_EQ(drawn.screenY, old[i]->screenY - 248);
  }
}

TEST(ViewProjection, ProjectAllFollowsTheScaleAndLeavesTheOffsets) {
  View view;
  MapDocument doc = sampleDocument();
  view.projectAll(doc);
  view.adjustOffset(30, 40);
  const MapDocument before = doc;
  view.currentScale = 2;
  view.projectAll(doc);
  for (int i = 0; i < doc.lineCount(); ++i) {
    EXPECT_EQ(doc.lines()[i].start.screenX, 2 * before.lines[i].start.screenX);
    EXPECT_EQ(doc.lines()[i].start.screenY, 2 * before.lines[i].start.screenY);
    EXPECT_EQ(doc.lines()[i].end.screenX, 2 * before.lines[i].end.screenX);
    EXPECT_EQ(doc.lines()[i].end.screenY, 2 * before.lines[i].end.screenY);
    EXPECT_EQ(doc.lines()[i].start.x, before.lines[i].start.x);
    EXPECT_EQ(doc.lines()[i].start.z, before.lines[i].start.z);
  }
  EXPECT_EQ(doc.labels()[0].position.screenX, -80);
  EXPECT_EQ(doc.labels()[0].position.screenY, 120);
  EXPECT_EQ(view.offsetX, 30);
  EXPECT_EQ(view.offsetY, 40);
  // Records added after the change are projected at the new scale too.
  ASSERT_TRUE(doc.addLineFromText("7,-9,0,0,0,0,0,0,0").ok());
  EXPECT_EQ(doc.lines().back().start.screenX, 14);
  EXPECT_EQ(doc.lines().back().start.screenY, -18);
}

TEST(ViewProjection, ProjectVertexUsesOnlyXAndY) {
  View view;
  view.currentScale = 0.5f;
  view.adjustOffset(1000, 1000);
  MapVertex v{10, -20, 99, 123, 456};
  view.projectVertex(v);
  EXPECT_EQ(v.screenX, 5);
  EXPECT_EQ(v.screenY, -10);
  EXPECT_EQ(v.x, 10);
  EXPECT_EQ(v.y, -20);
  EXPECT_EQ(v.z, 99);
}

// Over scales, offsets and points of every size the view meets: the map point under a
// point's drawing position is the point itself, within float precision.
TEST(ViewProjection, ScreenToWorldUndoesTheProjection) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> scale(0.5f, 100.f), offset(-1e6f, 1e6f), map(-20000.f, 20000.f);
  for (int i = 0; i < 10000; ++i) {
    View view;
    view.currentScale = scale(rng);
    view.adjustOffset(offset(rng), offset(rng));
    MapVertex v{map(rng), map(rng), map(rng), 0, 0};
    view.projectVertex(v);
    const MapVertex drawn = view.surfacePosition(v);
    const MapVertex back = view.screenToWorld(drawn.screenX, drawn.screenY);
    // Each step rounds once; the error scales with the largest magnitude involved.
    const float tolerance =
        4 * std::numeric_limits<float>::epsilon() *
        (std::fabs(view.offsetX) + std::fabs(view.offsetY) + std::fabs(v.screenX) + std::fabs(v.screenY)) /
        view.currentScale;
    EXPECT_NEAR(back.x, v.x, tolerance);
    EXPECT_NEAR(back.y, v.y, tolerance);
    EXPECT_EQ(back.z, 0);
    EXPECT_EQ(back.screenX, 0);
    EXPECT_EQ(back.screenY, 0);
  }
}

TEST(ViewProjection, ScreenToWorldOfKnownPoints) {
  View view;
  view.currentScale = 4;
  view.adjustOffset(100, -60);
  const MapVertex p = view.screenToWorld(SurfacePoint{140, 20});
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
  const MapVertex origin = view.screenToWorld(100, -60);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
}

TEST(ViewState, TheCurrentZAndTheKeysAreStoredAsGiven) {
  View view;
  MapDocument doc = sampleDocument();
  view.projectAll(doc);
  const MapDocument before = doc;
  view.setCurrentZ(-35.5f);
  EXPECT_EQ(view.getCurrentZ(), -35.5f);
  view.setCurrentZ(1e9f);
  EXPECT_EQ(view.getCurrentZ(), 1e9f);
  EXPECT_EQ(doc.lines()[0].start.screenX, before.lines[0].start.screenX);
  EXPECT_EQ(view.getCurrentScale(), 1.0f);
  EXPECT_FALSE(view.zKey());
  EXPECT_FALSE(view.theShiftKeyIsDown());
  view.zKeyDown = true;
  view.shiftKeyDown = true;
  EXPECT_TRUE(view.zKey());
  EXPECT_TRUE(view.theShiftKeyIsDown());
}

}  // namespace
}  // namespace cartovane
