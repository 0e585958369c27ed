#include <gtest/gtest.h>

#include "editor/navigation_commands.h"
#include "editor/shell.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;

struct ResizeCase {
  const char* name;
  float outerWidth, outerHeight;
  float mapWidth, mapHeight, panelLeft;
};

// Each case starts from the design layout (map 6795 x 7155, panels at 6840).
const ResizeCase kResizeCases[] = {
    {"design panel place", 10935, 8085, 6720, 7155, 6840},
    {"larger", 15000, 10000, 10785, 9070, 10905},
    {"panels just fit", 4215, 930, 0, 0, 120},
    {"too narrow keeps the width", 4000, 8085, 6795, 7155, -95},
    {"too short keeps the height", 10935, 900, 6720, 7155, 6840},
    {"too small keeps both", 100, 100, 6795, 7155, -3995},
};

TEST(Layout, FollowsTheOuterSize) {
  for (const ResizeCase& c : kResizeCases) {
    EditorFixture f;
    layoutForWindow(f.ed, c.outerWidth, c.outerHeight);
    const Controls& k = f.ed.controls;
    EXPECT_FLOAT_EQ(k.map.width, c.mapWidth) << c.name;
    EXPECT_FLOAT_EQ(k.map.height, c.mapHeight) << c.name;
    EXPECT_FLOAT_EQ(k.optionPanelLeft, c.panelLeft) << c.name;
    EXPECT_FLOAT_EQ(k.toolPanelLeft, c.panelLeft) << c.name;
    EXPECT_FLOAT_EQ(k.map.left, 0) << c.name;
    EXPECT_FLOAT_EQ(k.map.top, 0) << c.name;
  }
}

TEST(Layout, WideningAfterATooSmallWindowRestoresTheRule) {
  EditorFixture f;
  layoutForWindow(f.ed, 12000, 9000);
  layoutForWindow(f.ed, 3000, 500);  // both sizes would be negative: the surface keeps 7785 x 8070
  EXPECT_FLOAT_EQ(f.ed.controls.map.width, 7785);
  EXPECT_FLOAT_EQ(f.ed.controls.map.height, 8070);
  EXPECT_FLOAT_EQ(f.ed.controls.optionPanelLeft, -1095);
  layoutForWindow(f.ed, 9000, 6000);
  EXPECT_FLOAT_EQ(f.ed.controls.map.width, 4785);
  EXPECT_FLOAT_EQ(f.ed.controls.map.height, 5070);
  EXPECT_FLOAT_EQ(f.ed.controls.optionPanelLeft, 4905);
}

// What an exit request sets going: the hook goes at the first tick, the program at the second.
void expectClosingSequence(EditorFixture& f) {
  EXPECT_TRUE(f.ed.shutdown.endTimerEnabled);
  EXPECT_EQ(f.ed.shutdown.endTicks, 0);
  EXPECT_TRUE(f.ed.wheelOn);

  shutdownTick(f.ed);
  EXPECT_EQ(f.ed.shutdown.endTicks, 1);
  EXPECT_FALSE(f.ed.wheelOn);
  EXPECT_FALSE(f.ed.shutdown.ended);

  shutdownTick(f.ed);
  EXPECT_EQ(f.ed.shutdown.endTicks, 2);
  EXPECT_TRUE(f.ed.shutdown.ended);
}

TEST(Shutdown, ExitEndsAfterTwoTicks) {
  EditorFixture f;
  requestExit(f.ed);
  expectClosingSequence(f);
  // Nothing was asked or saved on the way.
  EXPECT_TRUE(f.dialogs.messages.empty());
  EXPECT_TRUE(f.dialogs.prompts.empty());
  EXPECT_TRUE(f.dialogs.saveRequests.empty());
}

TEST(Shutdown, ClosingTheWindowIsCancelledAndBecomesTheTimedShutdown) {
  EditorFixture f;
  EXPECT_TRUE(closeRequested(f.ed));
  expectClosingSequence(f);
}

TEST(Shutdown, AFurtherExitRequestDoesNotRestartTheCount) {
  EditorFixture f;
  requestExit(f.ed);
  shutdownTick(f.ed);
  requestExit(f.ed);
  EXPECT_TRUE(closeRequested(f.ed));
  EXPECT_EQ(f.ed.shutdown.endTicks, 1);
  shutdownTick(f.ed);
  EXPECT_TRUE(f.ed.shutdown.ended);
}

TEST(Shutdown, TheWheelStopsActingAfterTheFirstTick) {
  EditorFixture f;
  wheelTurned(f.ed, 120);
  const float zoomed = f.ed.view.currentScale;
  ASSERT_GT(zoomed, 1.0f);

  requestExit(f.ed);
  shutdownTick(f.ed);
  wheelTurned(f.ed, 120);
  EXPECT_FLOAT_EQ(f.ed.view.currentScale, zoomed);
}

TEST(Shutdown, TicksWithoutARequestOrAfterTheEndChangeNothing) {
  EditorFixture f;
  shutdownTick(f.ed);
  EXPECT_EQ(f.ed.shutdown.endTicks, 0);
  EXPECT_TRUE(f.ed.wheelOn);

  requestExit(f.ed);
  shutdownTick(f.ed);
  shutdownTick(f.ed);
  shutdownTick(f.ed);
  EXPECT_EQ(f.ed.shutdown.endTicks, 2);
  EXPECT_TRUE(f.ed.shutdown.ended);
}

}  // namespace
}  // namespace cartovane
