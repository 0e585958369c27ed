/*
 * Turns the wheel with signed deltas and checks which part of the editor state moves: the scale by
 * default, the map level while the Z key is down. Each test sets up its own EditorFixture and
 * pointer state before calling wheelTurned, because the handler gets only the delta and takes
 * shift, Z and the mouse point from the editor. The results are read from the view, the readouts,
 * the recorded surface calls and the count of event passes. The wheelOn flag gates the handler,
 * which also clears it when a step has no finite result.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "editor/editor.h"
#include "editor/navigation_commands.h"
#include "interaction/wheel.h"
#include "interaction/zoom.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::SurfaceCall;

constexpr int kNotch = 120;

// The scale after the event is compared exactly, so a new row needs the float that the handler's
// own arithmetic gives, not a rounded approximation.
struct ZoomCase {
  bool shift;
  int delta;
  float startScale;
  float scale;  // after the event
};

const ZoomCase kZoomCases[] = {
    {false, kNotch, 1, 1.5f},
    {true, kNotch, 1, 1.01f},
    {false, -kNotch, 2, 1.5f},
    {true, -kNotch, 2, 1.99f},
    // Several notches at once are still one step.
    {false, 240, 1, 1.5f},
    {false, -360, 4, 3.5f},
    {true, 1200, 50, 50.01f},
    {false, 1, 10, 10.5f},
    // The limits: a step beyond them stops at them, a step from them changes nothing.
    {false, kNotch, 99.8f, 100},
    {false, -kNotch, 0.7f, 0.5f},
    {false, kNotch, 100, 100},
    {true, kNotch, 100, 100},
    {false, -kNotch, kLowestScale, kLowestScale},
    {true, -kNotch, kLowestScale, kLowestScale},
    {false, -kNotch, 0.015f, kLowestScale},
    {true, -kNotch, 0.015f, kLowestScale},
    // Below the strip's lowest a notch halves the scale, or doubles it back up to the
    // strip's end; a fine notch keeps its step.
    {false, -kNotch, 0.5f, 0.25f},
    {false, -kNotch, 0.3f, 0.15f},
    {true, -kNotch, 0.5f, 0.49f},
    {false, kNotch, 0.1f, 0.2f},
    {false, kNotch, 0.3f, 0.5f},
    {false, kNotch, 0.25f, 0.5f},
    {true, kNotch, 0.3f, 0.31f},
};

TEST(WheelZoom, OneStepPerEventAboutTheMouse) {
  for (const ZoomCase& c : kZoomCases) {
    SCOPED_TRACE(::testing::Message() << "shift " << c.shift << " delta " << c.delta << " from "
                                      << c.startScale);
    EditorFixture f;
    MapLine l;
    l.end = {30, -40, 0};
    {
      UnobservedChanges fixture(f.ed.doc);
      f.ed.doc.addLine(l);
    }
    // The third argument lowers the floor to kLowestScale. Without it the start scale would be
    // held at 0.5 or more, and the rows starting at 0.3, 0.1 or 0.015 would test the wrong step.
    setCurrentScale(navigation(f.ed, f.ed, f.ed, f.ed.controls, f.ed.dialogs), c.startScale, kLowestScale);
    f.ed.view.offsetX = 1200;
    f.ed.view.offsetY = -300;
    f.ed.pointer.shiftDown = c.shift;
    f.ed.pointer.mousePoint = {4000, 2500};
    // Must be taken before the step, since it depends on the old scale and offset. In the first
    // row it is (2800, 2800); at scale 1.5 that point stays under the mouse only if the offset
    // becomes (-200, -1700).
    const MapVertex under = f.ed.view.screenToWorld(f.ed.pointer.mousePoint);
    const bool atLimit = c.scale == c.startScale;

    wheelTurned(f.ed, c.delta);

    EXPECT_EQ(f.ed.view.currentScale, c.scale);
    EXPECT_EQ(f.dialogs.processEventsCalls, 1);
    const float x = under.x * f.ed.view.currentScale + f.ed.view.offsetX;
    const float y = under.y * f.ed.view.currentScale + f.ed.view.offsetY;
    EXPECT_NEAR(x, 4000, 0.01f);
    EXPECT_NEAR(y, 2500, 0.01f);
    // The tolerance above would hide a small drift. A step that is stopped by a limit must not
    // recompute the offset at all, so here it is compared exactly.
    if (atLimit) {
      EXPECT_EQ(f.ed.view.offsetX, 1200);
      EXPECT_EQ(f.ed.view.offsetY, -300);
    }
    // The zoom leaves the redraw to the next frame, which draws the line at the new scale.
    EXPECT_TRUE(f.surface.ofKind(SurfaceCall::Show).empty());
    f.ed.frames.cullOutside = false;  // at the larger scales the line lies off the surface
    drawFrame(f.ed, f.ed, f.ed, f.ed, f.ed.controls);
    const auto lines = f.surface.ofKind(SurfaceCall::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].x2, f.ed.view.offsetX + 30 * c.scale);
    EXPECT_EQ(lines[0].y2, f.ed.view.offsetY - 40 * c.scale);
  }
}

TEST(WheelZoom, RepeatedStepsReachTheLimitAndStop) {
  EditorFixture f;
  // From 1, 198 steps of 0.5 reach 100, and the rest push against the limit. On the way down 199
  // steps reach 0.5 and six more, halving each time until the floor stops them, reach
  // kLowestScale.
  for (int i = 0; i < 250; ++i) wheelTurned(f.ed, kNotch);
  EXPECT_EQ(f.ed.view.currentScale, 100);
  EXPECT_EQ(f.ed.controls.scaleCaption, "Scale: 100");
  for (int i = 0; i < 250; ++i) wheelTurned(f.ed, -kNotch);
  EXPECT_EQ(f.ed.view.currentScale, kLowestScale);
  EXPECT_EQ(f.ed.controls.scaleCaption, "Scale: 0.01");
  EXPECT_EQ(f.ed.controls.scaleMarkerX, ScaleReadout::kScaleStripLeft);
}

struct ZCase {
  bool shift;
  int delta;
  float startZ;
  float z;
  const char* readout;
};

TEST(WheelZ, StepsTheLevelAndShowsIt) {
  // Only the sign of the delta counts: -360 from 5.5 goes down by one step of 10 to -4.5. A delta
  // of 0 keeps the level but still redraws and lets events through.
  const ZCase cases[] = {
      {false, kNotch, 0, 10, "10"},     {true, kNotch, 0, 1, "1"},
      {false, -kNotch, 0, -10, "-10"},  {true, -kNotch, 0, -1, "-1"},
      {false, -360, 5.5f, -4.5f, "-4.5"}, {true, 240, 14.5f, 15.5f, "15.5"},
      {false, kNotch, -20, -10, "-10"}, {false, 0, 7.25f, 7.25f, "7.25"},
      {true, kNotch, 0.125f, 1.125f, "1.125"},
  };
  for (const ZCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "shift " << c.shift << " delta " << c.delta);
    EditorFixture f;
    f.ed.pointer.zDown = true;
    f.ed.pointer.shiftDown = c.shift;
    f.ed.view.currentZ = c.startZ;
    setCurrentScale(navigation(f.ed, f.ed, f.ed, f.ed.controls, f.ed.dialogs), 3);
    // Drops the calls recorded during set-up, so the single Show expected below can come only from
    // the wheel event.
    f.surface.reset();

    wheelTurned(f.ed, c.delta);

    EXPECT_EQ(f.ed.view.currentZ, c.z);
    EXPECT_EQ(f.ed.controls.readoutZ, c.readout);
    EXPECT_EQ(f.ed.view.currentScale, 3);
    // Redrawn at once, then the events are let through.
    EXPECT_EQ(f.surface.ofKind(SurfaceCall::Show).size(), 1u);
    EXPECT_EQ(f.dialogs.processEventsCalls, 1);
  }
}

TEST(Wheel, DoesNothingWhileUnhooked) {
  for (bool zKey : {false, true}) {
    SCOPED_TRACE(zKey);
    EditorFixture f;
    ASSERT_TRUE(f.ed.wheelOn);  // start-up installs it
    f.ed.wheelOn = false;
    f.ed.pointer.zDown = zKey;
    wheelTurned(f.ed, kNotch);
    EXPECT_EQ(f.ed.view.currentScale, 1);
    EXPECT_EQ(f.ed.view.currentZ, 0);
    EXPECT_EQ(f.ed.controls.readoutZ, "0");
    EXPECT_EQ(f.dialogs.processEventsCalls, 0);
    EXPECT_TRUE(f.surface.calls.empty());

    f.ed.wheelOn = true;
    // Setting the flag again is enough; the same editor then takes a normal step, of the level or
    // of the scale.
    wheelTurned(f.ed, kNotch);
    EXPECT_EQ(zKey ? f.ed.view.currentZ : f.ed.view.currentScale, zKey ? 10 : 1.5f);
  }
}

TEST(Wheel, AStepThatWouldOverflowUnhooksAndChangesNothing) {
  const float inf = std::numeric_limits<float>::infinity();
  const float big = std::numeric_limits<float>::max();
  {
    EditorFixture f;
    f.ed.pointer.zDown = true;
    // Infinity plus 10 is still infinite, so the step is refused before the readout is written.
    f.ed.view.currentZ = inf;
    f.ed.controls.readoutZ = "before";
    wheelTurned(f.ed, kNotch);
    EXPECT_FALSE(f.ed.wheelOn);
    EXPECT_EQ(f.ed.controls.readoutZ, "before");
  }
  {
    EditorFixture f;
    f.ed.view.offsetX = -big;
    // The map point under the mouse would be big minus -big, which exceeds the float range and
    // becomes infinite. Scale and offset must both keep their old values.
    f.ed.pointer.mousePoint = {big, 0};
    wheelTurned(f.ed, kNotch);
    EXPECT_FALSE(f.ed.wheelOn);
    EXPECT_EQ(f.ed.view.currentScale, 1);
    EXPECT_EQ(f.ed.view.offsetX, -big);
    // Unhooked for the rest of the run.
    f.ed.pointer.mousePoint = {0, 0};
    // The mouse point is harmless now, so only the cleared flag can be what stops this step.
    wheelTurned(f.ed, kNotch);
    EXPECT_EQ(f.ed.view.currentScale, 1);
  }
}

TEST(WheelZoom, SidewaysTiltChangesNothing) {
  EditorFixture f;
  setCurrentScale(navigation(f.ed, f.ed, f.ed, f.ed.controls, f.ed.dialogs), 7);
  f.ed.view.offsetX = 11;
  wheelTurned(f.ed, 0);
  EXPECT_EQ(f.ed.view.currentScale, 7);
  EXPECT_EQ(f.ed.view.offsetX, 11);
}

}  // namespace
}  // namespace cartovane
