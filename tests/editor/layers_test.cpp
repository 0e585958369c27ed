/*
 * Checks what choosing, hiding, clearing and closing map layers do to the document, the layer
 * controls, the view, the undo history and an open line chain. Two helpers put records on a chosen
 * layer, the tests then run the editor's commands, and the results are read back from the
 * document, the view and shownControls. A new fixture is built for each case, so no state passes
 * from one case to the next. Activating a layer can itself tick a box and redraw, so a test of a
 * later step reads the ticks or resets the surface after the activation.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "editor/edit_menu.h"
#include "editor/editor.h"
#include "editor/mirror.h"
#include "editor/layers.h"
#include "editor/map_input.h"
#include "editor/save_map.h"
#include "interaction/zoom.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::PartsFixture;
using testing::SurfaceCall;

// Counts from the surface's creation or its last reset(), so a test resets before the step it
// wants to measure alone.
int frames(const testing::RecordingSurface& surface) { return int(surface.ofKind(SurfaceCall::Show).size()); }

// Whole records with their layer: text given layer 0 would go to the active layer, and
// the tests here want layer 0 itself.
void addLineOn(Zone& zone, MapLayer layer, float x) {
  MapLine l;
  l.start = {x, 0, 0};
  l.end = {1, 1, 0};
  l.layer = static_cast<std::int16_t>(layer);
  zone.doc.addLine(l);
}

// Sets no position or colour: the tests here look at a label's text and at the number of labels,
// nothing more.
void addLabelOn(Zone& zone, MapLayer layer, const std::string& text) {
  MapLabel p;
  p.size = 1;
  p.text = text;
  p.layer = static_cast<std::int16_t>(layer);
  zone.doc.addLabel(p);
}

TEST(ActiveLayer, MarksTicksAndRedraws) {
  for (MapLayer layer = 0; layer < kLayerCount; ++layer) {
    for (bool ticked : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "layer " << layer << " ticked " << ticked);
      EditorFixture f;
      f.ed.render.layerVisible[layer] = ticked;
      const int focus = f.ed.controls.mapFocusRequests;

      setActiveLayer(f.ed, f.ed, f.ed, f.ed, f.ed.controls, layer);

      EXPECT_EQ(f.ed.doc.activeLayer(), layer);
      // The loop covers the other markers too, so the layer that was active before must lose its
      // red: choosing layer 2 in a new fixture has to turn marker 0 white.
      for (MapLayer i = 0; i < kLayerCount; ++i)
        EXPECT_EQ(shownControls(f.ed).activeLayerMarker[i], i == layer ? kPureRed : kWhite);
      EXPECT_TRUE(f.ed.render.layerVisible[layer]);
      // Ticking a clear box runs its click: a redraw and the focus back to the map.
      EXPECT_EQ(f.ed.controls.mapFocusRequests, focus + (ticked ? 0 : 1));
      // The activation draws one frame. With the box clear, the click it runs draws another, which
      // makes two.
      EXPECT_EQ(frames(f.surface), ticked ? 1 : 2);
    }
  }
}

TEST(ActiveLayer, LeavesTheOtherTicksAndRunsAgainForTheActiveLayer) {
  EditorFixture f;
  // Box 2 starts clear and must stay clear: activating layer 3 may tick its own box and no other.
  f.ed.render.layerVisible = {true, true, false, false};
  setActiveLayer(f.ed, f.ed, f.ed, f.ed, f.ed.controls, 3);
  EXPECT_EQ(f.ed.render.layerVisible, (std::array<bool, 4>{true, true, false, true}));
  f.surface.reset();
  // The second call is not skipped although layer 3 is active already. Its box is ticked by now,
  // so no click runs and a single frame is drawn.
  setActiveLayer(f.ed, f.ed, f.ed, f.ed, f.ed.controls, 3);
  EXPECT_EQ(frames(f.surface), 1);
  EXPECT_EQ(shownControls(f.ed).activeLayerMarker[3], kPureRed);
}

TEST(ActiveLayer, IgnoresALayerThatDoesNotExist) {
  // One value below the range, the first one past the last layer (3), and one far outside.
  for (MapLayer bad : {-1, 4, 100}) {
    EditorFixture f;
    setActiveLayer(f.ed, f.ed, f.ed, f.ed, f.ed.controls, 2);
    setActiveLayer(f.ed, f.ed, f.ed, f.ed, f.ed.controls, bad);
    EXPECT_EQ(f.ed.doc.activeLayer(), 2);
    EXPECT_EQ(shownControls(f.ed).activeLayerMarker[2], kPureRed);
  }
}

TEST(LayerBox, UntickingTheActiveLayerHidesItButKeepsItActive) {
  PartsFixture f;
  setActiveLayer(f.zone, f.viewport, f.bench, f.game, f.controls, 1);
  f.surface.reset();
  const int focus = f.controls.mapFocusRequests;
  setLayerVisible(f.zone, f.viewport, f.bench, f.game, f.controls, 1, false);
  EXPECT_EQ(frames(f.surface), 1);
  EXPECT_EQ(f.controls.mapFocusRequests, focus + 1);
  EXPECT_EQ(f.zone.doc.activeLayer(), 1);
  EXPECT_FALSE(f.viewport.render.layerVisible[1]);
  // A line given as text names no layer and so goes to the active one. It lands on layer 1 even
  // while that layer is hidden.
  ASSERT_TRUE(f.zone.doc.addLineFromText("1,2,3,4,5,6,7,8,9"));
  EXPECT_EQ(f.zone.doc.lines().back().layer, 1);
}

TEST(ClearLayer, RemovesOnlyThatLayerAndItsName) {
  EditorFixture f;
  // The two lines of layer 2 are not neighbours, so the removal has to pick them out around the
  // line of layer 1 and keep the remaining order, 0 then 1.
  for (MapLayer l : {0, 2, 1, 2}) addLineOn(f.ed, l, float(10 * l));
  addLabelOn(f.ed, 2, "gone");
  addLabelOn(f.ed, 3, "kept");
  nameLayer(f.ed, 2, "/maps/zone_2.txt");
  nameLayer(f.ed, 1, "/maps/zone_1.txt");
  setActiveLayer(f.ed, f.ed, f.ed, f.ed, f.ed.controls, 2);
  const auto ticks = f.ed.render.layerVisible;

  clearLayer(f.ed, 2);

  ASSERT_EQ(f.ed.doc.lineCount(), 2);
  EXPECT_EQ(f.ed.doc.lines()[0].layer, 0);
  EXPECT_EQ(f.ed.doc.lines()[1].layer, 1);
  ASSERT_EQ(f.ed.doc.labelCount(), 1);
  EXPECT_EQ(f.ed.doc.labels()[0].text, "kept");
  EXPECT_EQ(f.ed.doc.layerFileNames()[2], "");
  // Without a file the caption falls back to the layer's own name; with one it shows the file name
  // without its folder, while the document keeps the full path.
  EXPECT_EQ(shownControls(f.ed).layerCaption[2], "Layer 2");
  EXPECT_EQ(f.ed.doc.layerFileNames()[1], "/maps/zone_1.txt");
  EXPECT_EQ(shownControls(f.ed).layerCaption[1], "zone_1.txt");
  EXPECT_EQ(f.ed.doc.activeLayer(), 2);
  EXPECT_EQ(f.ed.render.layerVisible, ticks);
}

TEST(CloseAll, EmptiesEveryLayerAndResetsTheView) {
  EditorFixture f;
  for (MapLayer l = 0; l < kLayerCount; ++l) {
    addLineOn(f.ed, l, 1);
    addLabelOn(f.ed, l, "x");
    nameLayer(f.ed, l, "/maps/layer" + std::to_string(l) + ".txt");
  }
  // These activations tick boxes 3 and 2, and box 0 is cleared by hand below. Box 1 was never
  // ticked, so the close starts from false, false, true, true and may change box 0 alone.
  setActiveLayer(f.ed, f.ed, f.ed, f.ed, f.ed.controls, 3);
  setActiveLayer(f.ed, f.ed, f.ed, f.ed, f.ed.controls, 2);
  f.ed.render.layerVisible[0] = false;
  setCurrentScale(navigation(f.ed, f.ed, f.ed, f.ed.controls, f.ed.dialogs), 12);
  f.ed.view.offsetX = 400;
  f.ed.view.offsetY = -90;

  closeAllLayers(f.ed);

  EXPECT_EQ(f.ed.doc.lineCount(), 0);
  EXPECT_EQ(f.ed.doc.labelCount(), 0);
  const std::array<std::string, 4> captions{"Base Layer", "Layer 1", "Layer 2", "Layer 3"};
  EXPECT_EQ(shownControls(f.ed).layerCaption, captions);
  for (const std::string& name : f.ed.doc.layerFileNames()) EXPECT_EQ(name, "");
  EXPECT_EQ(f.ed.doc.activeLayer(), 0);
  EXPECT_EQ(shownControls(f.ed).activeLayerMarker[0], kPureRed);
  EXPECT_EQ(shownControls(f.ed).activeLayerMarker[2], kWhite);
  // Box 0 is ticked again; the other ticks stay as they were.
  EXPECT_EQ(f.ed.render.layerVisible, (std::array<bool, 4>{true, false, true, true}));
  EXPECT_EQ(f.ed.view.currentScale, 1);
  EXPECT_EQ(f.ed.controls.scaleCaption, "Scale: 1");
  EXPECT_EQ(f.ed.view.offsetX, 0);
  EXPECT_EQ(f.ed.view.offsetY, 0);

  // Nothing is left to save: no question, no dialog.
  saveAllLayers(f.ed);
  EXPECT_TRUE(f.dialogs.messages.empty());
  EXPECT_TRUE(f.dialogs.saveRequests.empty());
}

// Its undo brings the zone back where the user was looking, through any number of undos
// and redos; closing again, or closing what was already closed, keeps each close's own view.
TEST(CloseAll, UndoPutsBackTheViewFromBeforeTheClose) {
  struct Case {
    const char* name;
    void (*after)(Editor&);  // between the close and the undo that is checked
  };
  const Case cases[] = {
      {"undo at once", [](Editor&) {}},
      {"undo, redo, undo", [](Editor& e) {
         undo(e);
         redo(e);
       }},
      {"closed again while empty", [](Editor& e) {
         e.view.offsetX = 77;
         closeAllLayers(e);
       }},
      {"a close undone, then new ones in its place", [](Editor& e) {
         undo(e);
         setCurrentScale(navigation(e, e, e, e.controls, e.dialogs), 3);
         e.view.offsetX = -5;
         closeAllLayers(e);
         undo(e);
         EXPECT_EQ(e.view.currentScale, 3);
         EXPECT_EQ(e.view.offsetX, -5);
         setCurrentScale(navigation(e, e, e, e.controls, e.dialogs), 12);
         e.view.offsetX = 400;
         closeAllLayers(e);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f;
    addLineOn(f.ed, 0, 1);
    addLabelOn(f.ed, 1, "x");
    f.ed.history.breakMerge();
    setCurrentScale(navigation(f.ed, f.ed, f.ed, f.ed.controls, f.ed.dialogs), 12);
    f.ed.view.offsetX = 400;
    f.ed.view.offsetY = -90;
    f.ed.view.currentZ = 30;
    // Caption and marker follow from the scale, so the undo has to refresh them along with the
    // view's numbers.
    const std::string caption = f.ed.controls.scaleCaption;
    const float marker = f.ed.controls.scaleMarkerX;

    closeAllLayers(f.ed);
    ASSERT_EQ(f.ed.view.currentScale, 1);
    c.after(f.ed);
    f.ed.view.currentZ = -8;  // the user's own since the close
    undo(f.ed);

    EXPECT_EQ(f.ed.doc.lineCount(), 1);
    EXPECT_EQ(f.ed.doc.labelCount(), 1);
    EXPECT_EQ(f.ed.view.currentScale, 12);
    EXPECT_EQ(f.ed.view.offsetX, 400);
    EXPECT_EQ(f.ed.view.offsetY, -90);
    // The height is not part of what a close stores: the undo puts back scale and offsets but
    // leaves -8, not the earlier 30.
    EXPECT_EQ(f.ed.view.currentZ, -8);
    EXPECT_EQ(f.ed.controls.scaleCaption, caption);
    EXPECT_EQ(f.ed.controls.scaleMarkerX, marker);
  }
}

// Only the undo of a close moves the view.
TEST(CloseAll, OtherUndosLeaveTheView) {
  EditorFixture f;
  addLineOn(f.ed, 0, 1);
  closeAllLayers(f.ed);
  undo(f.ed);
  addLineOn(f.ed, 0, 2);
  f.ed.history.breakMerge();
  f.ed.view.offsetX = 55;
  // The line count goes 1, 0, 1, 2 and back to 1. The second line took the undone close's place in
  // the history, and undoing it must not apply the view stored for that close, which would turn 55
  // into 0.
  undo(f.ed);
  EXPECT_EQ(f.ed.doc.lineCount(), 1);
  EXPECT_EQ(f.ed.view.offsetX, 55);
}

// A chain's next segment would join two layers, or reach into a layer that is gone: a
// change of the active layer and Close all layers end it, and the next press starts anew.
// Choosing the layer that is active already changes nothing the chain depends on.
TEST(LayerChange, EndsALineChain) {
  const struct {
    const char* name;
    void (*change)(Editor&);
    bool ends;
  } cases[] = {
      {"another active layer", [](Editor& ed) { setActiveLayer(ed, ed, ed, ed, ed.controls, 2); }, true},
      {"close all layers", [](Editor& ed) { closeAllLayers(ed); }, true},
      {"the active layer again", [](Editor& ed) { setActiveLayer(ed, ed, ed, ed, ed.controls, 0); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f;
    chooseTool(f.ed, f.ed, f.ed, f.ed, f.ed, f.ed.controls, Tool::line);
    // The first press opens the chain without drawing a line; the move with no button held then
    // gives the rubber band its free end.
    mapPress(f.ed, MouseButton::left, {}, {300, 300});
    mapMove(f.ed, MouseButton::none, {}, {900, 600});
    ASSERT_TRUE(f.ed.tools.line().chainOpen());
    ASSERT_TRUE(f.ed.tools.overlays().rubberBand.has_value());

    c.change(f.ed);

    EXPECT_EQ(f.ed.tools.line().chainOpen(), !c.ends);
    // The rubber band has to go with the chain, or a preview would stay on the map with no segment
    // to come.
    EXPECT_EQ(f.ed.tools.overlays().rubberBand.has_value(), !c.ends);
    // Counted after the change, so that the comparison below measures the next press alone.
    const int lines = f.ed.doc.lineCount();
    mapPress(f.ed, MouseButton::left, {}, {1200, 1200});
    EXPECT_EQ(f.ed.doc.lineCount(), lines + (c.ends ? 0 : 1))
        << "the first press of a new chain draws nothing, the next press of a chain a segment";
    // Holds in each case: the press either starts a new chain or extends the one still open.
    EXPECT_TRUE(f.ed.tools.line().chainOpen());
  }
}

}  // namespace
}  // namespace cartovane
