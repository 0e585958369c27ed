// Nothing a tool shows may freeze the picture: after a key, a menu command, a wheel turn or
// a resize, with the mouse still, the map shows the new state at once (or at the loop's
// next frame), exactly as a full redraw of that state paints it, the tools' marks included.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/artwork.h"
#include "app/qimage_surface.h"
#include "document/history.h"
#include "editor/edit_menu.h"
#include "editor/editor.h"
#include "editor/map_input.h"
#include "editor/navigation_commands.h"
#include "editor/shell.h"
#include "interaction/zoom.h"
#include "render/renderer.h"
#include "support/fakes.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

constexpr float T = kTwipsPerPixel;

// An editor drawing on a real surface and skipping unchanged frames, as the window does,
// with a few lines and a label in sight.
struct LiveEditor {
  testing::EditorFixture f;
  QImageSurface surface{QSize(320, 240)};
  Editor& ed = f.ed;

  LiveEditor() {
    ed.surface = &surface;
    ed.underlay = std::make_unique<QtPicture>(parchmentImage());
    ed.mesh = std::make_unique<QtPicture>(meshImage());
    ed.frames.skipUnchanged = true;
    // One map unit to a pixel, the origin at the top-left corner.
    setCurrentScale(navigation(ed, ed, ed, ed.controls, ed.dialogs), T);
    for (const char* row : {"10,10,0,200,150,0,0,0,255", "20,180,0,300,40,0,0,128,0"})
      EXPECT_TRUE(ed.doc.addLineFromText(row).ok());
    EXPECT_TRUE(ed.doc.addLabelFromText("150,100,0,200,0,0,1,Gate").ok());
    ed.history.clear();
    drawFrame(ed, ed, ed, ed, ed.controls);
  }

  // What a full redraw of the state as it is now paints; the surface is left as it was
  // drawn.
  QImage fullRedraw() {
    const QImage shown = surface.image().copy();
    QImageSurface fresh(surface.image().size());
    fresh.setBackgroundColour(surface.backgroundColour());
    FrameCache plain;
    plain.surfacePenWidth = ed.frames.surfacePenWidth;
    Surface* const window = ed.surface;
    ed.surface = &fresh;
    std::swap(ed.frames, plain);
    drawFrame(ed, ed, ed, ed, ed.controls);
    std::swap(ed.frames, plain);
    ed.surface = window;
    EXPECT_EQ(differingPixels(surface.image(), shown), 0);
    return fresh.image().copy();
  }
};

void press(Editor& ed, float x, float y) { mapPress(ed, MouseButton::left, {}, {x * T, y * T}); }
void hover(Editor& ed, float x, float y) { mapMove(ed, MouseButton::none, {}, {x * T, y * T}); }

// A line chain with one segment drawn and the band out to the mouse.
void chainWithBand(Editor& ed) {
  chooseTool(ed, ed, ed, ed, ed, ed.controls, Tool::line);
  press(ed, 40, 200);
  press(ed, 120, 210);
  hover(ed, 250, 120);
}

// A crosshair mark, with the mouse resting on it.
void crosshairMark(Editor& ed) {
  chooseTool(ed, ed, ed, ed, ed, ed.controls, Tool::crosshair);
  hover(ed, 160, 90);
  press(ed, 160, 90);
}

struct StaleCase {
  const char* name;
  std::function<void(Editor&)> before;
  std::function<void(Editor&, QImageSurface&)> act;
};

TEST(StalePictures, TheMapShowsTheNewStateWithoutAMouseMove) {
  const auto key = [](Key k, Modifiers mods = {}) {
    return [k, mods](Editor& ed, QImageSurface&) { mapKeyDown(ed, k, mods); };
  };
  // The loop's next frame, as the window's timer runs it.
  const auto nextFrame = [](Editor& ed) { runFrame(ed); };
  const std::vector<StaleCase> cases = {
      {"Escape ends the chain and takes the band away", chainWithBand, key(Key::escape)},
      {"Ctrl+Z during a chain", chainWithBand, [](Editor& ed, QImageSurface&) { undo(ed); }},
      {"Ctrl+Y during a chain",
       [](Editor& ed) {
         chainWithBand(ed);
         undo(ed);
       },
       [](Editor& ed, QImageSurface&) { redo(ed); }},
      {"Delete during a chain", chainWithBand, key(Key::del)},
      {"an arrow key during a chain", chainWithBand, key(Key::right, {true, false, false})},
      {"plus during a chain", chainWithBand, key(Key::plus, {true, false, false})},
      {"a wheel turn after a crosshair mark", crosshairMark,
       [&](Editor& ed, QImageSurface&) {
         wheelTurned(ed, 120);
         nextFrame(ed);
       }},
      {"a zoom key after a crosshair mark", crosshairMark, key(Key::minus, {true, false, false})},
      {"an undo after a crosshair mark",
       [](Editor& ed) {
         {
           StepScope step(ed.history, "Draw line");
           ASSERT_TRUE(ed.doc.addLineFromText("0,100,0,300,100,0,255,0,255").ok());
         }
         crosshairMark(ed);
       },
       [](Editor& ed, QImageSurface&) { undo(ed); }},
      {"the window grows after a crosshair mark", crosshairMark,
       [&](Editor& ed, QImageSurface& surface) {
         surface.resizePixels(QSize(400, 300));
         nextFrame(ed);
       }},
  };
  for (const StaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    LiveEditor live;
    c.before(live.ed);
    const QImage before = live.surface.image().copy();
    c.act(live.ed, live.surface);
    const QImage after = live.surface.image().copy();
    EXPECT_NE(differingPixels(before, after), 0) << "the step changes what the map shows";
    EXPECT_EQ(differingPixels(after, live.fullRedraw()), 0);
  }
}

TEST(StalePictures, TheMarksAreDrawnOverEveryFrameAndLeftOutOfTheMapItself) {
  LiveEditor live;
  chainWithBand(live.ed);
  const QImage withBand = live.surface.image().copy();
  // A key that changes nothing under the band: the frame is new, the band still on it.
  mapKeyDown(live.ed, Key::right, {});
  mapKeyDown(live.ed, Key::left, {});
  EXPECT_EQ(differingPixels(live.surface.image(), withBand), 0);

  // Without the overlays the picture is the map alone: the band's pixels differ.
  QImageSurface bare(live.surface.image().size());
  FrameCache plain;
  renderFrame(live.ed.doc, live.ed.view, live.ed.render, {live.ed.underlay.get(), live.ed.mesh.get()},
              Overlays{}, bare, plain);
  EXPECT_GT(differingPixels(bare.image(), withBand), 0);
}

// Dialogs that look at the window at the moment a question is asked.
class WatchingDialogs : public PictureDialogs {
 public:
  std::function<void()> atQuestion;
  std::string input(const std::string& prompt, const std::string& title,
                    const std::string& proposed) override {
    if (atQuestion) atQuestion();
    return FakeDialogs::input(prompt, title, proposed);
  }
};

TEST(StalePictures, TheCrosshairIsDownBeforeTheShiftQuestionIsAsked) {
  WatchingDialogs dialogs;
  testing::MemorySettings settings;
  MainWindow window(&dialogs, &settings);
  window.start();
  window.frameTimer().stop();
  QApplication::processEvents();
  MapWidget* map = window.mapWidget();
  Editor& ed = window.editor();
  ASSERT_TRUE(ed.doc.addLineFromText("10,10,0,200,150,0,0,0,255").ok());

  QWidget* crosshairTool = window.findChild<QWidget*>(QStringLiteral("imgTool(6)"));
  ASSERT_NE(crosshairTool, nullptr);
  click(crosshairTool, QPoint(5, 5));
  ASSERT_EQ(ed.tools.current(), Tool::crosshair);
  const QPoint at(120, 90);
  click(map, at);
  const QColor lines(192, 0, 0);
  ASSERT_TRUE(samePixels(pixelsOf(map->surface().image(), lines), crosshairLinesOf(at, map->size())));
  const QImage marked = map->surface().image().copy();

  bool asked = false;
  QImage atQuestion;
  dialogs.atQuestion = [&] {
    asked = true;
    atQuestion = map->surface().image().copy();
    EXPECT_TRUE(pixelsOf(atQuestion, lines).isEmpty());
  };
  dialogs.inputAnswers = {""};
  mouse(map, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
  ASSERT_TRUE(asked);
  EXPECT_GT(differingPixels(marked, atQuestion), 0) << "the location text is off the map";
  mouse(map, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
}

}  // namespace
}  // namespace cartovane
