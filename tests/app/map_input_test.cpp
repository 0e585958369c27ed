// Mouse moves that arrive in one burst reach the core once per event-loop turn, the
// newest one winning, except where the tool samples every position; and the developer's
// frame log of the real window.
#include <QAbstractButton>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <functional>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "editor/map_input.h"
#include "interaction/input.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

constexpr float T = kTwipsPerPixel;

class MapInput : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Scale 1 and no offset: a map unit is a twip, so pixel p is map position p * 15.
    ed().view.offsetX = 0;
    ed().view.offsetY = 0;
  }
  // A short vertical line through the pixel column x, from pixel row 90 to 110.
  void verticalLineAt(int x) {
    const std::string row = std::to_string(x * T) + "," + std::to_string(90 * T) + ",0," +
                            std::to_string(x * T) + "," + std::to_string(110 * T) + ",0,0,0,0";
    ASSERT_TRUE(ed().doc.addLineFromText(row).ok());
  }
  void tool(Tool t) { chooseTool(ed(), ed(), ed(), ed(), ed(), ed().controls, t); }
  void move(QPoint at, Qt::MouseButtons held) {
    mouse(map(), QEvent::MouseMove, at, Qt::NoButton, held);
  }
};

// A Pointer drag selects what lies under the positions the core is given: the first move
// of a burst and, once the loop comes round, the last.
TEST_F(MapInput, ABurstOfPointerDragMovesReachesTheCoreAsItsFirstAndLast) {
  for (int x : {20, 30, 40, 50}) verticalLineAt(x);
  mouse(map(), QEvent::MouseButtonPress, QPoint(10, 100), Qt::LeftButton, Qt::LeftButton);
  for (int x : {20, 30, 40, 50}) move(QPoint(x, 100), Qt::LeftButton);
  EXPECT_TRUE(ed().doc.lineSelected(0));
  EXPECT_FALSE(ed().doc.lineSelected(3)) << "the last move is held until the loop comes round";
  QApplication::processEvents();
  std::vector<bool> selected;
  for (std::size_t i = 0; i < ed().doc.lines().size(); ++i) selected.push_back(ed().doc.lineSelected(i));
  EXPECT_EQ(selected, (std::vector<bool>{true, false, false, true}));
  EXPECT_FLOAT_EQ(ed().pointer.mousePoint.x, 50 * T);
}

// Freehand adds a segment per 30 map units of the positions it sees, so it sees them all.
TEST_F(MapInput, FreehandDrawingIsGivenEveryMoveOfABurst) {
  tool(Tool::freehand);
  mouse(map(), QEvent::MouseButtonPress, QPoint(0, 0), Qt::LeftButton, Qt::LeftButton);
  for (int i = 1; i <= 6; ++i) move(QPoint(i * 3, 0), Qt::LeftButton);  // 45 map units apart
  EXPECT_EQ(ed().doc.lineCount(), 5);
  QApplication::processEvents();
  EXPECT_EQ(ed().doc.lineCount(), 5);
}

TEST_F(MapInput, APanBurstEndsWhereTheMouseEndsAndAFrameSeesIt) {
  mouse(map(), QEvent::MouseButtonPress, QPoint(50, 50), Qt::RightButton, Qt::RightButton);
  for (QPoint p : {QPoint(60, 52), QPoint(75, 55), QPoint(90, 70)}) move(p, Qt::RightButton);
  EXPECT_FLOAT_EQ(ed().view.offsetX, 10 * T);
  // The frame draws what the newest move made of the view, not what the first one did.
  window->runOneFrame();
  EXPECT_FLOAT_EQ(ed().view.offsetX, 40 * T);
  EXPECT_FLOAT_EQ(ed().view.offsetY, 20 * T);
  QApplication::processEvents();
  EXPECT_FLOAT_EQ(ed().view.offsetX, 40 * T);
}

// What follows a held move, in the map or elsewhere, finds it handled.
TEST_F(MapInput, AHeldMoveIsHandledBeforeTheEventAfterIt) {
  const struct {
    const char* name;
    std::function<void()> after;
  } cases[] = {
      {"release",
       [this] {
         mouse(map(), QEvent::MouseButtonRelease, QPoint(100, 80), Qt::LeftButton, Qt::NoButton);
       }},
      {"a move without the button", [this] { move(QPoint(101, 81), Qt::NoButton); }},
      {"a key",
       [this] {
         QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
         QApplication::sendEvent(map(), &press);
       }},
      {"a control of the window", [this] { child<QAbstractButton>("chkLabels")->click(); }},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    tool(Tool::select);  // Select: the box follows the drag
    mouse(map(), QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    move(QPoint(20, 20), Qt::LeftButton);
    move(QPoint(100, 80), Qt::LeftButton);
    c.after();
    const ControlRect box = ed().controls.selectBox;
    EXPECT_FLOAT_EQ(box.width, 90 * T) << c.name;
    EXPECT_FLOAT_EQ(box.height, 70 * T) << c.name;
  }
}

// The window's own loop skips idle frames, whose document revision and view are those the
// last frame was drawn from; a change that comes as an event must still be drawn.
TEST_F(MapInput, TheRunningLoopDrawsWhatAnEventChanged) {
  verticalLineAt(50);
  window->frameTimer().start();
  ASSERT_TRUE(waitFor([&] { return ed().frames.framesSkipped >= 3; }));
  const QImage before = map()->surface().image();

  // A Pointer drag over the line selects it and leaves the drawing to the loop.
  mouse(map(), QEvent::MouseButtonPress, QPoint(40, 100), Qt::LeftButton, Qt::LeftButton);
  move(QPoint(50, 100), Qt::LeftButton);
  mouse(map(), QEvent::MouseButtonRelease, QPoint(50, 100), Qt::LeftButton, Qt::NoButton);
  ASSERT_TRUE(ed().doc.lineSelected(0));
  const std::uint64_t drawn = ed().frames.framesDrawn;
  EXPECT_TRUE(waitFor([&] { return ed().frames.framesDrawn > drawn; }));
  EXPECT_NE(map()->surface().image(), before);
  window->frameTimer().stop();
}

class FrameLogWindow : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::string path = (dir.path() + QStringLiteral("/frames.log")).toStdString();

  void TearDown() override { qunsetenv("CARTOVANE_FRAME_LOG"); }

  std::vector<std::string> rows() const {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string row; std::getline(in, row);) out.push_back(row);
    return out;
  }
};

TEST_F(FrameLogWindow, EachFrameOfTheLoopIsWrittenWithItsTimeAndWhetherItWasDrawn) {
  ASSERT_TRUE(dir.isValid());
  qputenv("CARTOVANE_FRAME_LOG", QByteArray::fromStdString(path));
  PictureDialogs dialogs;
  testing::MemorySettings settings;
  MainWindow window(&dialogs, &settings);
  window.start();
  window.frameTimer().stop();
  ASSERT_TRUE(window.editor().doc.addLineFromText("0,0,0,3000,3000,0,0,0,255").ok());
  for (int i = 0; i < 3; ++i) window.runOneFrame();  // drawn, then idle
  window.editor().doc.setLineSelected(0, true);
  for (int i = 0; i < 2; ++i) window.runOneFrame();  // the selection pulses

  const std::vector<std::string> got = rows();
  ASSERT_EQ(got.size(), 5u);
  const char* expected[] = {"drawn", "skipped", "skipped", "drawn", "drawn"};
  for (std::size_t i = 0; i < got.size(); ++i) {
    const std::size_t space = got[i].find(' ');
    ASSERT_NE(space, std::string::npos) << got[i];
    EXPECT_EQ(got[i].substr(space + 1), expected[i]) << "frame " << i;
    // Milliseconds with a point and three decimals, whatever the locale.
    const std::string ms = got[i].substr(0, space);
    ASSERT_GE(ms.size(), 5u) << got[i];
    EXPECT_EQ(ms[ms.size() - 4], '.') << got[i];
    EXPECT_GE(std::atof(ms.c_str()), 0.0) << got[i];
  }
}

TEST_F(FrameLogWindow, WithoutTheVariableNothingIsWritten) {
  qunsetenv("CARTOVANE_FRAME_LOG");
  PictureDialogs dialogs;
  testing::MemorySettings settings;
  MainWindow window(&dialogs, &settings);
  window.start();
  window.frameTimer().stop();
  window.runOneFrame();
  EXPECT_TRUE(rows().empty());
}

}  // namespace
}  // namespace cartovane
