// Pointer drags that start on the selection: the whole selection follows the mouse, an end
// point of a selected line takes the end points joined to it along, a release snaps a
// moved end point, and a drag is one step of the history. A click on the selection stays
// the click it always was.

#include <cmath>
#include <string>
#include <vector>

#include "editor/editor_snapshot.h"
#include "editor/edit_menu.h"
#include "editor/shell.h"
#include "tools_fixture.h"

namespace cartovane::testing {
namespace {

void expectVertex(const MapVertex& v, const MapVertex& want) {
  EXPECT_FLOAT_EQ(v.x, want.x);
  EXPECT_FLOAT_EQ(v.y, want.y);
  EXPECT_FLOAT_EQ(v.z, want.z);
}

// Scale 15: a map unit is a pixel, the reach of a click 4 map units, snapping 8.
class RecordDragTest : public ToolsTest {
 protected:
  RecordDragTest() {
    setView(15, 0, 0);
    choose(Tool::pointer);
  }

  // A press at one map point, moves in `steps` even steps to another, a release there.
  void dragMap(float x1, float y1, float x2, float y2, int steps = 5) {
    down(MouseButton::left, at(x1, y1));
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      move(MouseButton::left, at(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t));
    }
    up(MouseButton::left, at(x2, y2));
  }

  const MapLine& line(std::size_t i) const { return ed.doc.line(i); }
};

TEST_F(RecordDragTest, ADragOnASelectedRecordMovesTheWholeSelectionAsOneStep) {
  ed.render.layerVisible = {true, true, false, false};
  addLine(100, 100, 200, 100, 0, -5, 7, true);
  addLine(100, 300, 200, 300, 1, 3, 3, true);
  addLine(100, 500, 200, 500);                    // not selected
  addLine(400, 100, 500, 100, 2, 0, 0, true);     // selected, on a hidden layer: it goes along
  addLabel(400, 400, 12, 0, "Gate", true);
  const std::string before = documentText(ed);

  dragMap(150, 100, 180, 120, 40);
  expectVertex(line(0).start, {130, 120, -5});
  expectVertex(line(0).end, {230, 120, 7});
  expectVertex(line(1).start, {130, 320, 3});
  expectVertex(line(3).end, {530, 120, 0});
  expectVertex(ed.doc.label(0).position, {430, 420, 12});
  expectVertex(line(2).start, {100, 500, 0});
  for (std::size_t i : {0u, 1u, 3u}) EXPECT_TRUE(ed.doc.lineSelected(i)) << "the press's toggle is taken back";
  EXPECT_TRUE(ed.doc.labelSelected(0));
  EXPECT_FALSE(ed.doc.lineSelected(2));

  EXPECT_EQ(editMenu(ed).undoCaption, "Undo Move 4 records") << "forty moves, one step";
  const std::string after = documentText(ed);
  undo(ed);
  EXPECT_EQ(firstDifference(documentText(ed), before), "");
  EXPECT_FALSE(ed.history.canUndo());
  redo(ed);
  EXPECT_EQ(firstDifference(documentText(ed), after), "");
}

// A chain of walls meets at (200, 100, 5). Dragging the corner of the selected wall there
// takes every end drawn at exactly that place along, whichever end of its line it is and
// whether or not the line is selected; an end a hair away, one at another height, and
// one of a hidden layer stay where they are.
TEST_F(RecordDragTest, AnEndPointDragMovesTheEndsJoinedToItAndNoOthers) {
  ed.render.layerVisible = {true, true, false, false};
  addLine(100, 100, 200, 100, 0, 5, 5, true);          // 0: the selected wall
  addLine(200, 100, 200, 200, 0, 5, 5);                // 1: joined by its start
  addLine(300, 300, 200, 100, 1, 5, 5);                // 2: joined by its end, another shown layer
  addLine(200.01f, 100, 250, 50, 0, 5, 5);             // 3: a hair away
  addLine(200, 100, 150, 150, 0, 9, 9);                // 4: the same x and y at another height
  addLine(200, 100, 260, 40, 2, 5, 5);                 // 5: joined, but its layer is hidden
  const std::string before = documentText(ed);

  dragMap(201, 101, 260, 140);
  const MapVertex corner{259, 139, 5};
  expectVertex(line(0).end, corner);
  expectVertex(line(0).start, {100, 100, 5});
  expectVertex(line(1).start, corner);
  expectVertex(line(1).end, {200, 200, 5});
  expectVertex(line(2).end, corner);
  expectVertex(line(3).start, {200.01f, 100, 5});
  expectVertex(line(4).start, {200, 100, 9});
  expectVertex(line(5).start, {200, 100, 5});
  EXPECT_FALSE(ed.doc.lineSelected(1)) << "moving an end selects nothing";
  EXPECT_TRUE(ed.doc.lineSelected(0));

  EXPECT_EQ(editMenu(ed).undoCaption, "Undo Move 3 end points");
  const std::string after = documentText(ed);
  undo(ed);
  EXPECT_EQ(firstDifference(documentText(ed), before), "");
  redo(ed);
  EXPECT_EQ(firstDifference(documentText(ed), after), "");
}

// The end nearest the press is the one grabbed, even inside the selected line's own reach:
// a short selected line is reshaped at the end pressed, not moved.
TEST_F(RecordDragTest, ThePressTakesTheNearestEndOfASelectedLine) {
  addLine(100, 100, 106, 100, 0, 0, 0, true);
  dragMap(105, 100, 105, 130);
  expectVertex(line(0).start, {100, 100, 0});
  expectVertex(line(0).end, {106, 130, 0});
}

// The release of a moved end point near another drawn end takes that end, height too, for
// every end that moved with it; the marker shows it during the drag. Snapping off, or a
// target out of reach, leaves the ends where the mouse left them.
TEST_F(RecordDragTest, AReleaseSnapsTheMovedEndPointsLikeALinePress) {
  const struct Case {
    const char* name;
    bool snapping;
    float releaseX;  // the target end is at (600, 400, -3)
    bool snaps;
  } cases[] = {
      {"within eight pixels", true, 595, true},
      {"beyond eight pixels", true, 591, false},
      {"snapping off", false, 595, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearRecords();
    ed.history.clear();
    ed.pointer.snapToEndPoints = c.snapping;
    addLine(100, 100, 200, 100, 0, 5, 5, true);
    addLine(200, 100, 200, 200, 0, 5, 5);
    addLine(600, 400, 700, 400, 0, -3, -3);

    down(MouseButton::left, at(200, 100));
    move(MouseButton::left, at(400, 300));
    move(MouseButton::left, at(c.releaseX, 400));
    const Overlays shown = ed.tools.overlays();
    EXPECT_EQ(shown.snapMarker.has_value(), c.snaps);
    if (c.snaps) {
      EXPECT_FLOAT_EQ(shown.snapMarker->x, 600);
      EXPECT_FLOAT_EQ(shown.snapMarker->y, 400);
    }
    up(MouseButton::left, at(c.releaseX, 400));
    const MapVertex want = c.snaps ? MapVertex{600, 400, -3} : MapVertex{c.releaseX, 400, 5};
    expectVertex(line(0).end, want);
    expectVertex(line(1).start, want);
    EXPECT_FALSE(ed.tools.overlays().snapMarker) << "the marker goes with the release";
    EXPECT_EQ(ed.history.undoDepth(), 1u) << "the snap is part of the drag's step";
  }
}

// A click on the selection toggles, as before; a press that shakes by less than the reach
// of a click before its release moves nothing. With Ctrl held a drag from the selection
// sweeps up what it passes, as it does from anywhere.
TEST_F(RecordDragTest, AClickOrACtrlDragOnTheSelectionMovesNothing) {
  addLine(100, 100, 200, 100, 0, 0, 0, true);
  addLine(100, 200, 200, 200);
  const std::string before = documentText(ed);

  down(MouseButton::left, at(150, 100));
  move(MouseButton::left, at(152, 102));
  up(MouseButton::left, at(152, 102));
  EXPECT_FALSE(ed.doc.lineSelected(0)) << "the click's toggle";
  EXPECT_EQ(firstDifference(documentText(ed), before), "");
  EXPECT_FALSE(ed.history.canUndo());

  ed.doc.setLineSelected(0, true);
  key(Key::ctrl, kCtrl);
  dragMap(150, 100, 150, 200);
  keyUp(Key::ctrl);
  EXPECT_TRUE(ed.doc.lineSelected(0));
  EXPECT_TRUE(ed.doc.lineSelected(1)) << "swept up";
  EXPECT_EQ(firstDifference(documentText(ed), before), "");
  EXPECT_FALSE(ed.history.canUndo());
}

// The drag starts once the mouse has gone the start distance, 4 pixels, from the press:
// at exactly that distance the selection moves, however the distance is made up; short
// of it the press and release stay a click.
TEST_F(RecordDragTest, AMoveOfTheStartDistanceMovesTheSelection) {
  const struct {
    const char* name;
    float dx, dy;  // twips from the press
    bool moves;
  } cases[] = {
      {"4 pixels across", 4 * kTwipsPerPixel, 0, true},
      {"4 pixels up", 0, -4 * kTwipsPerPixel, true},
      {"2.4 and 3.2 pixels: 4 on the slant", 36, 48, true},
      {"just short of 4 pixels", 4 * kTwipsPerPixel - 0.5f, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearRecords();
    addLine(100, 100, 200, 100, 0, 0, 0, true);
    const SurfacePoint press = at(150, 100);
    const SurfacePoint there{press.x + c.dx, press.y + c.dy};
    down(MouseButton::left, press);
    move(MouseButton::left, there);
    up(MouseButton::left, there);
    if (c.moves) {
      // A map unit is a pixel, 15 twips.
      expectVertex(line(0).start, {100 + c.dx / kTwipsPerPixel, 100 + c.dy / kTwipsPerPixel, 0});
      EXPECT_TRUE(ed.doc.lineSelected(0));
      EXPECT_EQ(editMenu(ed).undoCaption, "Undo Move 1 record");
    } else {
      expectVertex(line(0).start, {100, 100, 0});
      EXPECT_FALSE(ed.doc.lineSelected(0)) << "the click's toggle";
    }
  }
}

// An undo in the middle of a drag (its key works while the button is held) puts the
// records back; the rest of the drag leaves them there and makes no step.
TEST_F(RecordDragTest, AnUndoDuringTheDragLetsGoOfTheRecords) {
  addLine(100, 100, 200, 100, 0, 0, 0, true);
  down(MouseButton::left, at(150, 100));
  move(MouseButton::left, at(150, 150));
  ASSERT_FLOAT_EQ(line(0).start.y, 150);
  undo(ed);
  ASSERT_FLOAT_EQ(line(0).start.y, 100);
  move(MouseButton::left, at(150, 180));
  up(MouseButton::left, at(150, 180));
  EXPECT_FLOAT_EQ(line(0).start.y, 100);
  EXPECT_FALSE(ed.history.canUndo());
  EXPECT_TRUE(ed.history.canRedo());
}

// The picture follows the drag: the next frame draws the line where the mouse has taken it.
TEST_F(RecordDragTest, TheNextFrameDrawsTheRecordsWhereTheDragHasThem) {
  addLine(100, 100, 200, 100, 0, 0, 0, true);
  runFrame(ed);
  down(MouseButton::left, at(150, 100));
  move(MouseButton::left, at(150, 160));
  f.surface.reset();
  runFrame(ed);
  bool drawnMoved = false;
  for (const SurfaceCall& c : f.surface.ofKind(SurfaceCall::Line))
    drawnMoved |= c.y1 == at(0, 160).y && c.y2 == at(0, 160).y && c.x1 == at(100, 0).x;
  EXPECT_TRUE(drawnMoved);
}

}  // namespace
}  // namespace cartovane::testing
