// Leaving the real window with changes not yet saved: the question, and what each answer
// does to the window and to the files on disk.

#include <QTest>
#include <QTimer>
#include <filesystem>

#include "interaction/zoom.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

using testing::readFileBytes;

// The question names the layers that changed; here the base layer, from zone.txt.
constexpr const char* kQuestion = "Save changes to the map layers before closing?\n\nChanged: zone.txt";

// small_zone.txt as the writer gives it back once Delete (with nothing selected) has
// taken its last line, "L 0, 0, 0, 1, 1, 1, 0, 0, 255", away: that row left out, every
// other row (the comment row too) as the file had it.
constexpr const char* kZoneLessItsLastLine =
    "L 1000.5, -220, 3.25, 1010, -230, 3.25, 240, 0, 0\r\n"
    "# a comment row\r\n"
    "L -5, 0, -12.5, 20, 30, 40, 240, 0, 0\r\n"
    "P 12, -340.5, 8, 0, 0, 255, 2,  North gate \r\n"
    "P 7, 7, 7, 10, 20, 30, 1, Bank, east side\r\n";

class ExitGuardTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The shutdown takes two ticks of the end timer; short ticks keep the test short.
    window->endTimer().setInterval(20);
    activate();
    map()->setFocus(Qt::OtherFocusReason);
    zone = testing::makeTempDir() + "/zone.txt";
    std::filesystem::copy_file(testing::testData("small_zone.txt"), zone);
    original = readFileBytes(zone);
  }

  void trigger(const QStringList& captions) {
    QAction* entry = menuEntry(*window, captions);
    ASSERT_NE(entry, nullptr) << captions.join(" > ").toStdString();
    entry->trigger();
  }

  // The zone opened as the base layer, less its last line.
  void openAndTakeTheLastLine() {
    dialogs.openAnswers.push_back(zone);
    trigger({"File", "Open EQ Map File", "As Base Layer"});
    ASSERT_EQ(QApplication::focusWidget(), map());
    QTest::keyClick(map(), Qt::Key_Delete);
  }

  // A window that ended the program has told the application to quit, and while it is so
  // told every event loop, a modal box's too, returns at once: the tests that come after
  // this one in the same process would see their boxes close unopened. A run of the
  // application's own loop starts and ends by clearing that.
  void TearDown() override {
    WindowTest::TearDown();
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  }

  bool closing() { return window->endTimer().isActive(); }
  bool ends() { return waitFor([&] { return ed().shutdown.ended; }); }

  std::string zone, original;
};

struct AnswerCase {
  const char* name;
  SaveAnswer answer;
  bool closes;
  bool saved;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class ExitAnswerTest : public ExitGuardTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ExitAnswerTest, ExitAsksFirstAndFollowsTheAnswer) {
  const AnswerCase& c = GetParam();
  openAndTakeTheLastLine();
  dialogs.saveQuestionAnswers.push_back(c.answer);
  trigger({"File", "Exit"});
  EXPECT_EQ(dialogs.saveQuestions, std::vector<std::string>{kQuestion});
  EXPECT_EQ(readFileBytes(zone), c.saved ? kZoneLessItsLastLine : original);
  EXPECT_EQ(closing(), c.closes);
  // The window goes on working whatever the answer.
  EXPECT_TRUE(window->isVisible());
  if (c.closes) {
    EXPECT_TRUE(ends());
  } else {
    // Cancel left everything as it was: the next Exit asks again.
    window->runOneFrame();
    EXPECT_FALSE(ed().shutdown.ended);
    EXPECT_EQ(ed().doc.lineCount(), 2);
    trigger({"File", "Exit"});
    EXPECT_EQ(dialogs.saveQuestions.size(), 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitAnswerTest,
                         ::testing::Values(AnswerCase{"Cancel", SaveAnswer::cancel, false, false},
                                           AnswerCase{"Discard", SaveAnswer::discard, true, false},
                                           AnswerCase{"Save", SaveAnswer::save, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Save closes only once every layer with records has a file: a cancelled file dialog for
// one keeps the window open, with the named layers already written.
TEST_F(ExitGuardTest, SaveClosesOnlyWhenEveryLayerWithRecordsWasSaved) {
  openAndTakeTheLastLine();
  // A black line on layer 1, which has no file. The base layer's fit moved the view; back
  // at scale 1 and offset 0 a pixel is 15 map units.
  setCurrentScale(navigation(ed(), ed(), ed(), ed().controls, ed().dialogs), 1);
  ed().view.offsetX = ed().view.offsetY = 0;
  click(child<QWidget>("lbActiveLayer(1)"), QPoint(3, 3));
  click(child<QWidget>("imgTool(3)"), QPoint(5, 5));
  click(map(), QPoint(60, 60));
  click(map(), QPoint(120, 60));
  QTest::keyClick(map(), Qt::Key_Escape);
  ASSERT_TRUE(ed().doc.layerHasRecords(1));

  dialogs.saveQuestionAnswers.push_back(SaveAnswer::save);
  dialogs.saveAnswers.push_back(std::nullopt);
  trigger({"File", "Exit"});
  EXPECT_EQ(dialogs.messages,
            std::vector<std::string>{"The layer 1 needs to have a file defined for me to save."});
  EXPECT_EQ(readFileBytes(zone), kZoneLessItsLastLine);
  EXPECT_FALSE(closing());

  // Asked again, the file named: now it closes.
  const std::string trail = std::filesystem::path(zone).parent_path().string() + "/trail.txt";
  dialogs.saveQuestionAnswers.push_back(SaveAnswer::save);
  dialogs.saveAnswers.push_back(trail);
  trigger({"File", "Exit"});
  EXPECT_EQ(dialogs.saveQuestions.size(), 2u);
  EXPECT_EQ(readFileBytes(trail), "L 900,900,0,1800,900,0,0,0,0\r\n");
  EXPECT_TRUE(closing());
  EXPECT_TRUE(ends());
}

TEST_F(ExitGuardTest, TheCloseBoxAsksTooAndAnEditTakenBackNeedsNoQuestion) {
  openAndTakeTheLastLine();
  dialogs.saveQuestionAnswers.push_back(SaveAnswer::cancel);
  EXPECT_FALSE(window->close());
  EXPECT_EQ(dialogs.saveQuestions.size(), 1u);
  EXPECT_FALSE(closing());

  // Back to the file's content: nothing is lost by leaving.
  QTest::keyClick(map(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(ed().doc.lineCount(), 3);
  trigger({"File", "Exit"});
  EXPECT_EQ(dialogs.saveQuestions.size(), 1u);
  EXPECT_TRUE(closing());
  EXPECT_TRUE(ends());
  EXPECT_EQ(readFileBytes(zone), original);
}

}  // namespace
}  // namespace cartovane
