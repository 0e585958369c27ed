// Edits and the marks of the tools through the real window: a click after a label was
// edited in place, an exported picture with a selection, a line chain while the view
// moves, the undo of "Close all layers", records moved onto a hidden layer, and the look
// the map gets back when stereo mode is left.

#include <QAbstractButton>
#include <QImage>
#include <QLineF>
#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "interaction/zoom.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

using testing::testData;

bool isDark(const QColor& c) { return c.red() < 60 && c.green() < 60 && c.blue() < 60; }

// A dark pixel within two pixels of p: a band drawn through p, pen and rounding allowed.
bool darkNear(const QImage& image, QPoint p) {
  for (int y = p.y() - 2; y <= p.y() + 2; ++y)
    for (int x = p.x() - 2; x <= p.x() + 2; ++x)
      if (image.valid(x, y) && isDark(image.pixelColor(x, y))) return true;
  return false;
}

class EditMarksWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    showSized(900, 600);
    folder = testing::makeTempDir();
  }

  void openSmallZone() {
    const std::string zone = folder + "/small_zone.txt";
    std::filesystem::copy_file(testData("small_zone.txt"), zone, std::filesystem::copy_options::overwrite_existing);
    dialogs.openAnswers.push_back(zone);
    trigger("mnuLoadLayer(0)");
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  }
  // The view of the label-edit test of the game window: both labels well inside the map.
  void viewAtScaleOne() {
    setCurrentScale(navigation(ed(), ed(), ed(), ed().controls, ed().dialogs), 1);
    ed().view.offsetX = 3000;
    ed().view.offsetY = 6000;
    window->mirror();
  }
  // The logical pixel where the map point is drawn now.
  QPoint pixelOf(float x, float y) {
    const SurfacePoint s = ed().view.toSurface({x, y, 0});
    return {static_cast<int>(std::lround(s.x / kTwipsPerPixel)), static_cast<int>(std::lround(s.y / kTwipsPerPixel))};
  }
  // A frame of the window as it shows it now, the selection's pulse held at one level.
  QImage frame() {
    ed().render.flashLevel = 255;
    ed().render.flashRising = false;
    window->runOneFrame();
    return map()->surface().image().convertToFormat(QImage::Format_RGB32);
  }
  QImage exported(const std::string& name) {
    const std::string path = folder + "/" + name;
    dialogs.saveAnswers.push_back(path);
    trigger("mnuExportPicture");
    EXPECT_TRUE(dialogs.messages.empty());
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
  }
  void leftClick(QPoint at) { click(map(), at); }

  std::string folder;
};

// However the platform reports the double-click's presses, the label comes out of the
// edit unselected: the next click selects it and Delete removes it, and only it.
TEST_F(EditMarksWindowTest, AClickAfterALabelWasEditedInPlaceSelectsIt) {
  struct Case {
    const char* name;
    bool selectedBefore;
    bool qtTestDoubleClick;  // QTest's double-click, which reports a press more
  };
  const Case cases[] = {
      {"as the desktop sends it", false, false},
      {"with a press more", false, true},
      {"on a selected label", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.reset();
    window = std::make_unique<MainWindow>(&dialogs, &settings);
    window->start();
    window->frameTimer().stop();
    showSized(900, 600);
    openSmallZone();
    viewAtScaleOne();
    const std::size_t lines = ed().doc.lineCount();
    const QPoint gate = pixelOf(12, -340.5f);
    ASSERT_TRUE(map()->rect().contains(gate));
    if (c.selectedBefore) {
      leftClick(gate);
      ASSERT_TRUE(ed().doc.labelSelected(0));
    }
    if (c.qtTestDoubleClick) {
      QTest::mouseDClick(map(), Qt::LeftButton, {}, gate);
    } else {
      mouse(map(), QEvent::MouseButtonPress, gate, Qt::LeftButton, Qt::LeftButton);
      mouse(map(), QEvent::MouseButtonRelease, gate, Qt::LeftButton, Qt::NoButton);
      mouse(map(), QEvent::MouseButtonDblClick, gate, Qt::LeftButton, Qt::LeftButton);
      mouse(map(), QEvent::MouseButtonRelease, gate, Qt::LeftButton, Qt::NoButton);
    }
    auto* box = child<QLineEdit>("txtCaption");
    ASSERT_TRUE(box->isVisible());
    QTest::keyClicks(box, "South gate");
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_FALSE(box->isVisible());
    ASSERT_EQ(ed().doc.labels()[0].text, "South_gate");

    leftClick(gate);
    EXPECT_TRUE(ed().doc.labelSelected(0));
    EXPECT_FALSE(ed().doc.labelSelected(1));
    QTest::keyClick(map(), Qt::Key_Delete);
    ASSERT_EQ(ed().doc.labelCount(), 1);
    EXPECT_EQ(ed().doc.labels()[0].text, "Bank");
    EXPECT_EQ(ed().doc.lineCount(), lines);
    EXPECT_EQ(child<QAction>("mnuEditUndo")->text().remove('&'), QStringLiteral("Undo Delete 1 record"));
  }
}

// An exported picture carries none of the tools' marks: with everything selected it is
// the picture with nothing selected, pixel for pixel, at any level of the pulse, while the
// window itself shows the selection.
TEST_F(EditMarksWindowTest, AnExportWithEverythingSelectedIsTheExportWithNothingSelected) {
  openSmallZone();
  viewAtScaleOne();
  for (bool stereo : {false, true}) {
    SCOPED_TRACE(stereo ? "stereo" : "plain");
    ed().doc.clearSelection();
    if (stereo) child<QAbstractButton>("chkStereo")->click();
    const QImage shownPlain = frame();
    const QImage plain = exported(stereo ? "plain_stereo.png" : "plain.png");
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(plain, shownPlain);

    trigger("mnuEditSelectAll");
    ASSERT_TRUE(ed().doc.labelSelected(0));
    ASSERT_TRUE(ed().doc.lineSelected(0));
    EXPECT_NE(frame(), shownPlain) << "the window shows the selection";
    for (int level : {255, 63}) {
      ed().render.flashLevel = level;
      EXPECT_EQ(differingPixels(exported("all_" + std::to_string(level) + ".png"), plain), 0) << level;
    }
    // The window's next frame shows the selection again.
    EXPECT_NE(frame(), shownPlain);
  }
}

// A chain goes on from the map point first clicked whatever moves the view between the
// clicks, and the band runs from where that point is drawn now.
TEST_F(EditMarksWindowTest, ALineChainKeepsItsMapPointWhileTheViewMoves) {
  struct Case {
    const char* name;
    void (*between)(MapWidget*);
  };
  const Case cases[] = {
      {"right drag",
       [](MapWidget* m) {
         mouse(m, QEvent::MouseButtonPress, {400, 300}, Qt::RightButton, Qt::RightButton);
         mouse(m, QEvent::MouseMove, {460, 300}, Qt::NoButton, Qt::RightButton);
         mouse(m, QEvent::MouseButtonRelease, {460, 300}, Qt::RightButton, Qt::NoButton);
       }},
      {"arrow key", [](MapWidget* m) { QTest::keyClick(m, Qt::Key_Down, Qt::ShiftModifier); }},
      {"wheel",
       [](MapWidget* m) {
         // Zoomed about the mouse, which stands away from both clicks.
         mouse(m, QEvent::MouseMove, {300, 100}, Qt::NoButton, Qt::NoButton);
         turnWheelOver(m, {0, 120});
       }},
      {"plus key", [](MapWidget* m) { QTest::keyClick(m, Qt::Key_Plus, Qt::ShiftModifier); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trigger("mnuCloseAll");
    ed().view.offsetX = 1000;
    ed().view.offsetY = 1000;
    click(child<QWidget>("imgTool(3)"), child<QWidget>("imgTool(3)")->rect().center());
    const QPoint first{400, 350}, second{100, 450};
    const MapVertex start = ed().view.screenToWorld(first.x() * kTwipsPerPixel, first.y() * kTwipsPerPixel);
    leftClick(first);
    c.between(map());
    const QPoint startNow = pixelOf(start.x, start.y);
    ASSERT_GT((startNow - first).manhattanLength(), 10) << "the view moved";

    mouse(map(), QEvent::MouseMove, second, Qt::NoButton, Qt::NoButton);
    const QImage shown = frame();
    // Just off the band's start, and the spot of the first click, well away from the band.
    const QPointF towardEnd = QPointF(second - startNow) / QLineF(startNow, second).length();
    const QPoint nearStart = (QPointF(startNow) + 6 * towardEnd).toPoint();
    const QPointF away = QPointF(first) - QPointF(startNow);
    ASSERT_GT(std::abs(away.x() * towardEnd.y() - away.y() * towardEnd.x()), 8) << "the first spot lies on the band";
    EXPECT_TRUE(darkNear(shown, nearStart)) << "the band runs from the point's place now";
    EXPECT_FALSE(darkNear(shown, first)) << "and not from the old spot";

    leftClick(second);
    ASSERT_EQ(ed().doc.lineCount(), 1u);
    const MapLine& drawn = ed().doc.lines()[0];
    EXPECT_NEAR(drawn.start.x, start.x, 0.01f);
    EXPECT_NEAR(drawn.start.y, start.y, 0.01f);
    const MapVertex end = ed().view.screenToWorld(second.x() * kTwipsPerPixel, second.y() * kTwipsPerPixel);
    EXPECT_NEAR(drawn.end.x, end.x, 0.01f);
    EXPECT_NEAR(drawn.end.y, end.y, 0.01f);
    QTest::keyClick(map(), Qt::Key_Escape);
  }
}

// Undo of "Close all layers" brings the zone back in the view it had, to the pixel.
TEST_F(EditMarksWindowTest, UndoOfCloseAllLayersBringsBackTheViewItHad) {
  openSmallZone();
  viewAtScaleOne();
  QTest::keyClick(map(), Qt::Key_Plus, Qt::ShiftModifier);
  const View view = ed().view;
  const QImage before = frame();
  trigger("mnuCloseAll");
  ASSERT_EQ(ed().doc.lineCount(), 0u);
  ASSERT_NE(frame(), before);
  trigger("mnuEditUndo");
  EXPECT_EQ(ed().view, view);
  EXPECT_EQ(differingPixels(frame(), before), 0);
}

// Records moved onto a hidden layer stay in sight: its box is ticked and the picture is
// the one from before the move.
TEST_F(EditMarksWindowTest, MovingTheSelectionOntoAHiddenLayerTicksItsBox) {
  openSmallZone();
  viewAtScaleOne();
  auto* box = child<QAbstractButton>("chkLayer(2)");
  ASSERT_FALSE(box->isChecked());
  trigger("mnuEditSelectAll");
  const QImage before = frame();
  trigger("mnuMoveToLayer(2)");
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(ed().doc.lines()[0].layer, 2);
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(differingPixels(frame(), before), 0);
}

// Leaving stereo mode gives the map back the look it had: the background and the
// underlay as they were, to the pixel.
TEST_F(EditMarksWindowTest, LeavingStereoModeBringsBackTheMapsLook) {
  openSmallZone();
  viewAtScaleOne();
  struct Case {
    const char* name;
    const char* underlayButton;  // cmdBkg(0) on, (1) tracing paper, (2) off
    Rgb background;
  };
  const Case cases[] = {{"parchment", "cmdBkg(0)", kWhite},
                        {"tracing paper", "cmdBkg(1)", kWhite},
                        {"no underlay, coloured background", "cmdBkg(2)", Rgb{30, 30, 60}}};
  auto* stereo = child<QAbstractButton>("chkStereo");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    click(child<QWidget>(c.underlayButton), child<QWidget>(c.underlayButton)->rect().center());
    ed().palette.activeColor = c.background;
    click(child<QWidget>("lblBkgColor"), child<QWidget>("lblBkgColor")->rect().center());
    const QImage before = frame();
    stereo->click();
    ASSERT_NE(frame(), before);
    stereo->click();
    EXPECT_FALSE(ed().render.stereo);
    EXPECT_EQ(differingPixels(frame(), before), 0);
  }
}

}  // namespace
}  // namespace cartovane
