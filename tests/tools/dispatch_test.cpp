#include "editor/map_input.h"

#include "tools_fixture.h"

namespace cartovane::testing {
namespace {

enum { kPointer, kPan, kSelect, kLine, kFreehand, kLabel, kCrosshair };

TEST_F(ToolsTest, ToolClickSetsToolLookAndPointer) {
  for (int index = 0; index < kToolCount; ++index) {
    SCOPED_TRACE(index);
    ed.render.redrawSuspended = true;
    ed.controls.crosshairVisible = true;
    f.surface.reset();

    imgTool_Click(ed, index);

    EXPECT_EQ(ed.tools.current(), index);
    for (int i = 0; i < kToolCount; ++i) EXPECT_EQ(ed.controls.toolSunken[i], i == index) << i;
    EXPECT_EQ(ed.controls.mapPointer, index == kPan ? MousePointer::Move : MousePointer::Default);
    EXPECT_FALSE(ed.render.redrawSuspended);
    EXPECT_FALSE(ed.controls.crosshairVisible);
    EXPECT_EQ(shows(), 1) << "the click redraws at once";
  }
}

TEST_F(ToolsTest, ToolClickKeepsChainLabelBoxAndSelection) {
  imgTool_Click(ed, kLine);
  down(MouseButton::left, {100, 100});
  addLine(0, 0, 1, 1).selected = true;
  ed.controls.labelBoxVisible = true;
  imgTool_Click(ed, kSelect);
  EXPECT_TRUE(ed.tools.line().chainOpen());
  EXPECT_TRUE(ed.controls.labelBoxVisible);
  EXPECT_TRUE(ed.doc.lines()[0].selected);
}

TEST_F(ToolsTest, ToolClickIgnoresIndicesOutsideTheRow) {
  imgTool_Click(ed, kLabel);
  for (int index : {-1, kToolCount, 100}) {
    imgTool_Click(ed, index);
    EXPECT_EQ(ed.tools.current(), kLabel);
    EXPECT_TRUE(ed.controls.toolSunken[kLabel]);
  }
}

TEST_F(ToolsTest, RightDragPansWithEveryToolButCrosshairAndLeavesToolStateAlone) {
  for (int tool = 0; tool < kCrosshair; ++tool) {
    SCOPED_TRACE(tool);
    ed.doc.lines().clear();
    ed.doc.labels().clear();
    addLine(0, 0, 5000, 5000).selected = true;
    addLine(0, 5000, 5000, 0);
    setView(1, 0, 0);
    imgTool_Click(ed, tool);
    ed.tools.line().chainOpen() = tool == kLine;
    ed.controls.labelBoxVisible = false;

    down(MouseButton::right, {1000, 1000});
    EXPECT_FLOAT_EQ(ed.pointer.pointer.zoomCentre.x, 1000);
    move(MouseButton::right, {1060, 1030});
    EXPECT_EQ(ed.controls.mapPointer, MousePointer::Move);
    move(MouseButton::right, {1100, 900});
    up(MouseButton::right, {1100, 900});

    EXPECT_FLOAT_EQ(ed.view.offsetX, 100);
    EXPECT_FLOAT_EQ(ed.view.offsetY, -100);
    EXPECT_EQ(ed.tools.current(), tool);
    EXPECT_EQ(ed.tools.line().chainOpen(), tool == kLine);
    EXPECT_TRUE(ed.doc.lines()[0].selected);
    EXPECT_FALSE(ed.doc.lines()[1].selected);
    EXPECT_EQ(ed.doc.lineCount(), 2);
    EXPECT_EQ(ed.doc.labelCount(), 0);
    EXPECT_FALSE(ed.controls.labelBoxVisible);
    EXPECT_FALSE(ed.controls.selectBoxVisible);

    move(0, {1200, 900});
    EXPECT_EQ(ed.controls.mapPointer, tool == kPan ? MousePointer::Move : MousePointer::Default);
  }
}

TEST_F(ToolsTest, RightPressWithCrosshairAsksInsteadOfPanning) {
  imgTool_Click(ed, kCrosshair);
  ed.pointer.pointer.zoomCentre = {7, 7};
  ed.tools.panAnchor = {0, 0};  // where some earlier pan ended
  f.dialogs.inputAnswers.push_back("");
  down(MouseButton::right, {1000, 1000});
  ASSERT_EQ(f.dialogs.prompts.size(), 1u);
  EXPECT_EQ(ed.view.offsetX, 0);
  EXPECT_FLOAT_EQ(ed.pointer.pointer.zoomCentre.x, 7) << "the question is not a press on the map";

  // Held on, the right button still pans, from the press point rather than the old anchor.
  move(MouseButton::right, {1040, 1010});
  EXPECT_FLOAT_EQ(ed.view.offsetX, 40);
  EXPECT_FLOAT_EQ(ed.view.offsetY, 10);
  EXPECT_EQ(ed.tools.current(), kCrosshair);
}

TEST_F(ToolsTest, LeftDragWithPanToolMovesThePicture) {
  imgTool_Click(ed, kPan);
  addLine(10, 10, 20, 20);
  down(MouseButton::left, {500, 500});
  move(MouseButton::left, {520, 470});
  move(MouseButton::left, {600, 400});
  EXPECT_FLOAT_EQ(ed.view.offsetX, 100);
  EXPECT_FLOAT_EQ(ed.view.offsetY, -100);
  EXPECT_FLOAT_EQ(ed.doc.lines()[0].start.screenX, 10) << "panning touches no record";
}

TEST_F(ToolsTest, BothButtonsHeldDoNothing) {
  addLine(0, 0, 1000, 1000);
  for (int tool : {kPointer, kPan, kSelect, kFreehand}) {
    SCOPED_TRACE(tool);
    imgTool_Click(ed, tool);
    ed.tools.panAnchor = {0, 0};
    ed.tools.freehandLast = {};
    move(MouseButton::left | MouseButton::right, at(100, 100));
    move(MouseButton::left | MouseButton::right, at(500, 500));
    EXPECT_EQ(ed.view.offsetX, 0);
    EXPECT_EQ(ed.view.offsetY, 0);
    EXPECT_FALSE(ed.doc.lines()[0].selected);
    EXPECT_FALSE(ed.controls.selectBoxVisible);
    EXPECT_EQ(ed.doc.lineCount(), 1);
  }
}

TEST_F(ToolsTest, MiddleOrSeveralButtonsPressDoNothing) {
  addLine(0, 0, 100, 100).selected = true;
  for (int tool = 0; tool < kToolCount; ++tool) {
    SCOPED_TRACE(tool);
    imgTool_Click(ed, tool);
    ed.controls.crosshairVisible = true;
    ed.pointer.pointer.zoomCentre = {1, 2};
    for (int button : {MouseButton::middle, MouseButton::left | MouseButton::right, MouseButton::left | MouseButton::middle}) {
      down(button, at(500, 500));
      down(button, at(50, 50));
    }
    EXPECT_FALSE(ed.controls.crosshairVisible) << "every press hides the crosshair";
    EXPECT_FLOAT_EQ(ed.pointer.pointer.zoomCentre.x, 1);
    EXPECT_TRUE(ed.doc.lines()[0].selected);
    EXPECT_FALSE(ed.tools.line().chainOpen());
    EXPECT_FALSE(ed.controls.labelBoxVisible);
    EXPECT_TRUE(f.dialogs.prompts.empty());
  }
}

TEST_F(ToolsTest, PointerPressTogglesOrClearsAndDragSelects) {
  addLine(0, 0, 100, 100);
  addLine(200, 0, 200, 100);
  imgTool_Click(ed, kPointer);

  down(MouseButton::left, at(50, 50));
  up(MouseButton::left, at(50, 50));
  EXPECT_TRUE(ed.doc.lines()[0].selected);
  down(MouseButton::left, at(50, 50));
  EXPECT_FALSE(ed.doc.lines()[0].selected) << "a second press unselects";

  ed.doc.lines()[1].selected = true;
  down(MouseButton::left, at(150, 300));
  EXPECT_FALSE(ed.doc.lines()[1].selected) << "a press on nothing clears the selection";

  // Dragging selects everything it passes over and never unselects.
  move(MouseButton::left, at(50, 50));
  move(MouseButton::left, at(50, 50));
  move(MouseButton::left, at(200, 60));
  EXPECT_TRUE(ed.doc.lines()[0].selected);
  EXPECT_TRUE(ed.doc.lines()[1].selected);
}

TEST_F(ToolsTest, CtrlPressKeepsTheSelectionAndDragStillSelects) {
  addLine(0, 0, 100, 100).selected = true;
  addLine(200, 0, 200, 100);
  imgTool_Click(ed, kPointer);
  key(Key::ctrl, kCtrlMask);
  down(MouseButton::left, at(50, 50));
  EXPECT_TRUE(ed.doc.lines()[0].selected) << "no toggle";
  down(MouseButton::left, at(150, 300));
  EXPECT_TRUE(ed.doc.lines()[0].selected) << "no clearing";
  move(MouseButton::left, at(200, 50));
  EXPECT_TRUE(ed.doc.lines()[1].selected);

  map_KeyUp(ed, Key::ctrl, 0);
  down(MouseButton::left, at(150, 300));
  EXPECT_FALSE(ed.doc.lines()[0].selected);
}

TEST_F(ToolsTest, SelectToolPressThenBoxAddsToIt) {
  addLine(0, 0, 100, 100);
  addLine(300, 300, 400, 400);
  addLine(1000, 1000, 1100, 1100);
  imgTool_Click(ed, kSelect);
  down(MouseButton::left, at(50, 50));
  EXPECT_TRUE(ed.doc.lines()[0].selected) << "the press is a click selection first";
  move(MouseButton::left, at(150, 120));
  move(MouseButton::left, at(450, 450));
  EXPECT_TRUE(ed.controls.selectBoxVisible);
  EXPECT_FLOAT_EQ(ed.controls.selectBox.left, at(50, 50).x);
  EXPECT_FLOAT_EQ(ed.controls.selectBox.width, 400);
  EXPECT_FALSE(ed.doc.lines()[1].selected) << "the box selects on release";
  up(MouseButton::left, at(450, 450));
  EXPECT_FALSE(ed.controls.selectBoxVisible);
  EXPECT_TRUE(ed.doc.lines()[0].selected);
  EXPECT_TRUE(ed.doc.lines()[1].selected);
  EXPECT_FALSE(ed.doc.lines()[2].selected);

  // A release without a box selects nothing.
  ed.doc.lines()[1].selected = false;
  ed.controls.selectBox = {0, 0, 15000, 15000};
  up(MouseButton::left, at(0, 0));
  EXPECT_FALSE(ed.doc.lines()[1].selected);
}

TEST_F(ToolsTest, MoveKeepsReadoutAndMousePointAndFreezesOnlyForCrosshair) {
  for (int tool = 0; tool < kToolCount; ++tool) {
    SCOPED_TRACE(tool);
    imgTool_Click(ed, tool);
    ed.render.redrawSuspended = true;
    move(0, {300 + float(tool), 450});
    EXPECT_FLOAT_EQ(ed.pointer.mousePoint.x, 300 + float(tool));
    EXPECT_FLOAT_EQ(ed.pointer.mousePoint.y, 450);
    EXPECT_EQ(ed.controls.readoutY, "450");
    EXPECT_EQ(ed.render.redrawSuspended, tool == kCrosshair);
  }
  // A right-button move thaws the picture and hides the mark with every tool.
  ed.controls.crosshairVisible = true;
  move(MouseButton::right, {310, 450});
  EXPECT_FALSE(ed.render.redrawSuspended);
  EXPECT_FALSE(ed.controls.crosshairVisible);
}

struct ArrowCase {
  int keyCode;
  int shift;
  float dx, dy;
};

const ArrowCase kArrows[] = {
    {Key::left, 0, -10, 0},
    {Key::right, 0, 10, 0},
    {Key::up, 0, 0, -10},
    {Key::down, 0, 0, 10},
    {Key::right, kShiftMask, 500, 0},
    {Key::left, kShiftMask, -500, 0},
    {Key::up, kShiftMask, 0, -500},
    {Key::right, kShiftMask | kCtrlMask, 10, 0},
    {Key::down, kShiftMask | kAltMask, 0, 10},
    {Key::left, kCtrlMask, -10, 0},
};

class ArrowKeyTest : public ToolsTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowKeyTest, MovesThePictureByTheStep) {
  const ArrowCase& c = GetParam();
  setView(3, 1000, 2000);
  addLine(10, 10, 20, 20);
  key(c.keyCode, c.shift);
  EXPECT_FLOAT_EQ(ed.view.offsetX, 1000 + c.dx);
  EXPECT_FLOAT_EQ(ed.view.offsetY, 2000 + c.dy);
  EXPECT_FLOAT_EQ(ed.view.currentScale, 3);
  EXPECT_FLOAT_EQ(ed.doc.lines()[0].start.screenX, 30);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArrowKeyTest, ::testing::ValuesIn(kArrows));

struct ZoomKeyCase {
  float scale;
  int keyCode;
  int shift;
  float expected;
};

const ZoomKeyCase kZoomKeys[] = {
    {0.015f, Key::minus, 0, 0.01f},  // the keyboard's own floor
    {0.01f, Key::minus, 0, 0.01f},
    {0.05f, Key::minus, kShiftMask, 0.01f},
    {100, Key::plus, 0, 100.0f + 0.01f},  // no ceiling on this path
    {100, Key::plus, 0, 100.0f + 0.01f},
    {1, Key::plus, kShiftMask, 1.0f + 0.1f},
    {1, Key::minus, kShiftMask, 1.0f - 0.1f},
    {1, Key::plus, kShiftMask | kCtrlMask, 1.0f + 0.01f},
    {0.5f, Key::minus, 0, 0.5f - 0.01f},  // below the scale setter's limit
};

class ZoomKeyTest : public ToolsTest, public ::testing::WithParamInterface<ZoomKeyCase> {};

TEST_P(ZoomKeyTest, ChangesTheScaleDirectly) {
  const ZoomKeyCase& c = GetParam();
  setView(c.scale, 700, -300);
  addLine(100, 200, 300, 400);
  addLabel(-50, 60);
  const float markerBefore = ed.controls.scaleMarkerX;

  key(c.keyCode, c.shift);

  EXPECT_EQ(ed.view.currentScale, c.expected);
  EXPECT_EQ(ed.view.offsetX, 700);
  EXPECT_EQ(ed.view.offsetY, -300);
  EXPECT_EQ(ed.controls.scaleMarkerX, markerBefore) << "the strip's marker stays";
  // The records follow the new scale.
  EXPECT_FLOAT_EQ(ed.doc.lines()[0].end.screenX, 300 * c.expected);
  EXPECT_FLOAT_EQ(ed.doc.labels()[0].position.screenY, 60 * c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZoomKeyTest, ::testing::ValuesIn(kZoomKeys));

TEST_F(ToolsTest, DeleteFallsBackToTheNewestRecord) {
  struct Case {
    const char* name;
    int lines, labels;
    bool selectFirstLine;
    int shift;
    int linesAfter, labelsAfter;
  };
  const Case cases[] = {
      {"empty_document", 0, 0, false, 0, 0, 0},
      {"empty_document_shift", 0, 0, false, kShiftMask, 0, 0},
      {"takes_back_last_line", 3, 2, false, 0, 2, 2},
      {"shift_takes_back_last_label", 3, 2, false, kShiftMask, 3, 1},
      {"shift_with_ctrl_is_not_shift_alone", 3, 2, false, kShiftMask | kCtrlMask, 2, 2},
      {"shift_without_lines", 0, 2, false, kShiftMask, 0, 1},
      {"selection_goes_first", 3, 2, true, 0, 2, 2},
      {"selection_goes_first_shift", 3, 2, true, kShiftMask, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ed.doc.lines().clear();
    ed.doc.labels().clear();
    for (int i = 0; i < c.lines; ++i) addLine(float(i), 0, float(i), 50);
    // Appended, not "L" + std::to_string(i), on which GCC 12 at -O3 warns falsely (-Wrestrict).
    for (int i = 0; i < c.labels; ++i)
      addLabel(float(i), 0, 0, 0, std::string("L").append(std::to_string(i)));
    if (c.selectFirstLine) ed.doc.lines()[0].selected = true;

    key(Key::del, c.shift);

    ASSERT_EQ(ed.doc.lineCount(), c.linesAfter);
    ASSERT_EQ(ed.doc.labelCount(), c.labelsAfter);
    // What is left is the front of the lists, except where the selection went.
    const float firstX = c.selectFirstLine ? 1 : 0;
    if (c.linesAfter > 0) {
      EXPECT_EQ(ed.doc.lines()[0].start.x, firstX);
    }
    if (c.labelsAfter > 0) {
      EXPECT_EQ(ed.doc.labels()[0].text, "L0");
    }
  }
}

TEST_F(ToolsTest, EscapeEndsTheChain) {
  ed.tools.line().chainOpen() = true;
  key(Key::escape);
  EXPECT_FALSE(ed.tools.line().chainOpen());
}

TEST_F(ToolsTest, ModifierFlags) {
  key(Key::ctrl, kCtrlMask);
  EXPECT_TRUE(ed.pointer.ctrlDown);
  key(Key::z);
  EXPECT_TRUE(ed.pointer.zDown);
  key(65, kShiftMask | kCtrlMask);
  EXPECT_FALSE(ed.pointer.shiftDown) << "Shift with Ctrl is not Shift alone";
  key(65, kShiftMask);
  EXPECT_TRUE(ed.pointer.shiftDown) << "any key with Shift alone";

  map_KeyUp(ed, 65, kShiftMask);
  EXPECT_TRUE(ed.pointer.shiftDown) << "Shift still held";
  map_KeyUp(ed, Key::ctrl, kShiftMask);
  EXPECT_FALSE(ed.pointer.ctrlDown);
  EXPECT_TRUE(ed.pointer.zDown);
  map_KeyUp(ed, Key::z, kShiftMask);
  EXPECT_FALSE(ed.pointer.zDown);
  map_KeyUp(ed, 65, 0);
  EXPECT_FALSE(ed.pointer.shiftDown) << "any release with no modifier";
}

TEST_F(ToolsTest, EveryKeyDownRedrawsAndNoKeyUpDoes) {
  for (int code : {65, Key::ctrl, Key::left, Key::plus, Key::del, Key::escape, 200}) {
    SCOPED_TRACE(code);
    f.surface.reset();
    key(code);
    EXPECT_EQ(shows(), 1);
    f.surface.reset();
    map_KeyUp(ed, code, 0);
    EXPECT_TRUE(f.surface.calls.empty());
  }
}

TEST_F(ToolsTest, FrozenPictureDoesNotFollowArrowKeysUntilThawed) {
  imgTool_Click(ed, kCrosshair);
  move(0, {2000, 2000});
  down(MouseButton::left, {2000, 2000});
  ASSERT_TRUE(ed.render.redrawSuspended);
  f.surface.reset();
  key(Key::right);
  move(0, {2100, 2000});
  EXPECT_FLOAT_EQ(ed.view.offsetX, 10);
  EXPECT_TRUE(f.surface.calls.empty()) << "the mark's text stays on the frozen picture";

  imgTool_Click(ed, kCrosshair);
  EXPECT_FALSE(ed.render.redrawSuspended);
  EXPECT_EQ(shows(), 1);
}

}  // namespace
}  // namespace cartovane::testing
