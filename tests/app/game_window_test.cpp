// The game's location and the label features through the real window: the marker on the
// map as it zooms and pans and left out of an exported picture, a followed log written
// while the window runs, a label's text edited by a double-click, and the label size on
// the Tools menu.

#include <QImageReader>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "interaction/zoom.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

using testing::readFileBytes;
using testing::testData;

bool isMarkerColour(const QColor& c) {
  return c.red() > 230 && c.green() > 110 && c.green() < 170 && c.blue() < 40;
}

// Whether the picture has a pixel of the marker's colour within `reach` logical pixels of
// p, or anywhere when p is not given.
bool markerIn(const QImage& image, std::optional<QPoint> p = std::nullopt, int reach = 6) {
  const qreal ratio = image.devicePixelRatio();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (p && (std::abs(x / ratio - p->x()) > reach || std::abs(y / ratio - p->y()) > reach)) continue;
      if (isMarkerColour(image.pixelColor(x, y))) return true;
    }
  return false;
}

class GameWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    showSized(900, 600);
    folder = testing::makeTempDir();
    log = folder + "/eqlog_Walker_test.txt";
  }

  // The logical pixel where the map point is drawn now.
  QPoint pixelOf(float x, float y) {
    const SurfacePoint s = ed().view.toSurface({x, y, 0});
    return {static_cast<int>(std::lround(s.x / kTwipsPerPixel)), static_cast<int>(std::lround(s.y / kTwipsPerPixel))};
  }
  const QImage& drawn() {
    window->runOneFrame();
    return map()->surface().image();
  }
  void openSmallZone() {
    zone = folder + "/small_zone.txt";
    std::filesystem::copy_file(testData("small_zone.txt"), zone);
    dialogs.openAnswers.push_back(zone);
    trigger("mnuLoadLayer(0)");
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  }
  void appendToLog(const std::string& bytes) {
    std::ofstream out(log, std::ios::binary | std::ios::app);
    out << bytes;
  }

  std::string folder;
  std::string zone;
  std::string log;
};

TEST_F(GameWindowTest, TheMarkerStaysOnItsMapPointThroughAZoomAndAPan) {
  dialogs.inputAnswers.push_back("Your Location is -50, 70, -360.5");
  trigger("mnuGoToLocation");
  ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  const QPoint centre = map()->rect().center();
  EXPECT_LE((pixelOf(-70, 50) - centre).manhattanLength(), 2);
  EXPECT_TRUE(markerIn(drawn(), pixelOf(-70, 50)));

  // A zoom about another point than the marker moves it on the screen; it stays on -70, 50.
  ed().pointer.zoomCentre = {0, 0};
  setCurrentScale(navigation(ed(), ed(), ed(), ed().controls, ed().dialogs), ed().view.currentScale * 3);
  window->mirror();
  const QPoint zoomed = pixelOf(-70, 50);
  ASSERT_TRUE(map()->rect().contains(zoomed));
  EXPECT_TRUE(markerIn(drawn(), zoomed));

  // A right drag pans the map by 120 and 80 pixels; the marker goes with it.
  const QPoint from(100, 100), to(220, 180);
  mouse(map(), QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
  mouse(map(), QEvent::MouseMove, to, Qt::NoButton, Qt::RightButton);
  mouse(map(), QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::NoButton);
  const QPoint panned = pixelOf(-70, 50);
  EXPECT_LE((panned - (zoomed + QPoint(120, 80))).manhattanLength(), 2);
  const QImage& image = drawn();
  EXPECT_TRUE(markerIn(image, panned));
  EXPECT_FALSE(markerIn(image, zoomed, 3)) << "nothing left behind";
  EXPECT_EQ(ed().doc.labelCount() + ed().doc.lineCount(), 0);
}

TEST_F(GameWindowTest, AnExportedPictureHasNoMarker) {
  openSmallZone();
  dialogs.inputAnswers.push_back("340.5, -12, 8");
  trigger("mnuGoToLocation");
  ASSERT_TRUE(markerIn(drawn()));
  const std::string picture = folder + "/walked.png";
  dialogs.saveAnswers.push_back(picture);
  trigger("mnuExportPicture");
  ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  const QImage written = QImageReader(QString::fromStdString(picture)).read();
  ASSERT_FALSE(written.isNull());
  EXPECT_FALSE(markerIn(written));
  EXPECT_TRUE(markerIn(drawn())) << "the window's next frame has it again";
}

TEST_F(GameWindowTest, GoToLocationNamesTextThatIsNoLocation) {
  const View before = ed().view;
  dialogs.inputAnswers.push_back("Your Location is somewhere");
  trigger("mnuGoToLocation");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(testing::contains(dialogs.messages[0], "\"Your Location is somewhere\" is not a location"));
  EXPECT_EQ(ed().view, before);
  EXPECT_FALSE(markerIn(drawn()));
}

// A log the test writes while the window runs: the timer picks up each row as it is
// finished, the label goes in at the player's location with the size chosen on the menu,
// and the saved file is the one expected, byte for byte.
TEST_F(GameWindowTest, AWalkedZoneIsLabelledAtThePlayerAndSaved) {
  openSmallZone();
  appendToLog("[Mon Dec 18 20:00:00 2026] Welcome to EverQuest!\r\n"
              "[Mon Dec 18 20:00:01 2026] Your Location is 10, 20, 30\r\n");
  dialogs.openAnswers.push_back(log);
  QAction* follow = menuEntry(*window, {"File", "Follow Game Log..."});
  ASSERT_NE(follow, nullptr);
  follow->trigger();
  ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  EXPECT_TRUE(window->gameLogTimer().isActive());
  EXPECT_TRUE(child<QAction>("mnuStopGameLog")->isEnabled());
  ASSERT_TRUE(ed().tools.player());
  EXPECT_FLOAT_EQ(ed().tools.player()->x, -20);

  appendToLog("[Mon Dec 18 20:00:05 2026] You have entered Butcherblock Mountains.\r\n"
              "[Mon Dec 18 20:00:09 2026] Your Location is -50, 70, -36");
  // The test's own slot runs after the window's poll of each tick.
  int ticks = 0;
  QObject::connect(&window->gameLogTimer(), &QTimer::timeout, window.get(), [&] { ++ticks; });
  ASSERT_TRUE(waitFor([&] { return ticks >= 2; }));
  EXPECT_FLOAT_EQ(ed().tools.player()->x, -20) << "half a row waits";
  appendToLog("0.5\r\n");
  ASSERT_TRUE(waitFor([&] { return ed().tools.player()->x == -70; }));
  EXPECT_FLOAT_EQ(ed().tools.player()->y, 50);
  EXPECT_FLOAT_EQ(ed().tools.player()->z, -360.5f);
  EXPECT_TRUE(markerIn(drawn(), pixelOf(-70, 50)));

  QAction* size3 = menuEntry(*window, {"Tools", "Label Size", "3"});
  ASSERT_NE(size3, nullptr);
  size3->trigger();
  EXPECT_TRUE(size3->isChecked());
  dialogs.inputAnswers.push_back("Camp spot");
  map()->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(map(), Qt::Key_F5);
  ASSERT_EQ(ed().doc.labelCount(), 3);

  trigger("mnuStopGameLog");
  EXPECT_FALSE(window->gameLogTimer().isActive());
  trigger("mnuFileSave");
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  EXPECT_EQ(readFileBytes(zone), readFileBytes(testData("game/small_zone_walked.txt")));
}

TEST_F(GameWindowTest, ALogThatGoesAwayIsNamedAndFollowingStops) {
  appendToLog("Your Location is 1, 2, 3\n");
  dialogs.openAnswers.push_back(log);
  trigger("mnuFollowGameLog");
  ASSERT_TRUE(window->gameLogTimer().isActive());
  std::filesystem::remove(log);
  ASSERT_TRUE(waitFor([&] { return !dialogs.messages.empty(); }));
  EXPECT_EQ(dialogs.messages[0], "Cannot follow the game log \"" + log +
                                     "\": the file is not there. Following has stopped.");
  EXPECT_FALSE(window->gameLogTimer().isActive());
  EXPECT_FALSE(child<QAction>("mnuStopGameLog")->isEnabled());
}

// A double-click on a label as the platform sends it: press, release, double-click,
// release. The label box opens over the label with its text, takes the typing, and Enter
// gives the label the new text; Ctrl+Z takes it back.
TEST_F(GameWindowTest, ADoubleClickOnALabelEditsItsTextInPlace) {
  openSmallZone();
  setCurrentScale(navigation(ed(), ed(), ed(), ed().controls, ed().dialogs), 1);
  ed().view.offsetX = 3000;
  ed().view.offsetY = 6000;
  window->mirror();
  const QPoint gate = pixelOf(12, -340.5f);
  ASSERT_TRUE(map()->rect().contains(gate));
  mouse(map(), QEvent::MouseButtonPress, gate, Qt::LeftButton, Qt::LeftButton);
  mouse(map(), QEvent::MouseButtonRelease, gate, Qt::LeftButton, Qt::NoButton);
  mouse(map(), QEvent::MouseButtonDblClick, gate, Qt::LeftButton, Qt::LeftButton);
  mouse(map(), QEvent::MouseButtonRelease, gate, Qt::LeftButton, Qt::NoButton);

  auto* box = child<QLineEdit>("txtCaption");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isVisible());
  EXPECT_EQ(box->text(), QStringLiteral("North gate"));
  EXPECT_EQ(box->pos(), gate);
  EXPECT_TRUE(box->hasFocus());
  QTest::keyClicks(box, "South gate");  // the whole text was selected: typing replaces it
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_FALSE(box->isVisible());
  ASSERT_EQ(ed().doc.labelCount(), 2);
  EXPECT_EQ(ed().doc.labels()[0].text, "South_gate");

  QTest::keyClick(map(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(ed().doc.labels()[0].text, "North_gate");
}

TEST_F(GameWindowTest, TheLabelSizeIsCheckedOnTheMenuAndKept) {
  QAction* sizes[3];
  for (int i = 0; i < 3; ++i) {
    sizes[i] = menuEntry(*window, {"Tools", "Label Size", QString::number(i + 1)});
    ASSERT_NE(sizes[i], nullptr);
    EXPECT_TRUE(sizes[i]->isCheckable());
    EXPECT_EQ(sizes[i]->isChecked(), i == 0) << "size 1 on a first run";
  }
  sizes[1]->trigger();
  EXPECT_EQ(ed().pointer.labelSize, 2);
  EXPECT_TRUE(sizes[1]->isChecked());
  EXPECT_FALSE(sizes[0]->isChecked());
  EXPECT_EQ((settings.values[{"settings", "labelSize"}]), "2");

  // The next run starts with it.
  window.reset();
  window = std::make_unique<MainWindow>(&dialogs, &settings);
  window->start();
  window->frameTimer().stop();
  EXPECT_EQ(ed().pointer.labelSize, 2);
  QAction* kept = menuEntry(*window, {"Tools", "Label Size", "2"});
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->isChecked());
}

}  // namespace
}  // namespace cartovane
