// Snapping through the real window: a chain drawn from the end of a wall, the marker on
// the map while the mouse is near an end, the Tools menu entry and its key, and the file
// written byte for byte.

#include <QTest>
#include <filesystem>

#include "interaction/zoom.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

using testing::readFileBytes;
using testing::testData;

// Scale 0.75 and the map origin at pixel (250, 270): a pixel is 20 map units, and pixel
// (px, py) lies over map (20 px - 5000, 20 py - 5400) exactly.
constexpr float kScale = 0.75f;
constexpr float kOffsetX = 3750;  // twips
constexpr float kOffsetY = 4050;

QPoint pixelOf(int mapX, int mapY) { return {(mapX + 5000) / 20, (mapY + 5400) / 20}; }

class SnapWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    showSized(900, 600);
    ASSERT_GE(map()->width(), 500);
    ASSERT_GE(map()->height(), 320);
  }

  void hover(QPoint p) { mouse(map(), QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
  void clickMap(QPoint p) {
    hover(p);
    click(map(), p);
  }
  QAction* snapEntry() {
    QAction* entry = menuEntry(*window, {"Tools", "Snap to End Points"});
    EXPECT_NE(entry, nullptr);
    return entry;
  }
  // Whether the map as drawn has a pixel of the marker's colour within 6 pixels of p.
  bool markerAround(QPoint p) {
    window->runOneFrame();
    const QImage image = map()->surface().image();
    const qreal ratio = image.devicePixelRatio();
    for (int dy = -6; dy <= 6; ++dy)
      for (int dx = -6; dx <= 6; ++dx) {
        const QPoint at((p.x() + dx) * ratio, (p.y() + dy) * ratio);
        if (!image.rect().contains(at)) continue;
        const QColor c = image.pixelColor(at);
        if (c.red() > 200 && c.green() < 80 && c.blue() > 200) return true;
      }
    return false;
  }
};

// snap_walls.txt holds two walls meeting at (3000, -2400), from (1000, -2400) at Z -360.5
// to (3000, 0) at Z -356. A chain starts 3 pixels off the end (3000, 0), goes to a free
// point (4000, 600) and closes 2 pixels off the end (1000, -2400): both ends are the
// walls' own, heights too, and the free point is at the current Z 0. With snapping turned
// off on the Tools menu a click 2 pixels off an end takes the point under it.
TEST_F(SnapWindowTest, AChainDrawnFromTheEndOfAWallIsSavedJoinedToIt) {
  const std::string folder = testing::makeTempDir();
  const std::string zone = folder + "/snap_walls.txt";
  std::filesystem::copy_file(testData("snap_walls.txt"), zone);
  dialogs.openAnswers.push_back(zone);
  QAction* open = menuEntry(*window, {"File", "Open EQ Map File", "As Base Layer"});
  ASSERT_NE(open, nullptr);
  open->trigger();
  ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  setCurrentScale(navigation(ed(), ed(), ed(), ed().controls, ed().dialogs), kScale);
  ed().view.offsetX = kOffsetX;
  ed().view.offsetY = kOffsetY;
  window->mirror();

  ASSERT_NE(snapEntry(), nullptr);
  EXPECT_TRUE(snapEntry()->isCheckable());
  EXPECT_TRUE(snapEntry()->isChecked()) << "on from the start";
  click(window->findChild<QWidget*>(QStringLiteral("imgTool(3)")), QPoint(5, 5));

  const QPoint wallEnd = pixelOf(3000, 0);
  hover(wallEnd + QPoint(30, 30));
  EXPECT_FALSE(markerAround(wallEnd));
  hover(wallEnd + QPoint(3, 0));
  EXPECT_TRUE(markerAround(wallEnd)) << "the marker on the end point the mouse is near";

  clickMap(wallEnd + QPoint(3, 0));
  clickMap(pixelOf(4000, 600));
  EXPECT_FALSE(markerAround(wallEnd));
  clickMap(pixelOf(1000, -2400) + QPoint(-2, 1));
  QTest::keyClick(map(), Qt::Key_Escape);

  snapEntry()->trigger();
  EXPECT_FALSE(snapEntry()->isChecked());
  EXPECT_FALSE(ed().pointer.snapToEndPoints);
  hover(pixelOf(1000, -2400) + QPoint(2, 2));
  EXPECT_FALSE(markerAround(pixelOf(1000, -2400))) << "no marker with snapping off";
  clickMap(pixelOf(1000, -2400) + QPoint(2, 2));
  clickMap(pixelOf(2000, -3400));
  QTest::keyClick(map(), Qt::Key_Escape);

  // F3 turns it on again, and the menu shows it.
  QTest::keyClick(map(), Qt::Key_F3);
  EXPECT_TRUE(ed().pointer.snapToEndPoints);
  EXPECT_TRUE(snapEntry()->isChecked());

  QAction* save = menuEntry(*window, {"File", "Save all layers"});
  ASSERT_NE(save, nullptr);
  save->trigger();
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  EXPECT_EQ(readFileBytes(zone), readFileBytes(testData("snap_walls.txt")) +
                                     "L 3000,0,-356,4000,600,0,0,0,0\r\n"
                                     "L 4000,600,0,1000,-2400,-360.5,0,0,0\r\n"
                                     "L 1040,-2360,0,2000,-3400,0,0,0,0\r\n");
}

}  // namespace
}  // namespace cartovane
