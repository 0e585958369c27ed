// The window on a high-density screen and on a screen too small for its panels.

#include <QApplication>
#include <QProcessEnvironment>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

// The lowest control of the option panel, the one a short screen cuts off first.
QWidget* lowestControl(QWidget* panel) {
  QWidget* lowest = nullptr;
  for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isHidden() && (!lowest || w->geometry().bottom() > lowest->geometry().bottom()))
      lowest = w;
  return lowest;
}

bool insideWindow(QWidget* w) {
  const QRect inWindow(w->mapTo(w->window(), QPoint(0, 0)), w->size());
  QWidget* client = w->window()->findChild<QScrollArea*>(QStringLiteral("clientScroll"))->viewport();
  const QRect shown(client->mapTo(w->window(), QPoint(0, 0)), client->size());
  return shown.contains(inWindow);
}

class ScreenDensityTest : public WindowTest {
 protected:
  QScrollArea* scroll() { return child<QScrollArea>("clientScroll"); }
};

TEST_F(ScreenDensityTest, APanelTooTallForTheWindowScrollsAndOneThatFitsStaysPut) {
  QWidget* panel = child<QWidget>("frmStuff");
  QWidget* tools = child<QWidget>("frmTools");
  QWidget* lowest = lowestControl(panel);
  ASSERT_NE(lowest, nullptr);
  ASSERT_NE(scroll(), nullptr);

  // Tall enough (the size the panels were laid out for): the client is the whole area
  // under the menu, nothing scrolls, and the panels stand at their places in the window.
  window->resize(755, 533);
  QApplication::processEvents();
  const QPoint panelAt = panel->mapTo(window.get(), QPoint(0, 0));
  const QPoint toolsAt = tools->mapTo(window.get(), QPoint(0, 0));
  EXPECT_FALSE(scroll()->verticalScrollBar()->isVisible());
  QWidget* client = child<QWidget>("frmMainClient");
  EXPECT_EQ(client->size(), scroll()->size());
  EXPECT_EQ(client->mapTo(window.get(), QPoint(0, 0)), scroll()->mapTo(window.get(), QPoint(0, 0)));
  EXPECT_EQ(panel->pos(), QPoint(panel->x(), 900 / 15));  // its place below the tools
  EXPECT_TRUE(insideWindow(lowest));

  // Too short: a scroll bar appears and the panel's last control can be brought into view.
  window->resize(window->width(), 300);
  QApplication::processEvents();
  ASSERT_TRUE(scroll()->verticalScrollBar()->isVisible());
  EXPECT_FALSE(insideWindow(lowest));
  EXPECT_GE(client->height(), panel->geometry().bottom() + 1);
  scroll()->ensureWidgetVisible(lowest, 0, 0);
  EXPECT_TRUE(insideWindow(lowest));
  EXPECT_GT(scroll()->verticalScrollBar()->value(), 0);

  // The wheel over the map zooms and leaves the client where it is; over a caption of the
  // panel it scrolls the client. Half way down, both are in view.
  QScrollBar* bar = scroll()->verticalScrollBar();
  bar->setValue(bar->maximum() / 2);
  const int scrolled = bar->value();
  ASSERT_TRUE(insideWindow(child<QWidget>("Label10")));
  const QPoint mapMiddle = map()->mapTo(scroll()->viewport(), map()->rect().center());
  ASSERT_TRUE(scroll()->viewport()->rect().contains(mapMiddle));
  turnWheelOver(map(), QPoint(0, 120));
  EXPECT_FLOAT_EQ(ed().view.currentScale, 1.5f);
  EXPECT_EQ(scroll()->verticalScrollBar()->value(), scrolled);
  turnWheelOver(child<QWidget>("Label10"), QPoint(0, 120));
  EXPECT_FLOAT_EQ(ed().view.currentScale, 1.5f);
  EXPECT_LT(scroll()->verticalScrollBar()->value(), scrolled);

  // Tall again: back where the panels were, with no scroll bar.
  window->resize(window->width(), 533);
  QApplication::processEvents();
  EXPECT_FALSE(scroll()->verticalScrollBar()->isVisible());
  EXPECT_EQ(panel->mapTo(window.get(), QPoint(0, 0)), panelAt);
  EXPECT_EQ(tools->mapTo(window.get(), QPoint(0, 0)), toolsAt);
}

// Qt reads its scale factor once, when the application starts, so the test runs itself
// again with the factor at 2 and checks the window there.
TEST_F(ScreenDensityTest, AtTwiceTheScaleTheMapIsDrawnAtTheScreensPixels) {
  if (qgetenv("CARTOVANE_TEST_SCALE") != "2") {
    QStringList environment = QProcessEnvironment::systemEnvironment().toStringList();
    environment << QStringLiteral("QT_SCALE_FACTOR=2") << QStringLiteral("CARTOVANE_TEST_SCALE=2")
                << QStringLiteral("QT_QPA_PLATFORM=offscreen");
    std::vector<std::string> env;
    for (const QString& e : environment) env.push_back(e.toStdString());
    const testing::ProgramRun run = testing::runProgram(
        QCoreApplication::applicationFilePath().toStdString(),
        {"--gtest_filter=ScreenDensityTest.AtTwiceTheScaleTheMapIsDrawnAtTheScreensPixels"}, env);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(testing::contains(run.out, "[  PASSED  ] 1 test")) << run.out;
    return;
  }
  ASSERT_EQ(map()->devicePixelRatioF(), 2.0);
  QImageSurface& surface = map()->surface();
  EXPECT_EQ(surface.devicePixelRatio(), 2.0);
  EXPECT_EQ(surface.logicalSize(), map()->size());
  EXPECT_EQ(surface.image().size(), map()->size() * 2);
  // The core measures the map in the same twips as at 1x.
  EXPECT_FLOAT_EQ(surface.width(), static_cast<float>(map()->width()) * kTwipsPerPixel);
  EXPECT_FLOAT_EQ(surface.height(), static_cast<float>(map()->height()) * kTwipsPerPixel);

  // A frame drawn at 2x, scaled down by the test, is the frame a 1x surface of the same
  // logical size gets, but for the edges the scaling blends.
  drawFrame(ed());
  QImageSurface plain(map()->size(), 1.0);
  ed().surface = &plain;
  drawFrame(ed());
  ed().surface = &surface;
  QImage down = surface.image().scaled(plain.image().size(), Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation);
  int far = 0;
  for (int y = 0; y < down.height(); ++y)
    for (int x = 0; x < down.width(); ++x) {
      const QColor a = plain.image().pixelColor(x, y), b = down.pixelColor(x, y);
      far += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                 std::abs(a.blue() - b.blue()) > 96;
    }
  EXPECT_LE(far, down.width() * down.height() / 50);
  window->resize(window->width() + 40, window->height());
  QApplication::processEvents();
  EXPECT_EQ(surface.image().size(), map()->size() * 2);
  EXPECT_EQ(surface.devicePixelRatio(), 2.0);

  // The screen here is 400 x 300 logical pixels: the window opened on it at its size
  // reaches past the screen's foot, and its last control is reached by scrolling.
  const QRect available = window->screen()->availableGeometry();
  window->resize(window->width(), std::min(window->height(), available.height()));
  QApplication::processEvents();
  QWidget* lowest = lowestControl(child<QWidget>("frmStuff"));
  ASSERT_NE(lowest, nullptr);
  child<QScrollArea>("clientScroll")->ensureWidgetVisible(lowest, 0, 0);
  EXPECT_TRUE(insideWindow(lowest));
}

}  // namespace
}  // namespace cartovane
