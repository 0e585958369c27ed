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

// Whether the whole of `w` shows: inside the option panel's scroll area, which clips it.
bool shown(QWidget* w) {
  const QRect inWindow(w->mapTo(w->window(), QPoint(0, 0)), w->size());
  QWidget* area = w->window()->findChild<QScrollArea*>(QStringLiteral("panelScroll"))->viewport();
  const QRect visible(area->mapTo(w->window(), QPoint(0, 0)), area->size());
  return visible.contains(inWindow) && w->window()->rect().contains(inWindow);
}

QPoint placeInWindow(QWidget* w) { return w->mapTo(w->window(), QPoint(0, 0)); }

// The part of a picture of the window that `w` covers.
QImage partOf(const QImage& shot, QWidget* w) { return shot.copy(QRect(placeInWindow(w), w->size())); }

class ScreenDensityTest : public WindowTest {
 protected:
  QScrollArea* scroll() { return child<QScrollArea>("panelScroll"); }
};

TEST_F(ScreenDensityTest, OnlyTheOptionPanelScrollsWhenTheWindowIsTooShortForIt) {
  QWidget* panel = child<QWidget>("frmStuff");
  QWidget* tools = child<QWidget>("frmTools");
  QWidget* lowest = lowestControl(panel);
  ASSERT_NE(lowest, nullptr);
  ASSERT_NE(scroll(), nullptr);
  QWidget* client = child<QWidget>("frmMainClient");

  // Tall enough (the size the panels were laid out for): nothing scrolls, and the panel
  // stands at its place below the tools, whole.
  window->resize(755, 533);
  QApplication::processEvents();
  const QPoint panelAt = placeInWindow(panel);
  EXPECT_FALSE(scroll()->verticalScrollBar()->isVisible());
  EXPECT_EQ(panel->mapTo(client, QPoint(0, 0)), QPoint(tools->x(), 900 / 15));
  EXPECT_TRUE(shown(lowest));

  // Too short: a scroll bar appears beside the panel and its last control can be brought
  // into view. The map and the tools stay where they are, in the same picture.
  window->resize(window->width(), 300);
  QApplication::processEvents();
  ASSERT_TRUE(scroll()->verticalScrollBar()->isVisible());
  EXPECT_FALSE(shown(lowest));
  EXPECT_EQ(map()->height(), client->height());
  // The bar stands right of the panel's controls, inside the window.
  const QRect barInWindow(placeInWindow(scroll()->verticalScrollBar()), scroll()->verticalScrollBar()->size());
  for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    EXPECT_GT(barInWindow.left(), placeInWindow(w).x() + w->width()) << w->objectName().toStdString();
  EXPECT_LE(barInWindow.right(), window->width() - 1);
  const QPoint mapAt = placeInWindow(map()), toolsAt = placeInWindow(tools);
  window->runOneFrame();
  const QImage before = window->grab().toImage();
  scroll()->ensureWidgetVisible(lowest, 0, 0);
  EXPECT_TRUE(shown(lowest));
  EXPECT_GT(scroll()->verticalScrollBar()->value(), 0);
  window->runOneFrame();
  const QImage after = window->grab().toImage();
  EXPECT_EQ(placeInWindow(map()), mapAt);
  EXPECT_EQ(placeInWindow(tools), toolsAt);
  EXPECT_EQ(differingPixels(partOf(after, map()), partOf(before, map())), 0);
  // The option panel has always overlapped the tools' last row; above it nothing moves.
  const QRect toolsAbovePanel(toolsAt, QSize(tools->width(), scroll()->y() - tools->y()));
  ASSERT_GE(toolsAbovePanel.height(), tools->height() - 1);
  EXPECT_EQ(differingPixels(after.copy(toolsAbovePanel), before.copy(toolsAbovePanel)), 0);
  EXPECT_GT(differingPixels(partOf(after, scroll()), partOf(before, scroll())), 0);

  // The wheel over the map zooms and leaves the panel where it is; over a caption of the
  // panel it scrolls the panel. Half way down, the caption is in view.
  QScrollBar* bar = scroll()->verticalScrollBar();
  bar->setValue(bar->maximum() / 2);
  const int scrolled = bar->value();
  ASSERT_TRUE(shown(child<QWidget>("Label10")));
  turnWheelOver(map(), QPoint(0, 120));
  EXPECT_FLOAT_EQ(ed().view.currentScale, 1.5f);
  EXPECT_EQ(bar->value(), scrolled);
  turnWheelOver(child<QWidget>("Label10"), QPoint(0, 120));
  EXPECT_FLOAT_EQ(ed().view.currentScale, 1.5f);
  EXPECT_LT(bar->value(), scrolled);
  EXPECT_EQ(placeInWindow(map()), mapAt);

  // Tall again: back where the panels were, with no scroll bar.
  window->resize(window->width(), 533);
  QApplication::processEvents();
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(placeInWindow(panel), panelAt);
  EXPECT_TRUE(shown(lowest));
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
  drawFrame(ed(), ed(), ed(), ed(), ed().controls);
  QImageSurface plain(map()->size(), 1.0);
  ed().surface = &plain;
  drawFrame(ed(), ed(), ed(), ed(), ed().controls);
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
  // reaches past the screen's foot, and the panel's last control is reached by scrolling
  // the panel alone.
  const QRect available = window->screen()->availableGeometry();
  window->resize(window->width(), std::min(window->height(), available.height()));
  QApplication::processEvents();
  QWidget* lowest = lowestControl(child<QWidget>("frmStuff"));
  ASSERT_NE(lowest, nullptr);
  const QPoint mapAt = placeInWindow(map());
  scroll()->ensureWidgetVisible(lowest, 0, 0);
  EXPECT_TRUE(shown(lowest));
  EXPECT_EQ(placeInWindow(map()), mapAt);
}

}  // namespace
}  // namespace cartovane
