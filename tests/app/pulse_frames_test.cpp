// A pulsing selection takes its frames from those kept once drawn. Two editors take the
// same steps on the real QImage surface, one keeping frames and one redrawing every frame
// in full, and their pictures must agree after every frame; whatever changes besides the
// flash level must be drawn afresh.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <memory>
#include <set>
#include <string>

#include <QImage>
#include <QRegion>
#include <QScreen>

#include "app/artwork.h"
#include "app/qimage_surface.h"
#include "document/history.h"
#include "editor/display_options.h"
#include "editor/map_input.h"
#include "editor/shell.h"
#include "interaction/input.h"
#include "render/renderer.h"
#include "support/fakes.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

constexpr float T = kTwipsPerPixel;

struct Side {
  testing::EditorFixture f;
  QImageSurface surface{QSize(240, 180)};
  Editor& ed = f.ed;

  explicit Side(bool keeping) {
    ed.surface = &surface;
    ed.underlay = std::make_unique<QtPicture>(parchmentImage());
    ed.mesh = std::make_unique<QtPicture>(meshImage());
    ed.frames.skipUnchanged = keeping;
    // Lines and labels, some selected; the last label drawn is selected, so the frame
    // leaves the pen in the flash colour.
    for (const char* row : {"10,10,0,200,150,0,0,0,255", "30,160,0,220,20,5,0,128,0",
                            "120,5,0,120,175,-5,200,0,0", "0,90,0,240,90,0,60,60,60"})
      EXPECT_TRUE(ed.doc.addLineFromText(row).ok());
    for (const char* row : {"40,40,0,0,0,0,2,Gate", "150,120,0,90,0,90,2,WWWW"})
      EXPECT_TRUE(ed.doc.addLabelFromText(row).ok());
    ed.view.currentScale = 1;
    ed.view.offsetX = 0;
    ed.view.offsetY = 0;
    ed.doc.setLineSelected(0, true);
    ed.doc.setLineSelected(2, true);
    ed.doc.setLabelSelected(1, true);
    beginRunning(ed);
  }
};

class PulseFrames : public ::testing::Test {
 protected:
  Side keeping{true};
  Side plain{false};

  void both(const std::function<void(Editor&)>& change) {
    change(keeping.ed);
    change(plain.ed);
  }
  // Main-loop frames on both sides, the pictures compared after each.
  void frames(const std::string& what, int count) {
    for (int i = 0; i < count; ++i) {
      runFrame(keeping.ed);
      runFrame(plain.ed);
      ASSERT_EQ(differingPixels(keeping.surface.image(), plain.surface.image()), 0)
          << what << ", frame " << i << ", flash level " << plain.ed.render.flashLevel;
    }
  }
  std::uint64_t drawn() const { return keeping.ed.frames.framesDrawn; }
};

// From the start the pulse runs 255, 191, 127, 63 down, then cycles through eight levels.
constexpr int kLevelsOfTwoCycles = 4 + 8;
constexpr int kFramesOfTwoCycles = 4 + 2 * 8;

TEST_F(PulseFrames, AStillSelectionDrawsEachLevelOnceAndShowsWhatFullRedrawsShow) {
  frames("idle", kFramesOfTwoCycles);
  EXPECT_EQ(drawn(), static_cast<std::uint64_t>(kLevelsOfTwoCycles));
  EXPECT_EQ(keeping.ed.frames.framesRestored,
            static_cast<std::uint64_t>(kFramesOfTwoCycles - kLevelsOfTwoCycles));
  // Once every level is kept, a whole cycle draws nothing.
  frames("idle, a third cycle", 8);
  EXPECT_EQ(drawn(), static_cast<std::uint64_t>(kLevelsOfTwoCycles));
}

// Each change besides the flash level is drawn at once, and the frames kept before it are
// not shown again: after it, two whole cycles still match full redraws.
TEST_F(PulseFrames, AnyOtherChangeIsDrawnAfresh) {
  const struct {
    const char* name;
    std::function<void(Editor&)> change;
  } cases[] = {
      {"an edit", [](Editor& e) { EXPECT_TRUE(e.doc.setLineColour(1, {250, 0, 250})); }},
      {"a line added",
       [](Editor& e) {
         StepScope step(e.history, "Draw line");
         EXPECT_TRUE(e.doc.addLineFromText("5,170,0,235,170,0,0,0,0").ok());
       }},
      {"undone", [](Editor& e) { EXPECT_TRUE(e.history.undo(e.doc).applied); }},
      {"another selection", [](Editor& e) { e.doc.setLineSelected(3, true); }},
      {"a pan", [](Editor& e) { e.view.adjustOffset(7 * T, -4 * T); }},
      {"a zoom", [](Editor& e) { e.view.currentScale = 1.5f; }},
      {"labels off", [](Editor& e) { setShowLabels(e, false); }},
      {"stereo", [](Editor& e) { setStereo(e, true); }},
      {"stereo off", [](Editor& e) { setStereo(e, false); }},
      {"background", [](Editor& e) { e.surface->setBackgroundColour(Rgb{20, 30, 90}); }},
      {"underlay replaced",
       [](Editor& e) { e.underlay = std::make_unique<QtPicture>(meshImage()); }},
      {"resized", [](Editor& e) { static_cast<QImageSurface*>(e.surface)->resizePixels(QSize(200, 150)); }},
      {"a crosshair mark",
       [](Editor& e) {
         chooseTool(e, e, e, e, e, e.controls, Tool::crosshair);
         mapPress(e, MouseButton::left, {}, {60 * T, 70 * T});
       }},
      {"the mark moved", [](Editor& e) { mapPress(e, MouseButton::left, {}, {90 * T, 30 * T}); }},
      {"drawn on between frames",
       [](Editor& e) {
         e.surface->setPenColour(Rgb{0, 200, 0});
         e.surface->line(0, 0, 200 * T, 100 * T);
       }},
  };
  frames("idle", kFramesOfTwoCycles);
  for (const auto& c : cases) {
    // Some commands draw a frame of their own at once; either way one is drawn.
    const std::uint64_t before = drawn();
    both(c.change);
    frames(c.name, 1);
    EXPECT_GT(drawn(), before) << c.name << " must be drawn, not taken from a kept frame";
    frames(std::string(c.name) + ", then idle", 2 * 8);
  }
}

// A kept frame leaves the drawing settings its drawing left (here the pen in the flash
// colour of the selected label), so whatever draws after it draws as after a full frame.
TEST_F(PulseFrames, AKeptFrameLeavesTheSettingsOfADrawnOne) {
  frames("idle", kFramesOfTwoCycles);
  ASSERT_GT(keeping.ed.frames.framesRestored, 0u);
  for (int i = 0; i < 8; ++i) {
    frames("idle", 1);
    for (QImageSurface* s : {&keeping.surface, &plain.surface}) {
      s->line(10 * T, 170 * T, 230 * T, 100 * T);
      s->circle(60 * T, 120 * T, 6 * T, kBlack);
      s->text(20 * T, 20 * T, "After");
    }
    ASSERT_EQ(differingPixels(keeping.surface.image(), plain.surface.image()), 0) << "frame " << i;
  }
}

// The kept frames together stay within the surface's bound, however many levels ask.
TEST(KeptFrames, StayWithinTheirBound) {
  for (const QSize size : {QSize(240, 180), QSize(2000, 1500), QSize(5000, 4000)}) {
    QImageSurface s(size);
    const qsizetype frameBytes = s.image().sizeInBytes();
    int kept = 0;
    for (int level = 0; level < 256; ++level) kept += s.keepImage(level);
    EXPECT_EQ(kept, std::min<qsizetype>(256, QImageSurface::kKeptBytes / frameBytes))
        << size.width() << "x" << size.height();
    // A resize forgets them all.
    s.resizePixels(QSize(10, 10));
    EXPECT_FALSE(s.restoreImage(0));
  }
}

// A key kept again replaces its frame rather than counting twice, and a kept frame comes
// back as it was, whatever was drawn since.
TEST(KeptFrames, ComeBackAsTheyWereKept) {
  QImageSurface s(QSize(50, 40));
  s.setBackgroundColour(Rgb{10, 20, 30});
  s.clear();
  const QImage first = s.image().copy();
  ASSERT_TRUE(s.keepImage(7));
  s.setPenColour(kBlack);
  s.line(0, 0, 50 * T, 40 * T);
  const QImage second = s.image().copy();
  ASSERT_NE(first, second);
  const std::uint64_t serial = s.contentSerial();
  ASSERT_TRUE(s.restoreImage(7));
  EXPECT_GT(s.contentSerial(), serial);
  EXPECT_EQ(s.image(), first);
  EXPECT_FALSE(s.restoreImage(8));
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(s.keepImage(3));
  s.forgetKeptImages();
  EXPECT_FALSE(s.restoreImage(7));
}

// Lines are queued and drawn only when the picture is wanted; those waiting when a kept
// frame is put back belong to the frame that was being drawn, not to the one put back.
// What is drawn after it lands on it as on any frame: the same pixels as the painter's.
TEST(KeptFrames, APutBackFrameDropsTheLinesStillWaiting) {
  const struct {
    const char* name;
    int bands;  // 0: every line through the painter
    bool clearFirst;
  } cases[] = {
      {"lines through the painter", 0, false},
      {"queued lines, one band", 1, false},
      {"queued lines, four bands", 4, false},
      {"a queued clear and lines, four bands", 4, true},
  };
  const auto crossing = [](QImageSurface& s, Rgb colour) {
    s.setPenColour(colour);
    const SurfaceSegment lines[] = {{5 * T, 5 * T, 75 * T, 55 * T}, {75 * T, 5 * T, 5 * T, 55 * T},
                                    {10 * T, 30 * T, 70 * T, 31 * T}};
    s.lines(lines);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QImageSurface s(QSize(80, 60)), painter(QSize(80, 60));
    s.setOwnLineRaster(c.bands > 0, c.bands);
    painter.setOwnLineRaster(false);
    for (QImageSurface* each : {&s, &painter}) {
      each->setBackgroundColour(Rgb{200, 190, 150});
      each->setPenWidth(2);
      each->clear();
      crossing(*each, {0, 0, 255});
    }
    const QImage kept = s.image().copy();
    ASSERT_TRUE(s.keepImage(5));

    s.setBackgroundColour(Rgb{10, 10, 10});
    if (c.clearFirst) s.clear();
    crossing(s, {255, 0, 0});
    ASSERT_TRUE(s.restoreImage(5));
    EXPECT_EQ(differingPixels(s.image(), kept), 0);

    s.setPenWidth(2);
    crossing(s, {0, 160, 0});
    crossing(painter, {0, 160, 0});
    EXPECT_EQ(differingPixels(s.image(), painter.image()), 0) << "drawn over the frame put back";
  }
}

// A kept frame put back names the pixels it changed against the frame on show, for the
// window to copy those alone: every differing pixel must lie in it, at any density.
TEST(KeptFrames, APutBackFrameNamesEveryPixelItChanged) {
  const struct {
    QSize size;
    qreal ratio;
  } surfaces[] = {{{120, 90}, 1}, {{120, 90}, 2}, {{101, 77}, 1.5}};
  // Marks in device pixels: corners, both sides of a tile edge, the last pixel.
  const QPoint marks[] = {{0, 0}, {15, 15}, {16, 16}, {17, 3}, {31, 32}, {60, 44}};
  for (const auto& c : surfaces) {
    QImageSurface s(c.size, c.ratio);
    s.setBackgroundColour(Rgb{200, 190, 150});
    s.clear();
    const QImage first = s.image().copy();
    ASSERT_TRUE(s.keepImage(1));
    const QSize device = first.size();
    for (const QPoint& mark : marks) {
      SCOPED_TRACE(std::to_string(c.ratio) + " at " + std::to_string(mark.x()) + "," +
                   std::to_string(mark.y()));
      // The second frame: the first with one device pixel changed, and the far corner.
      s.clear();
      QImage second = s.image().copy();
      second.setPixel(mark, qRgb(255, 0, 0));
      second.setPixel(device.width() - 1, device.height() - 1, qRgb(0, 0, 255));
      const QtPicture picture(second);
      s.paintPicture(picture, 0, 0, s.width(), s.height(), PaintMode::Copy);
      ASSERT_EQ(s.image(), second) << "the surface must hold the second frame";
      ASSERT_TRUE(s.keepImage(2));
      EXPECT_FALSE(s.changedByRestore()) << "drawn, not put back: anything may have changed";

      ASSERT_TRUE(s.restoreImage(1));
      const std::optional<QRegion> changed = s.changedByRestore();
      ASSERT_TRUE(changed);
      for (int y = 0; y < device.height(); ++y)
        for (int x = 0; x < device.width(); ++x)
          if (first.pixel(x, y) != second.pixel(x, y)) {
            const QPoint logical(static_cast<int>(x / c.ratio), static_cast<int>(y / c.ratio));
            EXPECT_TRUE(changed->contains(logical)) << x << "," << y;
          }
      int area = 0;
      for (const QRect& r : *changed) area += r.width() * r.height();
      EXPECT_LT(area, c.size.width() * c.size.height() / 2) << "two marks are not the whole picture";
      // Back to the second and to itself again: the same pixels, and then none.
      ASSERT_TRUE(s.restoreImage(2));
      EXPECT_EQ(s.changedByRestore(), changed);
      ASSERT_TRUE(s.restoreImage(2));
      EXPECT_TRUE(s.changedByRestore()->isEmpty());
      s.setPenColour(kBlack);
      EXPECT_FALSE(s.changedByRestore());
      ASSERT_TRUE(s.restoreImage(1));
    }
  }
}

// The real window's map, stepping through the pulse of a selection, shows on the screen
// what its surface holds after every frame, though a step repaints only part of it.
class PulseWindow : public WindowTest {};

TEST_F(PulseWindow, TheScreenShowsEachFrameWhole) {
  Editor& e = ed();
  for (const char* row : {"10,10,0,300,200,0,0,0,255", "30,260,0,420,20,5,0,128,0",
                          "200,5,0,200,300,-5,200,0,0"})
    ASSERT_TRUE(e.doc.addLineFromText(row).ok());
  ASSERT_TRUE(e.doc.addLabelFromText("150,120,0,90,0,90,2,Gate").ok());
  e.view.currentScale = 1;
  e.view.offsetX = 0;
  e.view.offsetY = 0;
  e.doc.setLineSelected(0, true);
  e.doc.setLabelSelected(0, true);
  QWidget* m = map();
  const QPoint at = m->mapTo(window.get(), QPoint(0, 0));
  const auto screen = [&] {
    return m->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), m->width(), m->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  for (int frame = 0; frame < 30; ++frame) {
    runFrame(e);
    QApplication::processEvents();
    const QImage& drawn = map()->surface().image();
    ASSERT_FALSE(drawn.isNull());
    ASSERT_EQ(differingPixels(screen(), drawn), 0) << "frame " << frame;
  }
  EXPECT_GT(e.frames.framesRestored, 10u) << "the pulse must have taken kept frames";
}

}  // namespace
}  // namespace cartovane
