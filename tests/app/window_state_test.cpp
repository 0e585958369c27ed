#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "app/qt_convert.h"
#include "editor/edit_menu.h"
#include "editor/map_input.h"
#include "editor/open_map.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

using testing::MemorySettings;

// One run of the program: the window started on the given store, ended by the caller.
std::unique_ptr<MainWindow> run(PictureDialogs& dialogs, MemorySettings& settings) {
  auto window = std::make_unique<MainWindow>(&dialogs, &settings);
  window->start();
  window->frameTimer().stop();
  QApplication::processEvents();
  return window;
}

TEST(WindowPlace, AFirstRunTakesFourFifthsOfTheScreenCentred) {
  PictureDialogs dialogs;
  MemorySettings settings;
  auto window = run(dialogs, settings);
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect at = window->geometry();
  EXPECT_NEAR(at.width(), free.width() * 0.8, 1);
  EXPECT_NEAR(at.height(), free.height() * 0.8, 1);
  EXPECT_NEAR(at.center().x(), free.center().x(), 1);
  EXPECT_NEAR(at.center().y(), free.center().y(), 1);
  EXPECT_FALSE(window->isMaximized());
}

TEST(WindowPlace, SizePlaceAndMaximizedAreKeptFromOneRunToTheNext) {
  PictureDialogs dialogs;
  MemorySettings settings;
  const QRect chosen(37, 52, 700, 500);
  {
    auto first = run(dialogs, settings);
    first->setGeometry(chosen);
    QApplication::processEvents();
  }
  {
    auto second = run(dialogs, settings);
    EXPECT_EQ(second->geometry(), chosen);
    EXPECT_FALSE(second->isMaximized());
    second->showMaximized();
    ASSERT_TRUE(waitFor([&] { return second->isMaximized(); }));
  }
  {
    auto third = run(dialogs, settings);
    EXPECT_TRUE(third->isMaximized());
    // Under the maximized state the size the user had chosen is kept.
    EXPECT_EQ(third->normalGeometry(), chosen);
  }
  // The sections the editor already used are left alone.
  for (const auto& [key, value] : settings.values)
    EXPECT_TRUE(key.first == "window" || key.first == "settings") << key.first << "/" << key.second;
}

TEST(WindowPlace, AStoredPlaceThatIsNotQtsRecordGivesAFirstRunPlace) {
  for (const char* stored : {"", "not base64 at all!", "AAAA", "////////////////"}) {
    PictureDialogs dialogs;
    MemorySettings settings;
    settings.set("window", "geometry", stored);
    auto window = run(dialogs, settings);
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_NEAR(window->width(), free.width() * 0.8, 1) << stored;
    EXPECT_NEAR(window->geometry().center().x(), free.center().x(), 1) << stored;
    EXPECT_TRUE(dialogs.messages.empty()) << stored;
  }
}

// A map the load fits, then moved by the user: a larger window keeps the map point under
// the centre of the map, in the real window's pixels.
TEST_F(WindowTest, AResizedWindowKeepsTheMapPointAtTheCentreOfTheMap) {
  const std::string path = testing::makeTempDir() + "/zone.txt";
  testing::writeFileBytes(path, "L 0,0,0,300,0,0,0,0,0\r\nL 300,0,0,300,300,0,0,0,0\r\n");
  window->resize(755, 533);
  QApplication::processEvents();
  ASSERT_TRUE(loadMapFile(ed(), ed(), ed(), ed(), ed().controls, path, 0));
  window->mirror();
  ed().view.adjustOffset(-600, 450);
  const auto centre = [&] {
    return ed().view.screenToWorld(toTwips(map()->width()) / 2, toTwips(map()->height()) / 2);
  };
  const MapVertex before = centre();
  const float scale = ed().view.currentScale;
  for (const QSize size : {QSize(1100, 800), QSize(640, 480), QSize(900, 520)}) {
    window->resize(size);
    QApplication::processEvents();
    ASSERT_EQ(map()->surface().image().size(), map()->size());
    const MapVertex after = centre();
    // Within half a pixel: the map area is a whole number of pixels.
    EXPECT_NEAR(after.x, before.x, kTwipsPerPixel / 2 / scale) << size.width();
    EXPECT_NEAR(after.y, before.y, kTwipsPerPixel / 2 / scale) << size.width();
    EXPECT_EQ(ed().view.currentScale, scale);
  }
}

// The title bar mirrors the editor's title after every command, through the window's own
// menu entries.
TEST_F(WindowTest, TheTitleBarFollowsLoadsEditsUndoAndCloseAll) {
  const std::string path = testing::makeTempDir() + "/zone.txt";
  testing::writeFileBytes(path, "L 0,0,0,300,0,0,0,0,0\r\n");
  const QString named = QStringLiteral("zone.txt \u2014 Cartovane");
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Cartovane v2.2.0"));

  dialogs.openAnswers.push_back(path);
  trigger("mnuLoadLayer(0)");
  EXPECT_EQ(window->windowTitle(), named);

  // A line drawn on the map with the Line tool, as the mouse draws it.
  chooseTool(ed(), ed(), ed(), ed(), ed(), ed().controls, Tool::line);
  click(map(), QPoint(20, 20));
  click(map(), QPoint(80, 60));
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(map(), &escape);
  ASSERT_EQ(ed().doc.lineCount(), 2);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("*") + named);

  trigger("mnuEditUndo");
  EXPECT_EQ(window->windowTitle(), named);

  trigger("mnuCloseAll");
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Cartovane v2.2.0"));
}

}  // namespace
}  // namespace cartovane
