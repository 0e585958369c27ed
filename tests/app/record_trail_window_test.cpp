// Record Trail through the real window: a log the test writes while the window follows
// it, the walk drawn over the map as it comes, the chain one step when recording stops,
// and the saved file holding its few clean lines.

#include <QAction>
#include <cmath>
#include <fstream>
#include <sstream>

#include "document/map_file.h"
#include "editor/navigation_commands.h"
#include "interaction/zoom.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

class RecordTrailWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    showSized(900, 600);
    folder = testing::makeTempDir();
    log = folder + "/eqlog_Walker_test.txt";
  }
  // The player walks from corner to corner, a /loc every 5 map units, a little off the
  // straight way as steps are.
  void walk(const std::vector<std::pair<float, float>>& corners) {
    std::ofstream out(log, std::ios::binary | std::ios::app);
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
      const auto [ax, ay] = corners[i];
      const auto [bx, by] = corners[i + 1];
      const int steps = static_cast<int>(std::hypot(bx - ax, by - ay) / 5);
      for (int s = 0; s <= steps; ++s, ++n) {
        const float t = static_cast<float>(s) / static_cast<float>(steps);
        const float wobble = 0.6f * std::sin(static_cast<float>(n));
        const float x = ax + t * (bx - ax) + (ay == by ? 0 : wobble), y = ay + t * (by - ay) + (ay == by ? wobble : 0);
        out << "[Mon Dec 18 20:00:00 2026] Your Location is " << -y << ", " << -x << ", -20\r\n";
      }
    }
  }
  QPoint pixelOf(float x, float y) {
    const SurfacePoint s = ed().view.toSurface({x, y, 0});
    return {static_cast<int>(std::lround(s.x / kTwipsPerPixel)), static_cast<int>(std::lround(s.y / kTwipsPerPixel))};
  }
  // Whether a pixel of the colour lies within 2 pixels of p.
  bool colourNear(const QImage& image, QPoint p, QRgb colour) {
    const qreal r = image.devicePixelRatio();
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (image.pixel(static_cast<int>((p.x() + dx) * r), static_cast<int>((p.y() + dy) * r)) == colour) return true;
    return false;
  }

  std::string folder, log;
  int n = 0;
};

TEST_F(RecordTrailWindowTest, AWallWalkedWithTheTrailOnIsSavedAsAFewCleanLines) {
  walk({{0, 0}, {0, 0}});
  dialogs.openAnswers.push_back(log);
  trigger("mnuFollowGameLog");
  ASSERT_TRUE(ed().gameLog);
  setCurrentScale(navigation(ed(), ed(), ed(), ed().controls, ed().dialogs), 7.5f);  // half a pixel to a map unit
  centreViewOn(ed(), ed().controls, 150, 100);
  ed().palette.activeColor = {0, 160, 0};
  QAction* record = child<QAction>("mnuRecordTrail");
  record->trigger();
  ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  EXPECT_TRUE(record->isChecked());

  walk({{0, 0}, {300, 0}, {300, 200}});
  ASSERT_TRUE(waitFor([&] { return ed().trail && ed().trail->kept().size() > 40; }));
  // The walk so far is drawn in the active colour as it comes, but is no record yet.
  window->runOneFrame();
  const QImage frame = map()->surface().image();
  EXPECT_TRUE(colourNear(frame, pixelOf(150, 0), qRgb(0, 160, 0)));
  EXPECT_TRUE(colourNear(frame, pixelOf(300, 120), qRgb(0, 160, 0)));
  EXPECT_EQ(ed().doc.lineCount(), 0);

  record->trigger();
  EXPECT_FALSE(record->isChecked());
  ASSERT_EQ(ed().doc.lineCount(), 2);
  trigger("mnuEditUndo");
  EXPECT_EQ(ed().doc.lineCount(), 0) << "one undo takes the whole chain";
  trigger("mnuEditRedo");
  ASSERT_EQ(ed().doc.lineCount(), 2);

  const std::string zone = folder + "/walked.txt";
  dialogs.saveAnswers.push_back(zone);
  trigger("mnuFileSave");
  MapDocument saved;
  ASSERT_TRUE(readMapRows(saved, zone, 0));
  ASSERT_EQ(saved.lineCount(), 2);
  const std::pair<float, float> corners[] = {{0, 0}, {300, 0}, {300, 200}};
  for (int i = 0; i < 2; ++i) {
    const MapLine& l = saved.line(static_cast<std::size_t>(i));
    EXPECT_NEAR(l.start.x, corners[i].first, 2);
    EXPECT_NEAR(l.start.y, corners[i].second, 2);
    EXPECT_NEAR(l.end.x, corners[i + 1].first, 2);
    EXPECT_NEAR(l.end.y, corners[i + 1].second, 2);
    EXPECT_FLOAT_EQ(l.start.z, -20);
    EXPECT_EQ(l.colour(), (Rgb{0, 160, 0}));
  }
}

}  // namespace
}  // namespace cartovane
