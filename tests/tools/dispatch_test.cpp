#include "tools/dispatch.h"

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

    EXPECT_EQ(ed.tools.currentTool, index);
    for (int i = 0; i < kToolCount; ++i) EXPECT_EQ(ed.controls.toolSunken[i], i == index) << i;
    EXPECT_EQ(ed.controls.mapPointer, index == kPan ? MousePointer::Move : MousePointer::Default);
    EXPECT_FALSE(ed.render.redrawSuspended);
    EXPECT_FALSE(ed.controls.crosshairVisible);
    EXPECT_EQ(shows(), 1) << "the click redraws at once";
  }
}

TEST_F(ToolsTest, ToolClickKeepsChainLabelBoxAndSelection) {
  imgTool_Click(ed, kLine);
  down(kButtonLeft, {100, 100});
  addLine(0, 0, 1, 1).selected = true;
  ed.controls.captionVisible = true;
  imgTool_Click(ed, kSelect);
  EXPECT_TRUE(ed.tools.lineInProgress);
  EXPECT_TRUE(ed.controls.captionVisible);
  EXPECT_TRUE(ed.doc.lines[0].selected);
}

TEST_F(ToolsTest, ToolClickIgnoresIndicesOutsideTheRow) {
  imgTool_Click(ed, kLabel);
  for (int index : {-1, kToolCount, 100}) {
    imgTool_Click(ed, index);
    EXPECT_EQ(ed.tools.currentTool, kLabel);
    EXPECT_TRUE(ed.controls.toolSunken[kLabel]);
  }
}

TEST_F(ToolsTest, RightDragPansWithEveryToolButCrosshairAndLeavesToolStateAlone) {
  for (int tool = 0; tool < kCrosshair; ++tool) {
    SCOPED_TRACE(tool);
    ed.doc.lines.clear();
    ed.doc.labels.clear();
    addLine(0, 0, 5000, 5000).selected = true;
    addLine(0, 5000, 5000, 0);
    setView(1, 0, 0);
    imgTool_Click(ed, tool);
    ed.tools.lineInProgress = tool == kLine;
    ed.controls.captionVisible = false;

    down(kButtonRight, {1000, 1000});
    EXPECT_FLOAT_EQ(ed.zoomCentre.x, 1000);
    move(kButtonRight, {1060, 1030});
    EXPECT_EQ(ed.controls.mapPointer, MousePointer::Move);
    move(kButtonRight, {1100, 900});
    up(kButtonRight, {1100, 900});

    EXPECT_FLOAT_EQ(ed.view.offsetX, 100);
    EXPECT_FLOAT_EQ(ed.view.offsetY, -100);
    EXPECT_EQ(ed.tools.currentTool, tool);
    EXPECT_EQ(ed.tools.lineInProgress, tool == kLine);
    EXPECT_TRUE(ed.doc.lines[0].selected);
    EXPECT_FALSE(ed.doc.lines[1].selected);
    EXPECT_EQ(ed.doc.lineCount(), 2);
    EXPECT_EQ(ed.doc.labelCount(), 0);
    EXPECT_FALSE(ed.controls.captionVisible);
    EXPECT_FALSE(ed.controls.selectBoxVisible);

    move(0, {1200, 900});
    EXPECT_EQ(ed.controls.mapPointer, tool == kPan ? MousePointer::Move : MousePointer::Default);
  }
}

TEST_F(ToolsTest, RightPressWithCrosshairAsksInsteadOfPanning) {
  imgTool_Click(ed, kCrosshair);
  ed.zoomCentre = {7, 7};
  ed.tools.panAnchor = {0, 0};  // where some earlier pan ended
  f.dialogs.inputAnswers.push_back("");
  down(kButtonRight, {1000, 1000});
  ASSERT_EQ(f.dialogs.prompts.size(), 1u);
  EXPECT_EQ(ed.view.offsetX, 0);
  EXPECT_FLOAT_EQ(ed.zoomCentre.x, 7) << "the question is not a press on the map";

  // Held on, the right button still pans, from the press point rather than the old anchor.
  move(kButtonRight, {1040, 1010});
  EXPECT_FLOAT_EQ(ed.view.offsetX, 40);
  EXPECT_FLOAT_EQ(ed.view.offsetY, 10);
  EXPECT_EQ(ed.tools.currentTool, kCrosshair);
}

TEST_F(ToolsTest, LeftDragWithPanToolMovesThePicture) {
  imgTool_Click(ed, kPan);
  addLine(10, 10, 20, 20);
  down(kButtonLeft, {500, 500});
  move(kButtonLeft, {520, 470});
  move(kButtonLeft, {600, 400});
  EXPECT_FLOAT_EQ(ed.view.offsetX, 100);
  EXPECT_FLOAT_EQ(ed.view.offsetY, -100);
  EXPECT_FLOAT_EQ(ed.doc.lines[0].start.screenX, 10) << "panning touches no record";
}

TEST_F(ToolsTest, BothButtonsHeldDoNothing) {
  addLine(0, 0, 1000, 1000);
  for (int tool : {kPointer, kPan, kSelect, kFreehand}) {
    SCOPED_TRACE(tool);
    imgTool_Click(ed, tool);
    ed.tools.panAnchor = {0, 0};
    ed.tools.freehandLast = {};
    move(kButtonLeft | kButtonRight, at(100, 100));
    move(kButtonLeft | kButtonRight, at(500, 500));
    EXPECT_EQ(ed.view.offsetX, 0);
    EXPECT_EQ(ed.view.offsetY, 0);
    EXPECT_FALSE(ed.doc.lines[0].selected);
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
    ed.zoomCentre = {1, 2};
    for (int button : {kButtonMiddle, kButtonLeft | kButtonRight, kButtonLeft | kButtonMiddle}) {
      down(button, at(500, 500));
      down(button, at(50, 50));
    }
    EXPECT_FALSE(ed.controls.crosshairVisible) << "every press hides the crosshair";
    EXPECT_FLOAT_EQ(ed.zoomCentre.x, 1);
    EXPECT_TRUE(ed.doc.lines[0].selected);
    EXPECT_FALSE(ed.tools.lineInProgress);
    EXPECT_FALSE(ed.controls.captionVisible);
    EXPECT_TRUE(f.dialogs.prompts.empty());
  }
}

TEST_F(ToolsTest, PointerPressTogglesOrClearsAndDragSelects) {
  addLine(0, 0, 100, 100);
  addLine(200, 0, 200, 100);
  imgTool_Click(ed, kPointer);

  down(kButtonLeft, at(50, 50));
  up(kButtonLeft, at(50, 50));
  EXPECT_TRUE(ed.doc.lines[0].selected);
  down(kButtonLeft, at(50, 50));
  EXPECT_FALSE(ed.doc.lines[0].selected) << "a second press unselects";

  ed.doc.lines[1].selected = true;
  down(kButtonLeft, at(150, 300));
  EXPECT_FALSE(ed.doc.lines[1].selected) << "a press on nothing clears the selection";

  // Dragging selects everything it passes over and never unselects.
  move(kButtonLeft, at(50, 50));
  move(kButtonLeft, at(50, 50));
  move(kButtonLeft, at(200, 60));
  EXPECT_TRUE(ed.doc.lines[0].selected);
  EXPECT_TRUE(ed.doc.lines[1].selected);
}

TEST_F(ToolsTest, CtrlPressKeepsTheSelectionAndDragStillSelects) {
  addLine(0, 0, 100, 100).selected = true;
  addLine(200, 0, 200, 100);
  imgTool_Click(ed, kPointer);
  key(kKeyCtrl, kCtrlMask);
  down(kButtonLeft, at(50, 50));
  EXPECT_TRUE(ed.doc.lines[0].selected) << "no toggle";
  down(kButtonLeft, at(150, 300));
  EXPECT_TRUE(ed.doc.lines[0].selected) << "no clearing";
  move(kButtonLeft, at(200, 50));
  EXPECT_TRUE(ed.doc.lines[1].selected);

  map_KeyUp(ed, kKeyCtrl, 0);
  down(kButtonLeft, at(150, 300));
  EXPECT_FALSE(ed.doc.lines[0].selected);
}

TEST_F(ToolsTest, SelectToolPressThenBoxAddsToIt) {
  addLine(0, 0, 100, 100);
  addLine(300, 300, 400, 400);
  addLine(1000, 1000, 1100, 1100);
  imgTool_Click(ed, kSelect);
  down(kButtonLeft, at(50, 50));
  EXPECT_TRUE(ed.doc.lines[0].selected) << "the press is a click selection first";
  move(kButtonLeft, at(150, 120));
  move(kButtonLeft, at(450, 450));
  EXPECT_TRUE(ed.controls.selectBoxVisible);
  EXPECT_FLOAT_EQ(ed.controls.selectBox.left, at(50, 50).x);
  EXPECT_FLOAT_EQ(ed.controls.selectBox.width, 400);
  EXPECT_FALSE(ed.doc.lines[1].selected) << "the box selects on release";
  up(kButtonLeft, at(450, 450));
  EXPECT_FALSE(ed.controls.selectBoxVisible);
  EXPECT_TRUE(ed.doc.lines[0].selected);
  EXPECT_TRUE(ed.doc.lines[1].selected);
  EXPECT_FALSE(ed.doc.lines[2].selected);

  // A release without a box selects nothing.
  ed.doc.lines[1].selected = false;
  ed.controls.selectBox = {0, 0, 15000, 15000};
  up(kButtonLeft, at(0, 0));
  EXPECT_FALSE(ed.doc.lines[1].selected);
}

TEST_F(ToolsTest, MoveKeepsReadoutAndMousePointAndFreezesOnlyForCrosshair) {
  for (int tool = 0; tool < kToolCount; ++tool) {
    SCOPED_TRACE(tool);
    imgTool_Click(ed, tool);
    ed.render.redrawSuspended = true;
    move(0, {300 + float(tool), 450});
    EXPECT_FLOAT_EQ(ed.tools.mousePoint.x, 300 + float(tool));
    EXPECT_FLOAT_EQ(ed.tools.mousePoint.y, 450);
    EXPECT_EQ(ed.controls.lblY, "450");
    EXPECT_EQ(ed.render.redrawSuspended, tool == kCrosshair);
  }
  // A right-button move thaws the picture and hides the mark with every tool.
  ed.controls.crosshairVisible = true;
  move(kButtonRight, {310, 450});
  EXPECT_FALSE(ed.render.redrawSuspended);
  EXPECT_FALSE(ed.controls.crosshairVisible);
}

struct ArrowCase {
  int keyCode;
  int shift;
  float dx, dy;
};

const ArrowCase kArrows[] = {
    {kKeyLeft, 0, -10, 0},
    {kKeyRight, 0, 10, 0},
    {kKeyUp, 0, 0, -10},
    {kKeyDown, 0, 0, 10},
    {kKeyRight, kShiftMask, 500, 0},
    {kKeyLeft, kShiftMask, -500, 0},
    {kKeyUp, kShiftMask, 0, -500},
    {kKeyRight, kShiftMask | kCtrlMask, 10, 0},
    {kKeyDown, kShiftMask | kAltMask, 0, 10},
    {kKeyLeft, kCtrlMask, -10, 0},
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
  EXPECT_FLOAT_EQ(ed.doc.lines[0].start.screenX, 30);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArrowKeyTest, ::testing::ValuesIn(kArrows));

struct ZoomKeyCase {
  float scale;
  int keyCode;
  int shift;
  float expected;
};

const ZoomKeyCase kZoomKeys[] = {
    {0.015f, kKeySubtract, 0, 0.01f},  // the keyboard's own floor
    {0.01f, kKeyMinus, 0, 0.01f},
    {0.05f, kKeySubtract, kShiftMask, 0.01f},
    {100, kKeyAdd, 0, 100.0f + 0.01f},  // no ceiling on this path
    {100, kKeyPlus, 0, 100.0f + 0.01f},
    {1, kKeyAdd, kShiftMask, 1.0f + 0.1f},
    {1, kKeyMinus, kShiftMask, 1.0f - 0.1f},
    {1, kKeyPlus, kShiftMask | kCtrlMask, 1.0f + 0.01f},
    {0.5f, kKeySubtract, 0, 0.5f - 0.01f},  // below the scale setter's limit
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
  EXPECT_FLOAT_EQ(ed.doc.lines[0].end.screenX, 300 * c.expected);
  EXPECT_FLOAT_EQ(ed.doc.labels[0].position.screenY, 60 * c.expected);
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
    ed.doc.lines.clear();
    ed.doc.labels.clear();
    for (int i = 0; i < c.lines; ++i) addLine(float(i), 0, float(i), 50);
    // Appended, not "L" + std::to_string(i), on which GCC 12 at -O3 warns falsely (-Wrestrict).
    for (int i = 0; i < c.labels; ++i)
      addLabel(float(i), 0, 0, 0, std::string("L").append(std::to_string(i)));
    if (c.selectFirstLine) ed.doc.lines[0].selected = true;

    key(kKeyDelete, c.shift);

    ASSERT_EQ(ed.doc.lineCount(), c.linesAfter);
    ASSERT_EQ(ed.doc.labelCount(), c.labelsAfter);
    // What is left is the front of the lists, except where the selection went.
    const float firstX = c.selectFirstLine ? 1 : 0;
    if (c.linesAfter > 0) {
      EXPECT_EQ(ed.doc.lines[0].start.x, firstX);
    }
    if (c.labelsAfter > 0) {
      EXPECT_EQ(ed.doc.labels[0].text, "L0");
    }
  }
}

TEST_F(ToolsTest, EscapeEndsTheChain) {
  ed.tools.lineInProgress = true;
  key(kKeyEscape);
  EXPECT_FALSE(ed.tools.lineInProgress);
}

TEST_F(ToolsTest, ModifierFlags) {
  key(kKeyCtrl, kCtrlMask);
  EXPECT_TRUE(ed.tools.ctrlKeyDown);
  key(kKeyZ);
  EXPECT_TRUE(ed.view.zKey());
  key(65, kShiftMask | kCtrlMask);
  EXPECT_FALSE(ed.view.theShiftKeyIsDown()) << "Shift with Ctrl is not Shift alone";
  key(65, kShiftMask);
  EXPECT_TRUE(ed.view.theShiftKeyIsDown()) << "any key with Shift alone";

  map_KeyUp(ed, 65, kShiftMask);
  EXPECT_TRUE(ed.view.theShiftKeyIsDown()) << "Shift still held";
  map_KeyUp(ed, kKeyCtrl, kShiftMask);
  EXPECT_FALSE(ed.tools.ctrlKeyDown);
  EXPECT_TRUE(ed.view.zKey());
  map_KeyUp(ed, kKeyZ, kShiftMask);
  EXPECT_FALSE(ed.view.zKey());
  map_KeyUp(ed, 65, 0);
  EXPECT_FALSE(ed.view.theShiftKeyIsDown()) << "any release with no modifier";
}

TEST_F(ToolsTest, EveryKeyDownRedrawsAndNoKeyUpDoes) {
  for (int code : {65, kKeyCtrl, kKeyLeft, kKeyAdd, kKeyDelete, kKeyEscape, 200}) {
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
  down(kButtonLeft, {2000, 2000});
  ASSERT_TRUE(ed.render.redrawSuspended);
  f.surface.reset();
  key(kKeyRight);
  move(0, {2100, 2000});
  EXPECT_FLOAT_EQ(ed.view.offsetX, 10);
  EXPECT_TRUE(f.surface.calls.empty()) << "the mark's text stays on the frozen picture";

  imgTool_Click(ed, kCrosshair);
  EXPECT_FALSE(ed.render.redrawSuspended);
  EXPECT_EQ(shows(), 1);
}

}  // namespace
}  // namespace cartovane::testing
