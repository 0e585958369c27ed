// File > Compare with... through the real window: the marks' pixels over the map, the
// counts in the status bar, Stop Comparing, and nothing saved.

#include <QLabel>
#include <filesystem>

#include "render/compare_overlay.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

using testing::readFileBytes;
using testing::writeFileBytes;

// The two lines at y 0 and 200 are in both versions; they keep the view fitted the same.
const std::string kZone =
    "L 0,0,0,100,0,0,0,0,0\n"
    "L 0,200,0,100,200,0,0,0,0\n"
    "L 0,50,0,100,50,0,0,0,0\n"         // added
    "L 0,100,0,100,100,0,128,128,0\n";  // recoloured
const std::string kOlder =
    "L 0,0,0,100,0,0,0,0,0\n"
    "L 0,200,0,100,200,0,0,0,0\n"
    "L 0,150,0,100,150,0,0,0,0\n"  // removed
    "L 0,100,0,100,100,0,0,0,0\n";

bool near(const QColor& c, Rgb want) {
  return std::abs(c.red() - want.red) < 40 && std::abs(c.green() - want.green) < 40 &&
         std::abs(c.blue() - want.blue) < 40;
}

class CompareWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    showSized(900, 600);
    folder = testing::makeTempDir();
    writeFileBytes(folder + "/zone.txt", kZone);
    writeFileBytes(folder + "/older.txt", kOlder);
    dialogs.openAnswers.push_back(folder + "/zone.txt");
    trigger("mnuLoadLayer(0)");
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  }

  // Whether a pixel of the colour is within two logical pixels of the map point.
  bool colourAt(float x, float y, Rgb colour) {
    window->runOneFrame();
    const QImage& image = map()->surface().image();
    const SurfacePoint s = ed().view.toSurface({x, y, 0});
    const qreal ratio = image.devicePixelRatio();
    const int cx = int(std::lround(s.x / kTwipsPerPixel * ratio)),
              cy = int(std::lround(s.y / kTwipsPerPixel * ratio));
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (image.valid(cx + dx, cy + dy) && near(image.pixelColor(cx + dx, cy + dy), colour)) return true;
    return false;
  }

  std::string folder;
};

TEST_F(CompareWindowTest, MarksWhatDiffersOverTheMapUntilStopComparing) {
  QAction* stop = child<QAction>("mnuStopComparing");
  EXPECT_FALSE(stop->isEnabled());
  ASSERT_FALSE(colourAt(50, 50, kAddedColour));

  dialogs.openAnswers.push_back(folder + "/older.txt");
  QAction* compare = menuEntry(*window, {"File", "Compare with..."});
  ASSERT_NE(compare, nullptr);
  compare->trigger();
  ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  EXPECT_TRUE(stop->isEnabled());
  QLabel* counts = child<QLabel>("sbComparison");
  EXPECT_EQ(counts->text(), QStringLiteral("Compared with older.txt: 1 added, 1 removed, 1 changed"));
  EXPECT_FALSE(counts->isHidden());

  EXPECT_TRUE(colourAt(50, 50, kAddedColour));
  EXPECT_TRUE(colourAt(50, 150, kRemovedColour));
  EXPECT_TRUE(colourAt(50, 100, kChangedColour));
  EXPECT_FALSE(colourAt(50, 0, kAddedColour) || colourAt(50, 0, kRemovedColour) ||
               colourAt(50, 0, kChangedColour))
      << "a line of both versions is not marked";

  stop->trigger();
  EXPECT_FALSE(stop->isEnabled());
  EXPECT_TRUE(counts->isHidden());
  EXPECT_FALSE(colourAt(50, 50, kAddedColour));
  EXPECT_FALSE(colourAt(50, 150, kRemovedColour));
  EXPECT_TRUE(colourAt(50, 100, {128, 128, 0})) << "the line in its own colour again";

  // The comparison was no change: nothing asks to be saved, and the files are as they were.
  EXPECT_FALSE(ed().history.layerChanged(0, folder + "/zone.txt"));
  EXPECT_EQ(readFileBytes(folder + "/zone.txt"), kZone);
  EXPECT_EQ(readFileBytes(folder + "/older.txt"), kOlder);
}

}  // namespace
}  // namespace cartovane
