/*
 * Checks how the scale, the strip's marker and the caption follow one another, and when they part.
 * setCurrentScale writes all three, resetView changes the scale and caption but leaves the marker,
 * and reapplyStripZoom turns the marker's position back into a scale. That makes the order of
 * calls matter: a scale set without the marker is lost at the next reapply. PartsFixture serves
 * the tests that call these functions directly, EditorFixture those that go through the input
 * handlers. Expected positions come from one rule: surface = map coordinate * scale + offset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "editor/editor.h"
#include "editor/navigation_commands.h"
#include "interaction/input.h"
#include "interaction/zoom.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::PartsFixture;

constexpr float kLeft = ScaleReadout::kScaleStripLeft;
constexpr float kWidth = ScaleReadout::kScaleStripWidth;
constexpr float kInf = std::numeric_limits<float>::infinity();

MapLine lineFrom(float x1, float y1, float x2, float y2) {
  MapLine l;
  l.start = {x1, y1, 0};
  l.end = {x2, y2, 0};
  return l;
}

MapLabel labelAt(float x, float y) {
  MapLabel p;
  p.position = {x, y, 0};
  p.text = "here";
  return p;
}

// A few records on more than one layer, placed as a file would hold them.
void addContent(Zone& zone) {
  MapLine onLayer2 = lineFrom(12.5f, -7, 0, 0);
  onLayer2.layer = 2;
  UnobservedChanges fixture(zone.doc);
  zone.doc.addLine(lineFrom(100, 200, -300, 50));
  zone.doc.addLine(onLayer2);
  zone.doc.addLabel(labelAt(-40, 80));
}

// Works out the marker independently of the tested code: scale 0.5 is the left end, 100 the right
// end, and 50.25 the middle. Scales outside the strip's range stand at the nearer end.
float expectedMarker(float scale) {
  float p = kWidth * (scale - 0.5f) / 99.5f;
  if (p < 0) p = 0;
  if (p > kWidth) p = kWidth;
  return kLeft + p;
}

// The stored scale keeps its full float value and only the caption is rounded, so 1.0000049 is
// stored as it is but shown as 1.
struct ScaleCase {
  float requested;
  float stored;
  const char* caption;
};

const ScaleCase kScaleCases[] = {
    {0, 0.5f, "Scale: 0.5"},        {-3, 0.5f, "Scale: 0.5"},
    {0.49f, 0.5f, "Scale: 0.5"},    {0.5f, 0.5f, "Scale: 0.5"},
    {1, 1, "Scale: 1"},             {2, 2, "Scale: 2"},
    {12.5f, 12.5f, "Scale: 12.5"},  {37.25f, 37.25f, "Scale: 37.25"},
    {100, 100, "Scale: 100"},       {100.01f, 100, "Scale: 100"},
    {1000, 100, "Scale: 100"},      {kInf, 100, "Scale: 100"},
    {-kInf, 0.5f, "Scale: 0.5"},
    // Rounded to five decimals, halves (exact in binary) to the even neighbour.
    {1.015625f, 1.015625f, "Scale: 1.01562"},
    {1.046875f, 1.046875f, "Scale: 1.04688"},
    {2.123456f, 2.123456f, "Scale: 2.12346"},
    {3.80290f, 3.80290f, "Scale: 3.8029"},
    {1.0000049f, 1.0000049f, "Scale: 1"},
    {1.0000051f, 1.0000051f, "Scale: 1.00001"},
    {99.99999f, 99.99999f, "Scale: 99.99999"},
};

TEST(SetCurrentScale, KeepsTheLimitsMovesTheMarkerAndWritesTheReadout) {
  for (const ScaleCase& c : kScaleCases) {
    SCOPED_TRACE(c.requested);
    PartsFixture f;
    setCurrentScale(f.navigation(), c.requested);
    EXPECT_EQ(f.viewport.view.currentScale, c.stored);
    EXPECT_EQ(f.controls.scaleCaption, c.caption);
    EXPECT_NEAR(f.controls.scaleMarkerX, expectedMarker(c.stored), 1e-3);
  }
}

// Every record is drawn at the new scale from the unchanged offset; nothing is stored per
// record, so records added afterwards follow the scale as well.
TEST(SetCurrentScale, EveryRecordIsDrawnAtTheScaleAndTheOffsetStays) {
  PartsFixture f;
  addContent(f.zone);
  f.viewport.view.offsetX = 250;
  f.viewport.view.offsetY = -75;
  setCurrentScale(f.navigation(), 2);

  const View& view = f.viewport.view;
  EXPECT_EQ(view.toSurface(f.zone.doc.line(0).start), (SurfacePoint{250 + 200, -75 + 400}));
  EXPECT_EQ(view.toSurface(f.zone.doc.line(0).end).x, 250 - 600);
  EXPECT_EQ(view.toSurface(f.zone.doc.line(1).start).x, 250 + 25);
  EXPECT_EQ(view.toSurface(f.zone.doc.label(0).position).y, -75 + 160);
  EXPECT_EQ(view.offsetX, 250);
  EXPECT_EQ(view.offsetY, -75);
  EXPECT_NEAR(f.controls.scaleMarkerX, kLeft + kWidth * 1.5f / 99.5f, 1e-3);
  // The fifth field, 4, is the end's y. The record is added after the scale was set and must still
  // come out at -75 + 8.
  ASSERT_TRUE(f.zone.doc.addLineFromText("1,2,0,3,4,0,0,0,0"));
  EXPECT_EQ(view.toSurface(f.zone.doc.lines().back().end).y, -75 + 8);
}

TEST(SetCurrentScale, RefusesNaN) {
  PartsFixture f;
  addContent(f.zone);
  setCurrentScale(f.navigation(), 4);
  const Controls before = f.controls;
  // Each ordered comparison with NaN is false, so limit checks alone would not catch it as they
  // catch the infinities. The call must leave scale, marker and caption as they were.
  setCurrentScale(f.navigation(), std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(f.viewport.view.currentScale, 4);
  EXPECT_EQ(f.controls.scaleCaption, before.scaleCaption);
  EXPECT_EQ(f.controls.scaleMarkerX, before.scaleMarkerX);
  EXPECT_EQ(f.viewport.view.toSurface(f.zone.doc.line(0).start).x, 400);
}

struct StripCase {
  float x;
  float scale;
  const char* caption;
};

TEST(ZoomStrip, MapsTheStripOntoTheScaleRange) {
  // x counts from the strip's left end, and a position beyond either end acts as that end. The 120
  // row is 0.5 + 99.5 * 120 / 3615, about 3.8029, worked out in double and then narrowed, because
  // the scale is compared exactly.
  const StripCase cases[] = {
      {0, 0.5f, "Scale: 0.5"},
      {-500, 0.5f, "Scale: 0.5"},
      {kWidth, 100, "Scale: 100"},
      {kWidth + 900, 100, "Scale: 100"},
      {kWidth / 2, 50.25f, "Scale: 50.25"},
      {120, float(0.5 + 99.5 * 120.0 / 3615.0), "Scale: 3.8029"},
  };
  for (const StripCase& c : cases) {
    SCOPED_TRACE(c.x);
    EditorFixture f;
    zoomStripMoved(f.ed, MouseButton::left, c.x);
    EXPECT_EQ(f.ed.view.currentScale, c.scale);
    EXPECT_EQ(f.ed.controls.scaleCaption, c.caption);
  }
}

TEST(ZoomStrip, ActsOnlyWithTheLeftButtonAlone) {
  for (MouseButton button :
       {MouseButton::none, MouseButton::right, MouseButton::middle, MouseButton::several}) {
    SCOPED_TRACE(static_cast<int>(button));
    EditorFixture f;
    // The right end would set the scale to 100, so a press that was wrongly accepted could not go
    // unnoticed.
    zoomStripMoved(f.ed, button, kWidth);
    EXPECT_EQ(f.ed.view.currentScale, 1);
    EXPECT_EQ(f.ed.view.offsetX, 0);
  }
}

TEST(ZoomStrip, KeepsTheMapPointUnderTheZoomCentreInPlace) {
  struct Case {
    SurfacePoint centre;
    float offsetX, offsetY, startScale, x;
  };
  const Case cases[] = {
      {{7500, 5250}, 0, 0, 1, 1800},
      {{7500, 5250}, 0, 0, 1, 0},
      {{0, 0}, 300, -200, 3, 2500},
      {{14000, 600}, -4000, 8000, 45, 200},
      {{3000, 9000}, 1234.5f, 987.25f, 100, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EditorFixture f;
    addContent(f.ed);
    setCurrentScale(navigation(f.ed, f.ed, f.ed, f.ed.controls, f.ed.dialogs), c.startScale);
    f.ed.view.offsetX = c.offsetX;
    f.ed.view.offsetY = c.offsetY;
    f.ed.pointer.zoomCentre = c.centre;
    // Read before the move, while the old scale and offset still hold. In the second row the point
    // is (7500, 5250); x = 0 sets the scale to 0.5, so the offset must become (3750, 2625) to keep
    // it in place.
    const MapVertex under = f.ed.view.screenToWorld(c.centre);

    zoomStripMoved(f.ed, MouseButton::left, c.x);

    const SurfacePoint now = f.ed.view.toSurface(under);
    EXPECT_NEAR(now.x, c.centre.x, 0.05f);
    EXPECT_NEAR(now.y, c.centre.y, 0.05f);
  }
}

TEST(ReapplyStripZoom, KeepsAScaleTheMarkerShowsExactly) {
  // Every scale the wheel and the fit can reach, plus some odd ones: the marker is a float
  // position, and reading it back must not move the scale by a rounding step.
  for (int k = 0; k <= 9950; ++k) {
    const float scale = 0.5f + 0.01f * float(k);
    PartsFixture f(false);
    setCurrentScale(f.navigation(), scale);
    const float stored = f.viewport.view.currentScale;
    // Set after the scale, so that it acts as a tell-tale: if reapplying zoomed by even a rounding
    // step, the offset would be recomputed and would in general no longer be exactly 10.
    f.viewport.view.offsetX = 10;
    reapplyStripZoom(f.navigation());
    ASSERT_EQ(f.viewport.view.currentScale, stored) << "scale " << scale;
    ASSERT_EQ(f.viewport.view.offsetX, 10) << "scale " << scale;
  }
}

TEST(ReapplyStripZoom, RestoresTheMarkersScaleAfterAChangeThatLeftTheMarker) {
  PartsFixture f;
  setCurrentScale(f.navigation(), 12.5f);
  // Returns the scale to 1 while the marker still stands for 12.5, which is what the reapply picks
  // up. The position is a float, hence the small tolerance.
  resetView(f.navigation());
  ASSERT_EQ(f.viewport.view.currentScale, 1);
  reapplyStripZoom(f.navigation());
  EXPECT_NEAR(f.viewport.view.currentScale, 12.5f, 1e-5);
  EXPECT_EQ(f.controls.scaleCaption, "Scale: 12.5");

  // A scale above the strip's range (the keyboard zoom's) leaves the marker at the end,
  // which stands for 100.
  f.viewport.view.currentScale = 150;
  // Puts the marker at the right end. The 150 is then written straight into the view, which moves
  // no marker.
  setCurrentScale(f.navigation(), 100);
  f.viewport.view.currentScale = 150;
  reapplyStripZoom(f.navigation());
  EXPECT_EQ(f.viewport.view.currentScale, 100);
}

// Below the strip the marker stands at its left end. A scale the wheel or a fit put there
// stays when a layer is loaded; one the keys set, without moving the marker, gives way to
// the strip's lowest, as a key zoom on the strip gives way to the marker's scale.
TEST(ReapplyStripZoom, BelowTheStripKeepsTheWheelsScaleButNotTheKeys) {
  EditorFixture f;
  setCurrentScale(navigation(f.ed, f.ed, f.ed, f.ed.controls, f.ed.dialogs), 0.5f);
  wheelTurned(f.ed, -120);
  ASSERT_EQ(f.ed.view.currentScale, 0.25f);
  EXPECT_EQ(f.ed.controls.scaleMarkerX, kLeft);
  const View wheeled = f.ed.view;
  reapplyStripZoom(navigation(f.ed, f.ed, f.ed, f.ed.controls, f.ed.dialogs));
  // The whole view is compared, so the offset must not move either.
  EXPECT_EQ(f.ed.view, wheeled);

  // Adds 0.125 to the wheel's 0.25. The marker is at the left end before and after, so its
  // position alone cannot tell this scale from the wheel's; reapplyStripZoom has to keep one and
  // replace the other.
  zoomByKey(navigation(f.ed, f.ed, f.ed, f.ed.controls, f.ed.dialogs), 0.125f);
  ASSERT_EQ(f.ed.view.currentScale, 0.375f);
  reapplyStripZoom(navigation(f.ed, f.ed, f.ed, f.ed.controls, f.ed.dialogs));
  EXPECT_EQ(f.ed.view.currentScale, 0.5f);
}

TEST(StartUp, StripAppliedThenViewReset) {
  PartsFixture f;
  // The marker starts at 180 twips (scale 3.8029...), the reset then sets 1 without it.
  EXPECT_EQ(f.viewport.view.currentScale, 1);
  EXPECT_EQ(f.controls.scaleCaption, "Scale: 1");
  EXPECT_NEAR(f.controls.scaleMarkerX, 180, 1e-3);
  // Gives the same caption as x = 120 in the strip cases, which shows that start-up left the
  // marker in place when it reset the scale.
  reapplyStripZoom(f.navigation());
  EXPECT_EQ(f.controls.scaleCaption, "Scale: 3.8029");
}

TEST(ResetView, ScaleOneWithoutTheMarkerAndOffsetZero) {
  PartsFixture f;
  addContent(f.zone);
  setCurrentScale(f.navigation(), 20);
  f.viewport.view.offsetX = 77;
  f.viewport.view.offsetY = -5;
  // Taken at scale 20, so a reset that moved the marker to the place for 1 would fail the
  // comparison below.
  const float marker = f.controls.scaleMarkerX;
  resetView(f.navigation());
  EXPECT_EQ(f.viewport.view.currentScale, 1);
  EXPECT_EQ(f.viewport.view.offsetX, 0);
  EXPECT_EQ(f.viewport.view.offsetY, 0);
  EXPECT_EQ(f.controls.scaleCaption, "Scale: 1");
  EXPECT_EQ(f.controls.scaleMarkerX, marker);
  EXPECT_EQ(f.viewport.view.toSurface(f.zone.doc.line(0).end).x, -300);
  EXPECT_EQ(f.viewport.view.toSurface(f.zone.doc.label(0).position).y, 80);
}

TEST(FitButton, PressedWhileHeldAndFitsOnThePress) {
  EditorFixture f;
  {
    UnobservedChanges fixture(f.ed.doc);
    f.ed.doc.addLine(lineFrom(-10, -10, 10, 10));
  }
  fitButtonPressed(f.ed);
  EXPECT_TRUE(f.ed.controls.autoSizePressed);
  // The line spans only 20 units each way, and the fit ends at the upper limit. It is done on the
  // press; the release changes just the button's look.
  EXPECT_EQ(f.ed.view.currentScale, 100);
  EXPECT_EQ(f.dialogs.processEventsCalls, 1);
  fitButtonReleased(f.ed);
  EXPECT_FALSE(f.ed.controls.autoSizePressed);
  EXPECT_EQ(f.ed.view.currentScale, 100);
}

}  // namespace
}  // namespace cartovane
