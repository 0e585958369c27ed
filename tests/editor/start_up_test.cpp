#include <gtest/gtest.h>

#include "editor/shell.h"
#include "support/fakes.h"
#include "tool_overlays.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::PartsFixture;

// An editor whose state is deliberately far from the start values, so that start-up has
// to set each of them itself rather than inherit a default.
void disturb(Editor& ed) {
  ToolContext ctx = toolContext(ed, ed, ed, ed, ed.controls);
  ed.tools.choose(ctx, Tool::line);
  ed.render.underlayOn = false;
  ed.render.heightRange = 7;
  ed.render.showLines = false;
  ed.render.showLabels = false;
  ed.view.currentScale = 4;
  ed.view.offsetX = 55;
  ed.view.offsetY = -55;
  ed.palette.activeColor = {9, 9, 9};
  ed.doc.setActiveLayer(2);
  ed.render.flashLevel = 3;
  ed.render.flashRising = true;
}

TEST(StartUp, SetsEveryStartValue) {
  EditorFixture f(false);
  disturb(f.ed);
  startUp(f.ed, f.ed, f.ed, f.ed, f.ed.controls);
  beginRunning(f.ed);
  const Editor& ed = f.ed;

  EXPECT_EQ(shownControls(ed).windowTitle, "Cartovane v2.2.0");
  EXPECT_EQ(ed.controls.scaleCaption, "Scale: 1");
  EXPECT_EQ(ed.tools.current(), Tool::pointer);
  for (int i = 0; i < kToolCount; ++i) EXPECT_EQ(shownControls(ed).toolSunken[i], i == 0) << "tool " << i;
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
  EXPECT_EQ(shownControls(ed).activeColourSwatch, kBlack);
  EXPECT_EQ(ed.doc.activeLayer(), 0);
  EXPECT_TRUE(ed.wheelOn);
  EXPECT_EQ(ed.render.flashLevel, 255);
  EXPECT_FALSE(ed.render.flashRising);
  EXPECT_FALSE(ed.shutdown.endTimerEnabled);
}

TEST(StartUp, ControlsShowTheirStartTicksAndCaptions) {
  EditorFixture f;
  const Controls& c = f.ed.controls;
  // The option panel's ticks and sliders show the render options.
  const RenderOptions& r = f.ed.render;
  EXPECT_TRUE(r.showLines);
  EXPECT_TRUE(r.showLabels);
  EXPECT_FALSE(r.heightFilterOn);
  EXPECT_TRUE(r.flash);
  EXPECT_TRUE(r.invert);
  EXPECT_FALSE(r.stereo);
  EXPECT_TRUE(r.keepAspect);
  EXPECT_EQ(r.stereoSeparation, 30);
  EXPECT_EQ(r.stereoDepth, 40);
  EXPECT_EQ(r.brightness, 0);
  const std::array<std::string, kLayerCount> captions{"Base Layer", "Layer 1", "Layer 2", "Layer 3"};
  EXPECT_EQ(shownControls(f.ed).layerCaption, captions);
  EXPECT_EQ(r.layerVisible, (std::array<bool, kLayerCount>{true, false, false, false}));
  EXPECT_EQ(shownControls(f.ed).activeLayerMarker, (std::array<Rgb, kLayerCount>{kPureRed, kWhite, kWhite, kWhite}));
  EXPECT_EQ(c.readoutX, "0");
  EXPECT_EQ(c.readoutY, "0");
  EXPECT_EQ(c.readoutZ, "0");
  EXPECT_EQ(c.locationText, "Loc: ");
  EXPECT_FALSE(c.selectBoxVisible);
  EXPECT_FALSE(c.labelBoxVisible);
  EXPECT_FALSE(c.crosshairVisible);
}

TEST(StartUp, FillsTheSwatchesFromTheStoredPresets) {
  PartsFixture f(false);
  f.settings.set("colorPresets", "5", "255,128,0");
  f.settings.set("colorPresets", "23", "1,2,3");
  startUp(f.zone, f.viewport, f.bench, f.services, f.controls);
  EXPECT_EQ(f.bench.palette.presetSwatch[5], (Rgb{255, 128, 0}));
  EXPECT_EQ(f.bench.palette.presetSwatch[23], (Rgb{1, 2, 3}));
  EXPECT_EQ(f.bench.palette.presetSwatch[0], kBlack);
  // Presets fill the swatches only; the active colour stays black.
  EXPECT_EQ(f.bench.palette.activeColor, kBlack);
}

TEST(MainLoop, EachFrameDrawsThenStepsTheFlash) {
  EditorFixture f;
  ASSERT_TRUE(f.ed.doc.addLineFromText("0,0,0,100,100,0,0,0,255").ok());
  f.ed.doc.setLineSelected(0, true);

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

// Nothing freezes the picture: with a tool's overlay up, each frame is drawn whole and
// paints the overlay over the map as its last drawing, and the pulse goes on.
TEST(MainLoop, AFrameUnderAToolsOverlayIsDrawnWithTheOverlayLastAndStillPulses) {
  for (const testing::ToolOverlayCase& c : testing::kToolOverlayCases) {
    SCOPED_TRACE(c.name);
    EditorFixture f;
    ASSERT_TRUE(f.ed.doc.addLineFromText("0,0,0,100,100,0,0,0,255").ok());
    c.show(f.ed);
    f.surface.reset();

    runFrame(f.ed);

    const auto& calls = f.surface.calls;
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().kind, testing::SurfaceCall::Clear);
    EXPECT_EQ(calls.back().kind, testing::SurfaceCall::Show);
    EXPECT_TRUE(testing::isToolOverlay(calls[calls.size() - 2], c, f.ed));
    EXPECT_EQ(f.surface.ofKind(testing::SurfaceCall::Show).size(), 1u);
    EXPECT_EQ(f.ed.render.flashLevel, 191);
  }
}

}  // namespace
}  // namespace cartovane
