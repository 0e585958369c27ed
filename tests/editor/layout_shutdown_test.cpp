#include <gtest/gtest.h>

#include "editor/navigation_commands.h"
#include "editor/open_map.h"
#include "editor/shell.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;

struct ResizeCase {
  const char* name;
  float outerWidth, clientHeight;
  float mapWidth, mapHeight, panelLeft;
};

// Each case starts from the design layout (map 6795 x 7155, panels at 6840). The map is as
// tall as the client area, however short.
const ResizeCase kResizeCases[] = {
    {"design panel place", 10935, 7155, 6720, 7155, 6840},
    {"larger", 15000, 9070, 10785, 9070, 10905},
    {"panels just fit", 4215, 0, 0, 0, 120},
    {"too narrow keeps the width", 4000, 7155, 6795, 7155, -95},
    {"shorter than the panels", 10935, 900, 6720, 900, 6840},
    {"too small keeps the width", 100, 100, 6795, 100, -3995},
    {"no height keeps the height", 10935, -15, 6720, 7155, 6840},
};

TEST(Layout, FollowsTheOuterSize) {
  for (const ResizeCase& c : kResizeCases) {
    EditorFixture f;
    layoutForWindow(f.ed, c.outerWidth, c.clientHeight);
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
  layoutForWindow(f.ed, 3000, 500);  // the width would be negative: the surface keeps 7785
  EXPECT_FLOAT_EQ(f.ed.controls.map.width, 7785);
  EXPECT_FLOAT_EQ(f.ed.controls.map.height, 500);
  EXPECT_FLOAT_EQ(f.ed.controls.optionPanelLeft, -1095);
  layoutForWindow(f.ed, 9000, 6000);
  EXPECT_FLOAT_EQ(f.ed.controls.map.width, 4785);
  EXPECT_FLOAT_EQ(f.ed.controls.map.height, 6000);
  EXPECT_FLOAT_EQ(f.ed.controls.optionPanelLeft, 4905);
}

// A map with lines, loaded into the base layer on a surface the size of the design map
// area, so the load's fit is the one the window would do.
void loadSquare(EditorFixture& f) {
  f.surface.resize(f.ed.controls.map.width, f.ed.controls.map.height);
  ASSERT_TRUE(loadIntoLayer(f.ed, f.ed, f.ed, f.ed, f.ed.controls, "square.txt",
                            {"L 0,0,0,300,0,0,0,0,0\r\nL 300,0,0,300,300,0,0,0,0\r\n"}, 0));
}

MapVertex centreOfMap(const Editor& ed) {
  return ed.view.screenToWorld(ed.controls.map.width / 2, ed.controls.map.height / 2);
}

struct ViewResizeCase {
  const char* name;
  float outerWidth, clientHeight;
};

// Larger, smaller, only one way, and a status bar's height more or less after the load.
const ViewResizeCase kViewResizeCases[] = {
    {"larger", 15000, 10000}, {"smaller", 9000, 6000},    {"wider only", 14000, 7155},
    {"taller only", 10935, 11000}, {"a status bar less", 10935, 7155 + 300},
};

TEST(LayoutView, AMovedViewKeepsThePointAtTheCentreOfTheMapArea) {
  for (const ViewResizeCase& c : kViewResizeCases) {
    EditorFixture f;
    loadSquare(f);
    layoutForWindow(f.ed, 10935, 7155);  // the design size; the fit follows it
    // The user pans and zooms away from the fit.
    f.ed.view.adjustOffset(-375, 210);
    setCurrentScale(navigation(f.ed, f.ed, f.ed, f.ed.controls, f.ed.dialogs), 3.0f);
    const View before = f.ed.view;
    const MapVertex centre = centreOfMap(f.ed);

    layoutForWindow(f.ed, c.outerWidth, c.clientHeight);
    const MapVertex after = centreOfMap(f.ed);
    EXPECT_NEAR(after.x, centre.x, 1e-3) << c.name;
    EXPECT_NEAR(after.y, centre.y, 1e-3) << c.name;
    EXPECT_EQ(f.ed.view.currentScale, before.currentScale) << c.name;
  }
}

TEST(LayoutView, AViewAsTheLoadFittedItIsFittedAgainToTheNewSize) {
  for (const ViewResizeCase& c : kViewResizeCases) {
    EditorFixture f;
    loadSquare(f);
    layoutForWindow(f.ed, c.outerWidth, c.clientHeight);
    f.surface.resize(f.ed.controls.map.width, f.ed.controls.map.height);
    // The same fit made directly at the new size: what a load into a window of that size shows.
    EditorFixture direct;
    layoutForWindow(direct.ed, c.outerWidth, c.clientHeight);
    loadSquare(direct);
    EXPECT_EQ(f.ed.view, direct.ed.view) << c.name;
    EXPECT_EQ(f.ed.controls.scaleCaption, direct.ed.controls.scaleCaption) << c.name;
  }
}

TEST(LayoutView, AfterTheRefitAMoveMakesTheViewKeepItsCentreAgain) {
  EditorFixture f;
  loadSquare(f);
  layoutForWindow(f.ed, 15000, 10000);
  f.surface.resize(f.ed.controls.map.width, f.ed.controls.map.height);
  f.ed.view.adjustOffset(150, 0);
  const MapVertex centre = centreOfMap(f.ed);
  layoutForWindow(f.ed, 12000, 9000);
  EXPECT_NEAR(centreOfMap(f.ed).x, centre.x, 1e-3);
  EXPECT_NEAR(centreOfMap(f.ed).y, centre.y, 1e-3);
}

TEST(LayoutView, AnEmptyMapKeepsItsOriginAtTheTopLeft) {
  EditorFixture f;
  const View start = f.ed.view;
  ASSERT_EQ(start.offsetX, 0);
  layoutForWindow(f.ed, 15000, 10000);
  layoutForWindow(f.ed, 15000, 10300);
  EXPECT_EQ(f.ed.view, start);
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
