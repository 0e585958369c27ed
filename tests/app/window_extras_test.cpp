// The window's additions beyond the original menu: the whole-zone entry, picture export,
// the two shortcuts and the View menu, and the program's own command line.

#include <QAbstractButton>
#include <QImageReader>
#include <QKeyEvent>
#include <QTest>
#include <filesystem>
#include <optional>

#include "editor/open_map.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

using testing::makeTempDir;
using testing::ProgramRun;
using testing::runProgram;

// Counts the key presses the map receives.
class KeyPressCounter : public QObject {
 public:
  QList<int> keys;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) keys << static_cast<QKeyEvent*>(e)->key();
    return false;
  }
};

class WindowExtrasTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    activate();
    map()->setFocus(Qt::OtherFocusReason);
  }
};

// Save's file dialog, in which the user lets go of Ctrl: the release goes to the dialog.
class CtrlReleasingDialogs : public PictureDialogs {
 public:
  QWidget* dialog = nullptr;
  std::optional<std::string> saveFile(const FileRequest& request) override {
    if (dialog) QTest::keyRelease(dialog, Qt::Key_Control);
    return PictureDialogs::saveFile(request);
  }
};

TEST(WindowShortcuts, CtrlSSavesWithoutReachingTheMapAndLeavesNoCtrlHeld) {
  CtrlReleasingDialogs dialogs;
  testing::MemorySettings settings;
  MainWindow window(&dialogs, &settings);
  window.start();
  window.frameTimer().stop();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QWidget dialog;
  dialogs.dialog = &dialog;
  MapWidget* map = window.mapWidget();
  map->setFocus(Qt::OtherFocusReason);
  Editor& ed = window.editor();
  // An unnamed layer with a line: saving asks for a file name.
  ASSERT_TRUE(ed.doc.addLineFromText("0,0,0,10,10,0,0,0,0"));
  KeyPressCounter counter;
  map->installEventFilter(&counter);

  QTest::keyPress(map, Qt::Key_S, Qt::ControlModifier);

  EXPECT_EQ(dialogs.saveRequests.size(), 1u);
  EXPECT_EQ(counter.keys, QList<int>{Qt::Key_Control});
  EXPECT_FALSE(ed.pointer.ctrlDown);

  // The map's own keys still work: Z is held for the wheel's height stepping.
  QTest::keyPress(map, Qt::Key_Z);
  EXPECT_TRUE(ed.pointer.zDown);
  QTest::keyRelease(map, Qt::Key_Z);
  EXPECT_FALSE(ed.pointer.zDown);
  map->removeEventFilter(&counter);
}

TEST_F(WindowExtrasTest, CtrlStaysHeldWhenTheUserStillHoldsIt) {
  // All layers have files: saving opens no box and Ctrl is still down on the map.
  QTest::keyPress(map(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(ed().pointer.ctrlDown);
  QTest::keyRelease(map(), Qt::Key_Control);
  EXPECT_FALSE(ed().pointer.ctrlDown);
}

TEST_F(WindowExtrasTest, CtrlQStartsTheShutdown) {
  QTest::keyClick(map(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(ed().shutdown.endTimerEnabled);
  EXPECT_TRUE(window->endTimer().isActive());
  EXPECT_FALSE(ed().pointer.ctrlDown);
}

TEST_F(WindowExtrasTest, WholeZoneOpensEveryLayerFile) {
  SKIP_WITHOUT_SHARED_MAPS("butcher.txt", "butcher_1.txt", "butcher_2.txt", "butcher_3.txt");
  dialogs.openAnswers.push_back(testing::sharedMap("butcher.txt"));
  trigger("mnuOpenWholeZone");
  ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  const char* const names[kLayerCount] = {"butcher.txt", "butcher_1.txt", "butcher_2.txt",
                                          "butcher_3.txt"};
  for (MapLayer l = 0; l < kLayerCount; ++l) {
    const std::string box = "chkLayer(" + std::to_string(l) + ")";
    auto* chk = child<QAbstractButton>(box.c_str());
    ASSERT_NE(chk, nullptr);
    EXPECT_EQ(chk->text(), QString::fromLatin1(names[l]));
    EXPECT_TRUE(chk->isChecked()) << box;
  }
  EXPECT_EQ(ed().doc.activeLayer(), 0);
}

TEST_F(WindowExtrasTest, ExportWritesTheMapAsDrawn) {
  SKIP_WITHOUT_SHARED_MAPS("butcher.txt");
  ASSERT_TRUE(loadMapFile(ed(), ed(), ed(), ed(), ed().controls, testing::sharedMap("butcher.txt"), 0));
  const std::string dir = makeTempDir();
  struct Case {
    std::string chosen, written;
    QByteArray format;
  };
  const Case cases[] = {{dir + "/shot", dir + "/shot.png", "png"},
                        {dir + "/shot.JPG", dir + "/shot.JPG", "jpeg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    dialogs.saveAnswers.push_back(c.chosen);
    trigger("mnuExportPicture");
    EXPECT_TRUE(dialogs.messages.empty());
    QImageReader reader(QString::fromStdString(c.written));
    EXPECT_EQ(reader.format(), c.format);
    const QImage written = reader.read();
    const QImage& shown = map()->surface().image();
    ASSERT_EQ(written.size(), shown.size());
    ASSERT_EQ(written.size(), map()->size());
    if (c.format == "png") {
      EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32),
                shown.convertToFormat(QImage::Format_RGB32));
    }
  }
}

TEST_F(WindowExtrasTest, AFailedExportIsReportedAndLeavesTheOldPicture) {
  const std::string dir = makeTempDir();
  const std::string nowhere = dir + "/no/such/folder/shot.png";
  dialogs.saveAnswers.push_back(nowhere);
  trigger("mnuExportPicture");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].find(nowhere), std::string::npos) << dialogs.messages[0];

  // A folder in the way of the file: nothing is written and the folder stays.
  const std::string blocked = dir + "/taken.png";
  std::filesystem::create_directory(blocked);
  dialogs.saveAnswers.push_back(blocked);
  trigger("mnuExportPicture");
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_NE(dialogs.messages[1].find(blocked), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
}

TEST_F(WindowExtrasTest, TheViewAidsFollowTheirMenuEntries) {
  SKIP_WITHOUT_SHARED_MAPS("butcher.txt");
  ASSERT_TRUE(loadMapFile(ed(), ed(), ed(), ed(), ed().controls, testing::sharedMap("butcher.txt"), 0));
  window->runOneFrame();
  const QImage plain = map()->surface().image().copy();
  for (const char* aid : {"mnuGrid", "mnuFadeByHeight"}) {
    SCOPED_TRACE(aid);
    ASSERT_TRUE(child<QAction>(aid)->isCheckable());
    EXPECT_FALSE(child<QAction>(aid)->isChecked());
    trigger(aid);
    EXPECT_TRUE(child<QAction>(aid)->isChecked());
    window->runOneFrame();
    EXPECT_NE(map()->surface().image(), plain);
    trigger(aid);
    EXPECT_FALSE(child<QAction>(aid)->isChecked());
    window->runOneFrame();
    EXPECT_EQ(map()->surface().image(), plain);
  }
  EXPECT_FALSE(ed().render.gridOn);
  EXPECT_FALSE(ed().render.fadeByHeight);

  // Faded at full strength, as when every record lies within the range, is the plain
  // picture to the pixel.
  ed().render.heightRange = 1e30f;
  trigger("mnuFadeByHeight");
  window->runOneFrame();
  EXPECT_EQ(map()->surface().image(), plain);
}

TEST(ProgramCommandLine, HelpAndVersionAnswerWithoutADisplay) {
  // No DISPLAY, no platform: the answers must come before Qt starts.
  const std::vector<std::string> bare = {"PATH=/usr/bin:/bin"};
  const ProgramRun help = runProgram(CARTOVANE_APP_PATH, {"--help"}, bare);
  EXPECT_EQ(help.exitCode, 0) << help.err;
  EXPECT_EQ(help.out.rfind("Usage: cartovane", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");

  const ProgramRun version = runProgram(CARTOVANE_APP_PATH, {"--version"}, bare);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, std::string("cartovane ") + CARTOVANE_VERSION + "\n");

  const ProgramRun bad = runProgram(CARTOVANE_APP_PATH, {"--frobnicate", "zone.txt"}, bare);
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("--frobnicate"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace cartovane
