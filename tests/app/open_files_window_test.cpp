// Files named on the command line, as the program's start hands them to the real window,
// and the text of the window's message boxes.
#include <QAbstractButton>

#include "app/panel_widgets.h"
#include "app/qt_dialogs.h"
#include "editor/command_line.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

// A test calls start() first; caption() then reads the layer check boxes, while exitAsks() reads
// the save questions that the dialogs recorded. The names given to start() also serve as the file
// names it writes, so it takes bare names, not paths.
class CommandLineWindowTest : public WindowTest {
 protected:
  // As main() does once the event loop runs.
  void start(const std::vector<std::string>& names) {
    folder = testing::makeTempDir();
    // Each file gets one line whose start x is its index in the list, so a drawn line tells which
    // file it came from: the third name gives x 2.
    for (std::size_t i = 0; i < names.size(); ++i)
      testing::writeFileBytes(folder + "/" + names[i], "L " + std::to_string(i) + ",0,0,1,1,0,0,0,0\r\n");
    openStartFiles(window->editor(), names, folder);
    // caption() reads widgets, not the document, so the window has to take over the editor's state
    // first.
    window->mirror();
  }
  QString caption(int layer) {
    return child<QAbstractButton>(("chkLayer(" + std::to_string(layer) + ")").c_str())->text();
  }
  // Exit, as from the menu; true when the window asked about unsaved changes.
  bool exitAsks() {
    window->endTimer().setInterval(20);
    // The answer is queued before the trigger, so a question asked during it finds one waiting.
    dialogs.saveQuestionAnswers.push_back(SaveAnswer::cancel);
    QAction* exit = menuEntry(*window, {"File", "Exit"});
    EXPECT_NE(exit, nullptr);
    if (exit) exit->trigger();
    return !dialogs.saveQuestions.empty();
  }
  std::string folder;
};

TEST_F(CommandLineWindowTest, AFiveFilePackFillsTheFourLayersAndTheFifthIsNotOpened) {
  std::string titleBehindTheMessage;
  dialogs.duringMessage = [&](const std::string&) { titleBehindTheMessage = window->windowTitle().toStdString(); };
  start({"mischiefplane.txt", "mischiefplane_1.txt", "mischiefplane_2.txt", "mischiefplane_3.txt",
         "mischiefplane_4.txt"});
  // Nothing has changed while the message tells of the fifth file, nor after it.
  EXPECT_EQ(titleBehindTheMessage, "mischiefplane.txt \u2014 Cartovane");
  EXPECT_EQ(window->windowTitle().toStdString(), titleBehindTheMessage);
  EXPECT_EQ(caption(0), QStringLiteral("mischiefplane.txt"));
  for (int layer = 1; layer < kLayerCount; ++layer)
    EXPECT_EQ(caption(layer), QStringLiteral("mischiefplane_%1.txt").arg(layer));
  EXPECT_EQ(ed().doc.lineCount(), 4);
  for (const MapLine& l : ed().doc.lines()) EXPECT_EQ(l.start.x, float(l.layer));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].find(folder + "/mischiefplane_4.txt"), std::string::npos);
  EXPECT_EQ(ed().doc.activeLayer(), 0);
  EXPECT_FALSE(exitAsks());
}

TEST_F(CommandLineWindowTest, BaseLabelsAndThirdLayerGoToTheirLayersAndTheBaseStaysActive) {
  start({"trakanon.txt", "trakanon_2.txt", "trakanon_3.txt"});
  EXPECT_EQ(caption(0), QStringLiteral("trakanon.txt"));
  EXPECT_EQ(caption(1), QStringLiteral("Layer 1"));
  EXPECT_EQ(caption(2), QStringLiteral("trakanon_2.txt"));
  EXPECT_EQ(caption(3), QStringLiteral("trakanon_3.txt"));
  EXPECT_EQ(ed().doc.activeLayer(), 0);
  EXPECT_EQ(shownControls(ed()).activeLayerMarker[0], kPureRed);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(exitAsks());
}

// A window manager may maximize the window (as the last run left it) while the files named
// at start load: the map shows them fitted to the size the window took, as the fit button
// would show them, not fitted to the size it had before.
TEST_F(CommandLineWindowTest, FilesLoadedWhileTheWindowTakesItsSizeAreFittedToThatSize) {
  window->resize(700, 480);
  QApplication::processEvents();
  folder = testing::makeTempDir();
  testing::writeFileBytes(folder + "/zone.txt", "L -3270,-3157,0,3106,2957,0,0,0,0\r\n");
  dialogs.duringEvents = [] { QApplication::processEvents(); };
  QMetaObject::invokeMethod(window.get(), [&] { window->resize(1200, 850); }, Qt::QueuedConnection);
  openStartFiles(ed(), {"zone.txt"}, folder);
  window->mirror();
  ASSERT_EQ(window->size(), QSize(1200, 850));
  window->runOneFrame();
  const QImage loaded = map()->surface().image().copy();
  const std::string scale = ed().controls.scaleCaption;

  trigger("mnuFitContent");
  window->runOneFrame();
  EXPECT_EQ(ed().controls.scaleCaption, scale);
  EXPECT_EQ(differingPixels(map()->surface().image(), loaded), 0);
}

// A zone wider than the map area at the strip's lowest scale (a small window, a large
// scale factor) is fitted below that scale: all of it shows, from edge to edge of the map,
// and the strip's marker stands at its left end.
TEST_F(CommandLineWindowTest, AZoneTooLargeForTheStripsLowestScaleIsFittedWhole) {
  window->resize(560, 330);
  QApplication::processEvents();
  folder = testing::makeTempDir();
  // A short wall at each end of the zone.
  testing::writeFileBytes(folder + "/zone.txt",
                          "L -5089,-3970,0,-4900,-3970,0,0,0,0\r\nL 5300,3432,0,5486,3432,0,0,0,0\r\n");
  openStartFiles(ed(), {"zone.txt"}, folder);
  window->mirror();
  window->runOneFrame();

  const float scale = ed().view.currentScale;
  EXPECT_LT(scale, kMinScale);
  const auto* strip = child<ZoomStrip>("lblScale");
  EXPECT_EQ(strip->caption().toStdString(), scaleCaption(scale));
  EXPECT_EQ(strip->markerX(), 0);
  // The walls' outer ends are drawn in the map's first and last columns of pixels.
  const QImage& image = map()->surface().image();
  const auto darkIn = [&](int x) {
    for (int y = 0; y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < 60) return true;
    return false;
  };
  EXPECT_TRUE(darkIn(0) || darkIn(1));
  EXPECT_TRUE(darkIn(image.width() - 1) || darkIn(image.width() - 2));
}

TEST(MessageText, LabelBytesAsLatin1FileNamesAsUtf8ControlBytesEscaped) {
  struct Case {
    // A std::string rather than a char pointer, because one row holds a zero byte and is built
    // with its length of 5.
    std::string bytes;
    QString shown;
  };
  const Case cases[] = {
      {"row 2: \"caf\xE9\"", QStringLiteral("row 2: \"caf\u00E9\"")},
      {"/maps/j\xC3\xB3zef/zone.txt: row 1: \"\xE9t\xE9\"",
       QStringLiteral("/maps/j\u00F3zef/zone.txt: row 1: \"\u00E9t\u00E9\"")},
      {std::string("a\rb\0c", 5), QStringLiteral("a\\rb\\0c")},
      {"one\r\ntwo\nthree", QStringLiteral("one\ntwo\nthree")},
  };
  for (const Case& c : cases) EXPECT_EQ(messageText(c.bytes), c.shown) << c.bytes;
}

}  // namespace
}  // namespace cartovane
