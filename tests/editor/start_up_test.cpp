#include <gtest/gtest.h>

#include "editor/shell.h"
#include "support/fakes.h"
#include "editor/display_options.h"

namespace cartovane {
namespace {

using testing::EditorFixture;

// An editor whose state is deliberately far from the start values, so that start-up has
// to set each of them itself rather than inherit a default.
void disturb(Editor& ed) {
  ed.tools.current() = 3;
  ed.controls.toolSunken = {false, false, false, true, false, false, false};
  ed.render.underlayOn = false;
  ed.render.heightRange = 7;
  ed.render.showLines = false;
  ed.render.showLabels = false;
  ed.view.currentScale = 4;
  ed.view.offsetX = 55;
  ed.view.offsetY = -55;
  ed.palette.activeColor = {9, 9, 9};
  ed.controls.activeColourSwatch = {9, 9, 9};
  ed.doc.activeLayer() = 2;
  ed.render.flashLevel = 3;
  ed.render.flashRising = true;
}

TEST(StartUp, SetsEveryStartValue) {
  EditorFixture f(false);
  disturb(f.ed);
  startUp(f.ed);
  beginRunning(f.ed);
  const Editor& ed = f.ed;

  EXPECT_EQ(ed.controls.windowTitle, "Cartovane v2.2.0");
  EXPECT_EQ(ed.controls.scaleCaption, "Scale: 1");
  EXPECT_EQ(ed.tools.current(), 0);
  for (int i = 0; i < kToolCount; ++i) EXPECT_EQ(ed.controls.toolSunken[i], i == 0) << "tool " << i;
  EXPECT_TRUE(ed.render.underlayOn);
  EXPECT_FALSE(ed.render.tracingPaperOn);
  EXPECT_FLOAT_EQ(ed.render.heightRange, 100.0f);
  EXPECT_TRUE(ed.render.showLines);
  EXPECT_TRUE(ed.render.showLabels);
  // The view reset comes after the strip: scale 1 at offset (0, 0), not (1000, 1000).
  EXPECT_FLOAT_EQ(ed.view.currentScale, 1.0f);
  EXPECT_FLOAT_EQ(ed.view.offsetX, 0.0f);
  EXPECT_FLOAT_EQ(ed.view.offsetY, 0.0f);
  EXPECT_EQ(ed.palette.activeColor, kBlack);
  EXPECT_EQ(ed.controls.activeColourSwatch, kBlack);
  EXPECT_EQ(ed.doc.activeLayer(), 0);
  EXPECT_TRUE(ed.wheelOn);
  EXPECT_EQ(ed.render.flashLevel, 255);
  EXPECT_FALSE(ed.render.flashRising);
  EXPECT_FALSE(ed.shutdown.endTimerEnabled);
}

TEST(StartUp, ControlsShowTheirStartTicksAndCaptions) {
  EditorFixture f;
  const Controls& c = f.ed.controls;
  EXPECT_TRUE(c.chkLines);
  EXPECT_TRUE(c.chkLabels);
  EXPECT_FALSE(c.chkHeight);
  EXPECT_TRUE(c.chkFlash);
  EXPECT_TRUE(c.chkInvert);
  EXPECT_FALSE(c.chkStereo);
  EXPECT_TRUE(c.chkAspect);
  EXPECT_EQ(c.sldStereo, 30);
  EXPECT_EQ(c.sldStereoZ, 40);
  EXPECT_EQ(c.sldBrightness, 0);
  const std::array<std::string, kLayerCount> captions{"Base Layer", "Layer 1", "Layer 2", "Layer 3"};
  EXPECT_EQ(c.layerCaption, captions);
  EXPECT_EQ(c.layerTicked, (std::array<bool, kLayerCount>{true, false, false, false}));
  EXPECT_EQ(c.activeLayerMarker, (std::array<Rgb, kLayerCount>{kPureRed, kWhite, kWhite, kWhite}));
  EXPECT_EQ(c.lblX, "0");
  EXPECT_EQ(c.lblY, "0");
  EXPECT_EQ(c.lblZ, "0");
  EXPECT_EQ(c.lblLoc, "Loc: ");
  EXPECT_FALSE(c.selectBoxVisible);
  EXPECT_FALSE(c.captionVisible);
  EXPECT_FALSE(c.crosshairVisible);
}

TEST(StartUp, FillsTheSwatchesFromTheStoredPresets) {
  EditorFixture f(false);
  f.settings.set("colorPresets", "5", "255,128,0");
  f.settings.set("colorPresets", "23", "1,2,3");
  startUp(f.ed);
  EXPECT_EQ(f.ed.controls.swatch[5], (Rgb{255, 128, 0}));
  EXPECT_EQ(f.ed.controls.swatch[23], (Rgb{1, 2, 3}));
  EXPECT_EQ(f.ed.controls.swatch[0], kBlack);
  // Presets fill the swatches only; the active colour stays black.
  EXPECT_EQ(f.ed.palette.activeColor, kBlack);
}

TEST(MainLoop, EachFrameDrawsThenStepsTheFlash) {
  EditorFixture f;
  ASSERT_TRUE(f.ed.doc.addLineFromText("0,0,0,100,100,0,0,0,255").ok());
  f.ed.doc.lines()[0].selected = true;

  // The level a frame draws with is the one before its step: 255, then 191, then 127.
  const int expectedRed[] = {255, 191, 127};
  const int levelAfter[] = {191, 127, 63};
  for (int frame = 0; frame < 3; ++frame) {
    f.surface.reset();
    runFrame(f.ed);
    const auto lines = f.surface.ofKind(testing::SurfaceCall::Line);
    ASSERT_EQ(lines.size(), 1u) << "frame " << frame;
    EXPECT_EQ(lines[0].pen.red, expectedRed[frame]) << "frame " << frame;
    EXPECT_EQ(f.ed.render.flashLevel, levelAfter[frame]) << "frame " << frame;
    EXPECT_FALSE(f.surface.ofKind(testing::SurfaceCall::Show).empty()) << "frame " << frame;
  }
}

TEST(MainLoop, ASuspendedFrameLeavesTheSurfaceButStillPulses) {
  EditorFixture f;
  f.ed.render.redrawSuspended = true;
  runFrame(f.ed);
  EXPECT_TRUE(f.surface.calls.empty());
  EXPECT_EQ(f.ed.render.flashLevel, 191);
}

}  // namespace
}  // namespace cartovane
