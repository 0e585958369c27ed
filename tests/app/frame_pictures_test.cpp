// The savings of a frame (skipping an unchanged frame, leaving out what lies beyond the
// surface) must leave every pixel as a plain full redraw paints it. Two editors take the
// same steps through the real handlers and the real QImage surface, one saving and one
// redrawing everything, and their pictures are compared after every frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "app/artwork.h"
#include "app/qimage_surface.h"
#include "document/map_file.h"
#include "editor/display_options.h"
#include "editor/map_input.h"
#include "editor/navigation_commands.h"
#include "editor/palette_commands.h"
#include "editor/shell.h"
#include "interaction/input.h"
#include "interaction/palette.h"
#include "interaction/zoom.h"
#include "render/renderer.h"
#include "support/fakes.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

constexpr float T = kTwipsPerPixel;

struct Side {
  testing::EditorFixture f;
  QImageSurface surface{QSize(320, 240)};
  Editor& ed = f.ed;

  explicit Side(bool saving) {
    ed.surface = &surface;
    ed.underlay = std::make_unique<QtPicture>(parchmentImage());
    ed.mesh = std::make_unique<QtPicture>(meshImage());
    ed.makeBuiltInUnderlay = [] { return std::make_unique<QtPicture>(parchmentImage()); };
    ed.frames.skipUnchanged = saving;
    ed.frames.cullOutside = saving;
  }
};

class FramePictures : public ::testing::Test {
 protected:
  Side saving{true};
  Side plain{false};

  void both(const std::function<void(Editor&, QImageSurface&)>& step) {
    step(saving.ed, saving.surface);
    step(plain.ed, plain.surface);
  }
  // Runs main-loop frames on both sides, comparing the pictures after each.
  void frames(const std::string& what, int count = 1) {
    for (int i = 0; i < count; ++i) {
      runFrame(saving.ed);
      runFrame(plain.ed);
      ASSERT_EQ(differingPixels(saving.surface.image(), plain.surface.image()), 0)
          << what << ", frame " << i;
    }
  }
  void step(const std::string& what, int count, const std::function<void(Editor&)>& change) {
    both([&](Editor& e, QImageSurface&) { change(e); });
    frames(what, count);
  }
  // The drawing position of a line's middle, where a press selects it.
  static SurfacePoint middleOf(const Editor& e, int line) {
    const MapLine& l = e.doc.line(static_cast<std::size_t>(line));
    const SurfacePoint a = e.view.toSurface(l.start), b = e.view.toSurface(l.end);
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
  }
};

TEST_F(FramePictures, ASkippingWindowShowsWhatFullRedrawsShow) {
  SKIP_WITHOUT_SHARED_MAPS("commons.txt");
  both([](Editor& e, QImageSurface&) {
    ASSERT_TRUE(readMapRows(e.doc, testing::sharedMap("commons.txt"), 0).ok());
    ASSERT_TRUE(e.doc.addLabelFromText("0,0,0,0,0,255,2,Origin").ok());
    fitToContent(navigation(e, e, e, e.controls, e.dialogs));
  });
  frames("loaded and fitted", 3);
  step("a line added", 1,
       [](Editor& e) { ASSERT_TRUE(e.doc.addLineFromText("0,0,0,300,300,0,255,0,255").ok()); });
  step("a line selected, flashing", 12, [](Editor& e) {
    // The line just added: it lies over the others, so its pulse shows.
    const int last = e.doc.lineCount() - 1;
    const SurfacePoint p = middleOf(e, last);
    mapPress(e, MouseButton::left, {}, p);
    mapRelease(e, MouseButton::left, {}, p);
    ASSERT_TRUE(e.doc.lineSelected(last));
  });
  step("recoloured", 3, [](Editor& e) {
    e.palette.activeColor = Rgb{12, 200, 40};
    recolourSelection(e.doc, e.history, e.palette.activeColor);
  });
  step("flashing off", 3, [](Editor& e) {
    setFlash(e, false);
  });
  step("flashing on again", 3, [](Editor& e) {
    setFlash(e, true);
  });
  step("panned by a key", 2, [](Editor& e) { mapKeyDown(e, Key::right, Modifiers{.shift = true}); });
  step("panned by the right button", 2, [](Editor& e) {
    mapPress(e, MouseButton::right, {}, {100 * T, 100 * T});
    mapMove(e, MouseButton::right, {}, {160 * T, 130 * T});
    mapRelease(e, MouseButton::right, {}, {160 * T, 130 * T});
  });
  step("zoomed in about a point", 2, [](Editor& e) {
    e.pointer.zoomCentre = {150 * T, 120 * T};
    zoomStripMoved(e, MouseButton::left, 400);
  });
  step("keyboard zoom", 2, [](Editor& e) { mapKeyDown(e, Key::plus, Modifiers{.shift = true}); });
  step("lines off", 2, [](Editor& e) {
    setShowLines(e, false);
  });
  step("lines on, labels off", 2, [](Editor& e) {
    setShowLines(e, true);
    setShowLabels(e, false);
  });
  step("height filter", 2, [](Editor& e) {
    setHeightFilter(e, true);
    e.view.currentZ = 20;
  });
  step("tracing paper", 2, [](Editor& e) { setUnderlayMode(e, UnderlayMode::tracingPaper); });
  step("underlay off, coloured background", 2, [](Editor& e) {
    setUnderlayMode(e, UnderlayMode::none);
    e.palette.activeColor = Rgb{30, 30, 60};
    setBackgroundToActiveColour(e);
  });
  step("stereo", 4, [](Editor& e) {
    setStereo(e, true);
  });
  step("stereo sliders", 2, [](Editor& e) {
    e.render.stereoSeparation = 90;
    e.render.brightness = 40;
  });
  step("back to plain view", 2, [](Editor& e) {
    setStereo(e, false);
    setShowLabels(e, true);
  });

  // The Line tool's rubber band, the crosshair and the select box are overlays painted at
  // the end of every frame: a saving frame must notice each move of them, and that they
  // are gone.
  step("line tool rubber band", 2, [](Editor& e) {
    chooseTool(e, e, e, e, e, e.controls, Tool::line);
    mapPress(e, MouseButton::left, {}, {40 * T, 40 * T});
    mapRelease(e, MouseButton::left, {}, {40 * T, 40 * T});
    mapMove(e, MouseButton::none, {}, {120 * T, 90 * T});
  });
  step("rubber band followed", 2, [](Editor& e) { mapMove(e, MouseButton::none, {}, {200 * T, 60 * T}); });
  step("line placed, tool given up", 2, [](Editor& e) {
    mapPress(e, MouseButton::left, {}, {200 * T, 60 * T});
    mapKeyDown(e, Key::escape, {});
    chooseTool(e, e, e, e, e, e.controls, Tool::pointer);
  });
  step("crosshair mark", 2, [](Editor& e) {
    chooseTool(e, e, e, e, e, e.controls, Tool::crosshair);
    mapPress(e, MouseButton::left, {}, {90 * T, 90 * T});
  });
  step("crosshair left", 2, [](Editor& e) { chooseTool(e, e, e, e, e, e.controls, Tool::pointer); });
  step("select box", 2, [](Editor& e) {
    chooseTool(e, e, e, e, e, e.controls, Tool::select);
    mapPress(e, MouseButton::left, {}, {300 * T, 20 * T});
    mapMove(e, MouseButton::left, {}, {250 * T, 60 * T});
  });
  step("select box followed", 2, [](Editor& e) { mapMove(e, MouseButton::left, {}, {240 * T, 90 * T}); });
  step("select box let go", 2, [](Editor& e) {
    mapRelease(e, MouseButton::left, {}, {240 * T, 90 * T});
    chooseTool(e, e, e, e, e, e.controls, Tool::pointer);
  });
  both([](Editor&, QImageSurface& s) { s.resizePixels(QSize(400, 200)); });
  frames("after the resize", 2);
  step("selection deleted", 2, [](Editor& e) { mapKeyDown(e, Key::del, {}); });
  // Something drawn on the surface outside a frame: the saving side must not take the
  // surface for the one its last frame left.
  both([](Editor&, QImageSurface& s) {
    s.setPenColour(Rgb{200, 0, 200});
    s.line(10 * T, 10 * T, 300 * T, 180 * T);
    s.show();
  });
  frames("drawn over between frames", 2);

  // The saving side really saved: frames with nothing new were not drawn again.
  EXPECT_GT(saving.ed.frames.framesSkipped, 20u);
  EXPECT_EQ(plain.ed.frames.framesSkipped, 0u);
}

// Records across every edge, long lines crossing the surface, markers of every size and
// labels whose text reaches in from the left and from above, seen at several zoom levels
// and offsets, plain and in stereo, where a line can have one image beyond a side of the
// surface and the other within it.
TEST_F(FramePictures, LeavingOutWhatLiesBeyondTheSurfaceChangesNoPixel) {
  const char* lineRows[] = {
      "-50,-50,0,50,50,0,0,0,255",
      "-5000,10,0,5000,12,0,0,128,0",
      "10,-5000,0,12,5000,0,200,0,0",
      "-400,-300,0,-390,-290,0,0,0,0",
      "-3000,-3000,100,3000,3000,-100,128,0,128",
      "150,100,900,150,130,-900,60,60,60",
      "310,10,0,330,10,0,0,0,255",
      "-10,230,0,-10,250,0,0,0,255",
      // In stereo at 15 twips a unit, one image beyond the side and the other within it.
      "-8,60,0,-5,62,0,0,0,255",
      "318,80,0,319.5,82,0,0,0,255",
  };
  const char* labelRows[] = {
      "-40,20,0,0,0,0,2,A_long_label_that_reaches_in_from_the_left",
      "30,-8,0,200,0,0,2,Above_the_top_edge",
      "322,120,0,0,128,0,2,Right",
      "100,245,0,0,0,255,2,Below",
      "-2,-2,500,90,0,90,2,Corner",
      "160,120,-800,0,0,0,2,Centre",
  };
  both([&](Editor& e, QImageSurface&) {
    for (const char* row : lineRows) ASSERT_TRUE(e.doc.addLineFromText(row).ok());
    for (const char* row : labelRows) ASSERT_TRUE(e.doc.addLabelFromText(row).ok());
    e.doc.setLineSelected(2, true);
    e.doc.setLabelSelected(1, true);
    e.render.underlayOn = false;
  });
  const struct {
    float scale, offsetX, offsetY;
  } views[] = {{1, 0, 0},          {15, 0, 0},          {15, 2400, 1800},  {15, -30, -20},
               {40, -1500, -1200}, {100, -4000, -3000}, {0.5f, 1000, 800}, {3, 4790, 3590},
               {15, 600, -2700},   {7.5f, -2000, 300}};
  for (bool stereo : {false, true}) {
    for (const auto& v : views) {
      const std::string what = "scale " + std::to_string(v.scale) + " at " +
                               std::to_string(v.offsetX) + ", " + std::to_string(v.offsetY) +
                               (stereo ? ", stereo" : "");
      step(what, 1, [&](Editor& e) {
        e.render.stereo = stereo;
        e.render.stereoSeparation = 100;  // the cyan copy a long way right of the red one
        setCurrentScale(navigation(e, e, e, e.controls, e.dialogs), v.scale);
        e.view.offsetX = v.offsetX;
        e.view.offsetY = v.offsetY;
      });
    }
  }
}

// A real zone in stereo with some lines selected, fitted to a small surface and zoomed in
// about its middle, under every kind of stereo shift.
TEST_F(FramePictures, AZoneInStereoAtSeveralScalesMatchesFullRedraws) {
  SKIP_WITHOUT_SHARED_MAPS("trakanon.txt");
  both([](Editor& e, QImageSurface&) {
    ASSERT_TRUE(readMapRows(e.doc, testing::sharedMap("trakanon.txt"), 0).ok());
    fitToContent(navigation(e, e, e, e.controls, e.dialogs));
    for (std::size_t i = 0; i < e.doc.lines().size(); i += 97) e.doc.setLineSelected(i, true);
    setStereo(e, true);
  });
  const struct {
    int shift, heightShift, brightness;
    float scale;  // 0: as fitted
  } settings[] = {{30, 40, 0, 0},   {0, 40, 0, 0},  {15, 0, 60, 0},
                  {100, 100, 0, 0}, {30, 40, 0, 3}, {7, 90, 200, 6}};
  for (const auto& v : settings) {
    const std::string what = "shift " + std::to_string(v.shift) + ", height shift " +
                             std::to_string(v.heightShift) + ", scale " + std::to_string(v.scale);
    step(what, 2, [&](Editor& e) {
      e.render.stereoSeparation = v.shift;
      e.render.stereoDepth = v.heightShift;
      e.render.brightness = v.brightness;
      fitToContent(navigation(e, e, e, e.controls, e.dialogs));
      // The zoom strip, about the middle of the map.
      const float stripX =
          ScaleReadout::kScaleStripWidth * (v.scale - kMinScale) / (kMaxScale - kMinScale);
      if (v.scale > 0) zoomStripMoved(e, MouseButton::left, stripX);
    });
  }
}

}  // namespace
}  // namespace cartovane
