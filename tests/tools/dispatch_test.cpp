/*
 * Feeds mouse and key events to an editor through the fixture and checks what they leave in the
 * tools, view, document and controls. A test picks a tool with choose, sends presses, moves,
 * releases or keys, then reads the state of ed and the drawing calls recorded in f.surface. Those
 * calls pile up, so f.surface.reset() comes just before an action whose redraws are counted.
 * Points in plain braces are surface positions, while at() turns a map position into the surface
 * position that shows it.
 */
#include "editor/map_input.h"

#include <iterator>

#include "tools_fixture.h"

namespace cartovane::testing {
namespace {

// The loops below index kTools up to kToolCount, so a mismatch has to stop the build instead of
// reading past the end or skipping a tool.
static_assert(std::size(kTools) == kToolCount, "every tool has its button");

// Each pass first puts up a crosshair mark, so the checks that it is gone cannot pass just because
// none was there. Crosshair is one of the tools tried: choosing it again takes its own mark down
// too.
TEST_F(ToolsTest, ToolClickSetsToolLookAndPointer) {
  for (int index = 0; index < kToolCount; ++index) {
    const Tool tool = kTools[index];
    SCOPED_TRACE(toolName(tool));
    // A crosshair mark, lines and text, which the click must take down.
    choose(Tool::crosshair);
    down(MouseButton::left, {2000, 2000});
    ASSERT_TRUE(ed.controls.crosshairVisible);
    ASSERT_TRUE(ed.tools.overlays().crosshair);
    // Forgets the calls made while placing the mark, so the counts below belong to the choice of
    // tool alone.
    f.surface.reset();

    choose(tool);

    EXPECT_EQ(ed.tools.current(), tool);
    // Compares each button, not just the chosen one, so the button that was down before must have
    // come up.
    for (int i = 0; i < kToolCount; ++i) EXPECT_EQ(shownControls(ed).toolSunken[i], i == index) << i;
    EXPECT_EQ(ed.controls.mapPointer, tool == Tool::pan ? MousePointer::Move : MousePointer::Default);
    EXPECT_FALSE(ed.controls.crosshairVisible);
    EXPECT_TRUE(ed.tools.overlays().empty());
    EXPECT_EQ(shows(), 1) << "the click redraws at once";
    EXPECT_TRUE(f.surface.ofKind(SurfaceCall::Text).empty()) << "the mark's text went with its lines";
  }
}

TEST_F(ToolsTest, ToolClickEndsTheChainButKeepsLabelBoxAndSelection) {
  choose(Tool::line);
  down(MouseButton::left, {100, 100});
  ASSERT_TRUE(ed.tools.line().chainOpen());
  // The press above only opened the chain and added no line, so this line is record 0, the one
  // checked at the end.
  ed.doc.setLineSelected(addLine(0, 0, 1, 1), true);
  ed.controls.labelBoxVisible = true;
  choose(Tool::select);
  EXPECT_FALSE(ed.tools.line().chainOpen()) << "a chain does not carry over into another tool";
  EXPECT_TRUE(ed.controls.labelBoxVisible);
  EXPECT_TRUE(ed.doc.lineSelected(0));
}

// The window's button i chooses static_cast<Tool>(i): the tools must be listed in the
// row's order. A click on the tool already chosen keeps it.
TEST_F(ToolsTest, ButtonIndexIsTheToolAndAClickOnTheChosenOneKeepsIt) {
  // A button index is cast straight to Tool, so reordering either the enum or kTools alone would
  // make a button choose the wrong tool.
  for (int i = 0; i < kToolCount; ++i) EXPECT_EQ(static_cast<Tool>(i), kTools[i]) << i;
  choose(Tool::label);
  choose(Tool::label);
  EXPECT_EQ(ed.tools.current(), Tool::label);
  for (int i = 0; i < kToolCount; ++i)
    EXPECT_EQ(shownControls(ed).toolSunken[i], kTools[i] == Tool::label) << i;
}

// A right drag pans whatever the tool, and must not be taken for that tool's own press, drag or
// release. The crosshair is left out because its right press asks a question, which the next test
// covers.
TEST_F(ToolsTest, RightDragPansWithEveryToolButCrosshairAndLeavesToolStateAlone) {
  for (Tool tool : kTools) {
    if (tool == Tool::crosshair) continue;
    SCOPED_TRACE(toolName(tool));
    // Records and view carry over from one pass to the next. Clearing them makes indices 0 and 1
    // mean this pass's lines, and setView undoes the last pan.
    clearRecords();
    ed.doc.setLineSelected(addLine(0, 0, 5000, 5000), true);
    addLine(0, 5000, 5000, 0);
    setView(1, 0, 0);
    choose(tool);
    if (tool == Tool::line) down(MouseButton::left, {3000, 200});  // the chain's first point
    ASSERT_EQ(ed.tools.line().chainOpen(), tool == Tool::line);
    // Choosing a tool leaves the label box as it was, so it is put down here for the check after
    // the drag to mean something.
    ed.controls.labelBoxVisible = false;

    // At scale 1 with no offset this point lies on the selected diagonal, so a press treated as a
    // selection click could toggle that line off.
    down(MouseButton::right, {1000, 1000});
    EXPECT_FLOAT_EQ(ed.pointer.zoomCentre.x, 1000);
    move(MouseButton::right, {1060, 1030});
    EXPECT_EQ(ed.controls.mapPointer, MousePointer::Move);
    move(MouseButton::right, {1100, 900});
    up(MouseButton::right, {1100, 900});

    // The pan is the whole way from the press, however many moves it took: 1100 - 1000 = 100 and
    // 900 - 1000 = -100.
    EXPECT_FLOAT_EQ(ed.view.offsetX, 100);
    EXPECT_FLOAT_EQ(ed.view.offsetY, -100);
    EXPECT_EQ(ed.tools.current(), tool);
    EXPECT_EQ(ed.tools.line().chainOpen(), tool == Tool::line);
    EXPECT_TRUE(ed.doc.lineSelected(0));
    EXPECT_FALSE(ed.doc.lineSelected(1));
    EXPECT_EQ(ed.doc.lineCount(), 2);
    EXPECT_EQ(ed.doc.labelCount(), 0);
    EXPECT_FALSE(ed.controls.labelBoxVisible);
    EXPECT_FALSE(ed.controls.selectBoxVisible);

    // The first move with no button held gives the tool its own pointer back, after the drag had
    // shown Move for every tool.
    move(MouseButton::none, {1200, 900});
    EXPECT_EQ(ed.controls.mapPointer, tool == Tool::pan ? MousePointer::Move : MousePointer::Default);
  }
}

TEST_F(ToolsTest, RightPressWithCrosshairAsksInsteadOfPanning) {
  // Some earlier pan ended at the top-left corner.
  down(MouseButton::right, {0, 0});
  // The release leaves the pan anchor at its last point. The check below needs this stale anchor:
  // a pan measured from it would jump by 1040, 1010 instead of 40, 10.
  up(MouseButton::right, {0, 0});
  ASSERT_EQ(ed.tools.pan().anchor(), (SurfacePoint{0, 0}));
  choose(Tool::crosshair);
  ed.pointer.zoomCentre = {7, 7};
  // Queued ahead of the press, because the question is put and answered while the press is being
  // handled.
  f.dialogs.inputAnswers.push_back("");
  down(MouseButton::right, {1000, 1000});
  ASSERT_EQ(f.dialogs.prompts.size(), 1u);
  EXPECT_EQ(ed.view.offsetX, 0);
  EXPECT_FLOAT_EQ(ed.pointer.zoomCentre.x, 7) << "the question is not a press on the map";

  // Held on, the right button still pans, from the press point rather than the old anchor.
  move(MouseButton::right, {1040, 1010});
  // Measured from the press at 1000, 1000: 1040 - 1000 = 40 across and 1010 - 1000 = 10 down.
  EXPECT_FLOAT_EQ(ed.view.offsetX, 40);
  EXPECT_FLOAT_EQ(ed.view.offsetY, 10);
  EXPECT_EQ(ed.tools.current(), Tool::crosshair);
}

TEST_F(ToolsTest, LeftDragWithPanToolMovesThePicture) {
  choose(Tool::pan);
  const std::size_t l = addLine(10, 10, 20, 20);
  // Taken after the line is added, so that only the drag could change it.
  const auto revision = ed.doc.revision();
  down(MouseButton::left, {500, 500});
  move(MouseButton::left, {520, 470});
  move(MouseButton::left, {600, 400});
  EXPECT_FLOAT_EQ(ed.view.offsetX, 100);
  EXPECT_FLOAT_EQ(ed.view.offsetY, -100);
  EXPECT_EQ(ed.doc.revision(), revision) << "panning touches no record";
  EXPECT_FLOAT_EQ(ed.doc.line(l).start.x, 10);
  // The record keeps its 10, 10 and only its drawn place shifts: 10 + 100 = 110 and 10 - 100 =
  // -90.
  const SurfacePoint start = ed.view.toSurface(ed.doc.line(l).start);
  EXPECT_FLOAT_EQ(start.x, 110) << "the record is drawn where the pan put the map";
  EXPECT_FLOAT_EQ(start.y, -90);
}

TEST_F(ToolsTest, BothButtonsHeldDoNothing) {
  addLine(0, 0, 1000, 1000);
  for (Tool tool : {Tool::pointer, Tool::pan, Tool::select, Tool::freehand}) {
    SCOPED_TRACE(toolName(tool));
    choose(tool);
    // The two moves run along the line and lie far more than a freehand sample apart, so a pan, a
    // drag selection, a box or a stroke would each leave a trace.
    move(MouseButton::several, at(100, 100));
    move(MouseButton::several, at(500, 500));
    EXPECT_EQ(ed.view.offsetX, 0);
    EXPECT_EQ(ed.view.offsetY, 0);
    EXPECT_FALSE(ed.doc.lineSelected(0));
    EXPECT_FALSE(ed.controls.selectBoxVisible);
    EXPECT_EQ(ed.doc.lineCount(), 1);
  }
}

TEST_F(ToolsTest, MiddleOrSeveralButtonsPressDoNothing) {
  ed.doc.setLineSelected(addLine(0, 0, 100, 100), true);
  for (Tool tool : kTools) {
    SCOPED_TRACE(toolName(tool));
    choose(tool);
    // Set directly instead of by a crosshair press, so that it is up for every tool when the
    // presses come.
    ed.controls.crosshairVisible = true;
    // A value that none of the presses below could produce, so any write to the zoom centre shows.
    ed.pointer.zoomCentre = {1, 2};
    for (MouseButton button : {MouseButton::middle, MouseButton::several}) {
      down(button, at(500, 500));
      // The first point is off the selected line and this one is on it, so both clearing and
      // toggling would be noticed.
      down(button, at(50, 50));
    }
    EXPECT_FALSE(ed.controls.crosshairVisible) << "every press hides the crosshair";
    EXPECT_FLOAT_EQ(ed.pointer.zoomCentre.x, 1);
    EXPECT_TRUE(ed.doc.lineSelected(0));
    EXPECT_FALSE(ed.tools.line().chainOpen());
    EXPECT_FALSE(ed.controls.labelBoxVisible);
    EXPECT_TRUE(f.dialogs.prompts.empty());
  }
}

TEST_F(ToolsTest, PointerPressTogglesOrClearsAndDragSelects) {
  addLine(0, 0, 100, 100);
  addLine(200, 0, 200, 100);
  choose(Tool::pointer);

  down(MouseButton::left, at(50, 50));
  up(MouseButton::left, at(50, 50));
  EXPECT_TRUE(ed.doc.lineSelected(0));
  down(MouseButton::left, at(50, 50));
  EXPECT_FALSE(ed.doc.lineSelected(0)) << "a second press unselects";

  ed.doc.setLineSelected(1, true);
  // Far from both lines: the nearer one, at x = 200, ends at y = 100. A press that hits nothing
  // drops the whole selection.
  down(MouseButton::left, at(150, 300));
  EXPECT_FALSE(ed.doc.lineSelected(1)) << "a press on nothing clears the selection";

  // Dragging selects everything it passes over and never unselects.
  move(MouseButton::left, at(50, 50));
  move(MouseButton::left, at(50, 50));
  move(MouseButton::left, at(200, 60));
  EXPECT_TRUE(ed.doc.lineSelected(0));
  EXPECT_TRUE(ed.doc.lineSelected(1));
}

TEST_F(ToolsTest, CtrlPressKeepsTheSelectionAndDragStillSelects) {
  ed.doc.setLineSelected(addLine(0, 0, 100, 100), true);
  addLine(200, 0, 200, 100);
  choose(Tool::pointer);
  // Ctrl counts as held from this key down until the keyUp below, which is why the same press on
  // empty map clears the selection only at the end.
  key(Key::ctrl, kCtrl);
  down(MouseButton::left, at(50, 50));
  EXPECT_TRUE(ed.doc.lineSelected(0)) << "no toggle";
  down(MouseButton::left, at(150, 300));
  EXPECT_TRUE(ed.doc.lineSelected(0)) << "no clearing";
  move(MouseButton::left, at(200, 50));
  EXPECT_TRUE(ed.doc.lineSelected(1));

  keyUp(Key::ctrl);
  down(MouseButton::left, at(150, 300));
  EXPECT_FALSE(ed.doc.lineSelected(0));
}

TEST_F(ToolsTest, SelectToolPressThenBoxAddsToIt) {
  addLine(0, 0, 100, 100);
  addLine(300, 300, 400, 400);
  addLine(1000, 1000, 1100, 1100);
  choose(Tool::select);
  down(MouseButton::left, at(50, 50));
  EXPECT_TRUE(ed.doc.lineSelected(0)) << "the press is a click selection first";
  // The box grows from the press point, not from the first move, so its left edge stays at map x
  // 50.
  move(MouseButton::left, at(150, 120));
  move(MouseButton::left, at(450, 450));
  EXPECT_TRUE(ed.controls.selectBoxVisible);
  EXPECT_FLOAT_EQ(ed.controls.selectBox.left, at(50, 50).x);
  EXPECT_FLOAT_EQ(ed.controls.selectBox.width, 400);
  EXPECT_FALSE(ed.doc.lineSelected(1)) << "the box selects on release";
  up(MouseButton::left, at(450, 450));
  EXPECT_FALSE(ed.controls.selectBoxVisible);
  EXPECT_TRUE(ed.doc.lineSelected(0));
  EXPECT_TRUE(ed.doc.lineSelected(1));
  EXPECT_FALSE(ed.doc.lineSelected(2));

  // A release without a box selects nothing.
  ed.doc.setLineSelected(1, false);
  ed.controls.selectBox = {0, 0, 15000, 15000};
  up(MouseButton::left, at(0, 0));
  EXPECT_FALSE(ed.doc.lineSelected(1));
}

TEST_F(ToolsTest, MoveKeepsReadoutAndMousePointAndOnlyARightMoveTakesTheMarkDown) {
  for (int i = 0; i < kToolCount; ++i) {
    SCOPED_TRACE(toolName(kTools[i]));
    choose(kTools[i]);
    // x differs for each tool, so a mouse point left over from the previous pass would fail.
    move(MouseButton::none, {300 + float(i), 450});
    EXPECT_FLOAT_EQ(ed.pointer.mousePoint.x, 300 + float(i));
    EXPECT_FLOAT_EQ(ed.pointer.mousePoint.y, 450);
    EXPECT_EQ(ed.controls.readoutY, "450");
  }
  // The crosshair's mark, lines and text, stays through moves with the left button or none.
  choose(Tool::crosshair);
  down(MouseButton::left, {300, 450});
  // A copy of the overlays, against which the state after the moves is compared as a whole, text
  // included.
  const Overlays marked = ed.tools.overlays();
  ASSERT_TRUE(marked.crosshair);
  move(MouseButton::none, {310, 450});
  move(MouseButton::left, {320, 450});
  EXPECT_TRUE(ed.controls.crosshairVisible);
  EXPECT_EQ(ed.tools.overlays(), marked);

  // A right-button move takes the lines and the text down, and the picture shows it at once.
  f.surface.reset();
  move(MouseButton::right, {330, 450});
  EXPECT_FALSE(ed.controls.crosshairVisible);
  EXPECT_FALSE(ed.tools.overlays().crosshair);
  EXPECT_EQ(shows(), 1);
  EXPECT_TRUE(f.surface.ofKind(SurfaceCall::Text).empty());
}

// One key press and the change it must make to the view offset, in surface units.
struct ArrowCase {
  Key key;
  Modifiers mods;
  float dx, dy;
};

// Shift alone makes the step 500. Shift together with Ctrl or Alt falls back to 10, the same as
// Ctrl alone or no modifier.
const ArrowCase kArrows[] = {
    {Key::left, {}, -10, 0},
    {Key::right, {}, 10, 0},
    {Key::up, {}, 0, -10},
    {Key::down, {}, 0, 10},
    {Key::right, kShift, 500, 0},
    {Key::left, kShift, -500, 0},
    {Key::up, kShift, 0, -500},
    {Key::right, kShiftCtrl, 10, 0},
    {Key::down, kShiftAlt, 0, 10},
    {Key::left, kCtrl, -10, 0},
};

class ArrowKeyTest : public ToolsTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowKeyTest, MovesThePictureByTheStep) {
  const ArrowCase& c = GetParam();
  // Scale 3 shows that the step is not multiplied by the scale: a plain arrow moves the picture by
  // 10, not 30.
  setView(3, 1000, 2000);
  const std::size_t l = addLine(10, 10, 20, 20);
  key(c.key, c.mods);
  EXPECT_FLOAT_EQ(ed.view.offsetX, 1000 + c.dx);
  EXPECT_FLOAT_EQ(ed.view.offsetY, 2000 + c.dy);
  EXPECT_FLOAT_EQ(ed.view.currentScale, 3);
  // The record is drawn at the scale as before, moved by the step.
  const SurfacePoint start = ed.view.toSurface(ed.doc.line(l).start);
  // The line starts at map 10, drawn 10 * 3 = 30 from the map origin, and the origin itself moves
  // with the offset.
  EXPECT_FLOAT_EQ(start.x, 1000 + c.dx + 30);
  EXPECT_FLOAT_EQ(start.y, 2000 + c.dy + 30);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArrowKeyTest, ::testing::ValuesIn(kArrows));

// The result is compared exactly, so expected is written as the same float sum the key performs,
// such as 1.0f + 0.1f, rather than as a rounded literal.
struct ZoomKeyCase {
  float scale;
  Key key;
  Modifiers mods;
  float expected;
};

// The step is 0.01, or 0.1 with Shift alone. A result under 0.01 is raised to 0.01: Shift and
// minus at 0.05 would give -0.05.
const ZoomKeyCase kZoomKeys[] = {
    {0.015f, Key::minus, {}, 0.01f},  // the keyboard's own floor
    {0.01f, Key::minus, {}, 0.01f},
    {0.05f, Key::minus, kShift, 0.01f},
    {100, Key::plus, {}, 100.0f + 0.01f},  // no ceiling on this path
    {100, Key::plus, {}, 100.0f + 0.01f},
    {1, Key::plus, kShift, 1.0f + 0.1f},
    {1, Key::minus, kShift, 1.0f - 0.1f},
    {1, Key::plus, kShiftCtrl, 1.0f + 0.01f},
    {0.5f, Key::minus, {}, 0.5f - 0.01f},  // below the scale setter's limit
};

class ZoomKeyTest : public ToolsTest, public ::testing::WithParamInterface<ZoomKeyCase> {};

TEST_P(ZoomKeyTest, ChangesTheScaleDirectly) {
  const ZoomKeyCase& c = GetParam();
  setView(c.scale, 700, -300);
  const std::size_t l = addLine(100, 200, 300, 400);
  const std::size_t p = addLabel(-50, 60);
  const float markerBefore = ed.controls.scaleMarkerX;

  key(c.key, c.mods);

  EXPECT_EQ(ed.view.currentScale, c.expected);
  // With the offset untouched, the map origin stays drawn at 700, -300 while everything else
  // closes in on it or spreads from it.
  EXPECT_EQ(ed.view.offsetX, 700);
  EXPECT_EQ(ed.view.offsetY, -300);
  EXPECT_EQ(ed.controls.scaleMarkerX, markerBefore) << "the strip's marker stays";
  // The records are drawn at the new scale about the map origin, which keeps its place.
  EXPECT_FLOAT_EQ(ed.view.toSurface(ed.doc.line(l).end).x, 700 + 300 * c.expected);
  // For the case that goes from 0.5 to 0.49, the line's end lands at x 700 + 147 = 847 and the
  // label at y -300 + 29.4 = -270.6.
  EXPECT_FLOAT_EQ(ed.view.toSurface(ed.doc.label(p).position).y, -300 + 60 * c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZoomKeyTest, ::testing::ValuesIn(kZoomKeys));

// Delete takes the selected line if there is one, with or without Shift. With no selection it
// takes the last line, or with Shift alone the last label.
TEST_F(ToolsTest, DeleteFallsBackToTheNewestRecord) {
  struct Case {
    const char* name;
    int lines, labels;
    bool selectFirstLine;
    Modifiers mods;
    int linesAfter, labelsAfter;
  };
  const Case cases[] = {
      {"empty_document", 0, 0, false, {}, 0, 0},
      {"empty_document_shift", 0, 0, false, kShift, 0, 0},
      {"takes_back_last_line", 3, 2, false, {}, 2, 2},
      {"shift_takes_back_last_label", 3, 2, false, kShift, 3, 1},
      {"shift_with_ctrl_is_not_shift_alone", 3, 2, false, kShiftCtrl, 2, 2},
      {"shift_without_lines", 0, 2, false, kShift, 0, 1},
      {"selection_goes_first", 3, 2, true, {}, 2, 2},
      {"selection_goes_first_shift", 3, 2, true, kShift, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearRecords();
    // Each line's x is its index, so the first x left tells which line went: 0 if the last was
    // taken, 1 if the selected first one was.
    for (int i = 0; i < c.lines; ++i) addLine(float(i), 0, float(i), 50);
    // Appended, not "L" + std::to_string(i), on which GCC 12 at -O3 warns falsely (-Wrestrict).
    for (int i = 0; i < c.labels; ++i)
      addLabel(float(i), 0, 0, 0, std::string("L").append(std::to_string(i)));
    if (c.selectFirstLine) ed.doc.setLineSelected(0, true);

    key(Key::del, c.mods);

    // These stop the test on a wrong count, before the front records are read by index below.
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
  choose(Tool::line);
  down(MouseButton::left, {100, 100});
  ASSERT_TRUE(ed.tools.line().chainOpen());
  key(Key::escape);
  EXPECT_FALSE(ed.tools.line().chainOpen());
}

// shiftDown follows the modifiers sent with each key event, whichever key it is, while ctrlDown
// and zDown last until their own key is released. The steps build on each other, so their order
// matters.
TEST_F(ToolsTest, ModifierFlags) {
  key(Key::ctrl, kCtrl);
  EXPECT_TRUE(ed.pointer.ctrlDown);
  key(Key::z);
  EXPECT_TRUE(ed.pointer.zDown);
  key(Key::other, kShiftCtrl);
  EXPECT_FALSE(ed.pointer.shiftDown) << "Shift with Ctrl is not Shift alone";
  key(Key::other, kShift);
  EXPECT_TRUE(ed.pointer.shiftDown) << "any key with Shift alone";

  keyUp(Key::other, kShift);
  EXPECT_TRUE(ed.pointer.shiftDown) << "Shift still held";
  // The release of Ctrl clears only its own flag, though Shift is still reported as held.
  keyUp(Key::ctrl, kShift);
  EXPECT_FALSE(ed.pointer.ctrlDown);
  EXPECT_TRUE(ed.pointer.zDown);
  keyUp(Key::z, kShift);
  EXPECT_FALSE(ed.pointer.zDown);
  keyUp(Key::other);
  EXPECT_FALSE(ed.pointer.shiftDown) << "any release with no modifier";
}

TEST_F(ToolsTest, EveryKeyDownRedrawsAndNoKeyUpDoes) {
  for (Key k : {Key::other, Key::enter, Key::escape, Key::shift, Key::ctrl, Key::left, Key::right,
                Key::up, Key::down, Key::del, Key::z, Key::plus, Key::minus}) {
    SCOPED_TRACE(static_cast<int>(k));
    f.surface.reset();
    key(k);
    EXPECT_EQ(shows(), 1);
    f.surface.reset();
    keyUp(k);
    // Not even a drawing call without a show is allowed: the list must be empty.
    EXPECT_TRUE(f.surface.calls.empty());
  }
}

TEST_F(ToolsTest, ArrowKeysAfterAMarkRedrawWithItsTextOnTop) {
  choose(Tool::crosshair);
  move(MouseButton::none, {2000, 2000});
  down(MouseButton::left, {2000, 2000});
  // Kept as a copy to compare with after the later key and mouse events.
  const std::optional<Overlays::Mark> mark = ed.tools.overlays().crosshair;
  ASSERT_TRUE(mark);
  f.surface.reset();
  key(Key::right);
  EXPECT_FLOAT_EQ(ed.view.offsetX, 10);
  EXPECT_EQ(shows(), 1) << "the key redraws at once";
  const std::optional<SurfaceCall> last = lastDrawingBeforeShow();
  ASSERT_TRUE(last);
  // The text has to be the last thing drawn before the picture is shown, or records redrawn by the
  // key could cover it.
  EXPECT_EQ(last->kind, SurfaceCall::Text);
  EXPECT_EQ(last->text, mark->text);
  EXPECT_FLOAT_EQ(last->x1, 2020);
  EXPECT_FLOAT_EQ(last->y1, 1700);

  // The text stays beside its mark, not beside the mouse; a plain move redraws nothing.
  move(MouseButton::none, {2100, 2000});
  EXPECT_EQ(ed.tools.overlays().crosshair, mark);
  // Nothing was reset since the arrow key, so the 1 is still that key's redraw and the move added
  // none.
  EXPECT_EQ(shows(), 1);

  // Choosing the tool again takes the mark down, text and all.
  f.surface.reset();
  choose(Tool::crosshair);
  EXPECT_EQ(shows(), 1);
  EXPECT_TRUE(f.surface.ofKind(SurfaceCall::Text).empty());
}

}  // namespace
}  // namespace cartovane::testing
