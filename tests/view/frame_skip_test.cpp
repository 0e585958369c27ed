#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "document/history.h"
#include "editor/map_input.h"
#include "support/fakes.h"
#include "render/frame_cache.h"
#include "render/renderer.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::FakePicture;
using testing::RecordingSurface;
using testing::SurfaceCall;

// A recording surface that keeps count of every call that changes it, as the window's
// surface does, so that frames on it may be skipped.
class CountingSurface : public RecordingSurface {
 public:
  std::uint64_t serial = 1;

  std::uint64_t contentSerial() const override { return serial; }
  void setBackgroundColour(Rgb c) override { ++serial, RecordingSurface::setBackgroundColour(c); }
  void clear() override { ++serial, RecordingSurface::clear(); }
  void paintPicture(const Picture& p, float l, float t, float w, float h, PaintMode m) override {
    ++serial, RecordingSurface::paintPicture(p, l, t, w, h, m);
  }
  void setPenColour(Rgb c) override { ++serial, RecordingSurface::setPenColour(c); }
  void setPenWidth(int px) override { ++serial, RecordingSurface::setPenWidth(px); }
  void setFillColour(Rgb c) override { ++serial, RecordingSurface::setFillColour(c); }
  void line(float x1, float y1, float x2, float y2) override {
    ++serial, RecordingSurface::line(x1, y1, x2, y2);
  }
  void circle(float cx, float cy, float r, Rgb outline) override {
    ++serial, RecordingSurface::circle(cx, cy, r, outline);
  }
  void setFont(float points, bool bold) override {
    ++serial, RecordingSurface::setFont(points, bold);
  }
  void text(float x, float y, std::string_view s) override {
    ++serial, RecordingSurface::text(x, y, s);
  }
};

// An editor after start-up drawing on a counting surface with skipping on, three lines
// and two labels in sight, nothing selected.
struct Scene {
  EditorFixture f;
  CountingSurface surface;
  Editor& ed = f.ed;

  Scene() {
    ed.surface = &surface;
    ed.frames.skipUnchanged = true;
    for (const char* row : {"100,100,0,400,300,0,0,0,255", "400,300,0,700,100,50,0,128,0",
                            "50,600,-20,900,600,-20,200,0,0"})
      EXPECT_TRUE(ed.doc.addLineFromText(row).ok());
    for (const char* row : {"300,200,10,0,0,0,2,Gate", "600,500,0,90,0,90,2,Bank"})
      EXPECT_TRUE(ed.doc.addLabelFromText(row).ok());
  }

  bool draws(bool noSelected = false) {
    const std::uint64_t before = ed.frames.framesDrawn;
    drawFrame(ed, ed, ed, ed, ed.controls, noSelected);
    return ed.frames.framesDrawn != before;
  }
};

// One line per drawing call, with the drawing state it was made in; pictures by size, so
// that two editors with pictures of their own compare.
std::vector<std::string> described(const std::vector<SurfaceCall>& calls) {
  std::vector<std::string> out;
  for (const SurfaceCall& c : calls) {
    std::ostringstream o;
    auto rgb = [&o](Rgb v) { o << ' ' << int(v.red) << ',' << int(v.green) << ',' << int(v.blue); };
    o << "kind " << c.kind << " at " << c.x1 << ' ' << c.y1 << ' ' << c.x2 << ' ' << c.y2 << " pen";
    rgb(c.pen);
    o << " fill";
    rgb(c.fill);
    o << " outline";
    rgb(c.outline);
    o << " background";
    rgb(c.background);
    o << " width " << c.penWidth << " font " << c.fontPoints << (c.bold ? " bold" : "") << " text '"
      << c.text << "' mode " << int(c.mode);
    if (c.picture) o << " picture " << c.picture->width() << 'x' << c.picture->height();
    out.push_back(o.str());
  }
  return out;
}

// The call just before the last Show: the frame's last drawing.
const SurfaceCall* lastDrawing(const RecordingSurface& surface) {
  for (std::size_t i = surface.calls.size(); i-- > 1;)
    if (surface.calls[i].kind == SurfaceCall::Show) return &surface.calls[i - 1];
  return nullptr;
}

// The tool chosen and the left button pressed at `at`, then, with `held`, moved to `to`:
// through the tools alone, without the commands that draw.
void pressWith(Editor& e, Tool tool, SurfacePoint at, MouseButton held = MouseButton::none,
               std::optional<SurfacePoint> to = std::nullopt) {
  ToolContext ctx = toolContext(e, e, e, e, e.controls);
  e.tools.choose(ctx, tool);
  e.tools.press(ctx, MouseButton::left, {}, at);
  if (to) e.tools.move(ctx, held, {}, *to);
}

class FrameSkip : public ::testing::Test, public Scene {};

TEST_F(FrameSkip, AFrameLikeTheLastIsNotDrawnAgain) {
  drawFrame(ed, ed, ed, ed, ed.controls);
  surface.reset();
  drawFrame(ed, ed, ed, ed, ed.controls);
  drawFrame(ed, ed, ed, ed, ed.controls);
  EXPECT_TRUE(surface.calls.empty());
  EXPECT_EQ(ed.frames.framesDrawn, 1u);
  EXPECT_EQ(ed.frames.framesSkipped, 2u);
}

// Every input of a frame other than the records, changed alone, brings the next frame
// back. The records have a test of their own below.
TEST(FrameSkipInputs, EveryInputChangedAloneIsDrawn) {
  const struct {
    const char* name;
    std::function<void(Editor&)> change;
  } cases[] = {
      {"pan", [](Editor& e) { e.view.adjustOffset(15, 0); }},
      {"scale", [](Editor& e) { e.view.currentScale = 2; }},
      {"Z level", [](Editor& e) { e.view.currentZ = 10; }},
      {"lines off", [](Editor& e) { e.render.showLines = false; }},
      {"labels off", [](Editor& e) { e.render.showLabels = false; }},
      {"height filter", [](Editor& e) { e.render.heightFilterOn = true; }},
      {"height range", [](Editor& e) { e.render.heightRange = 5; }},
      {"underlay off", [](Editor& e) { e.render.underlayOn = false; }},
      {"tracing paper", [](Editor& e) { e.render.tracingPaperOn = true; }},
      {"grid", [](Editor& e) { e.render.gridOn = true; }},
      {"fade", [](Editor& e) { e.render.fadeByHeight = true; }},
      {"layer box", [](Editor& e) { e.render.layerVisible[1] = true; }},
      {"invert", [](Editor& e) { e.render.invert = false; }},
      {"flash box", [](Editor& e) { e.render.flash = false; }},
      {"stereo", [](Editor& e) { e.render.stereo = true; }},
      {"aspect", [](Editor& e) { e.render.keepAspect = false; }},
      {"stereo shift", [](Editor& e) { e.render.stereoSeparation = 31; }},
      {"stereo height shift", [](Editor& e) { e.render.stereoDepth = 0; }},
      {"brightness", [](Editor& e) { e.render.brightness = 1; }},
      {"background",
       [](Editor& e) {
         e.surface->setBackgroundColour(Rgb{1, 2, 3});
       }},
      {"surface size",
       [](Editor& e) { static_cast<RecordingSurface*>(e.surface)->resize(9000, 9000); }},
      {"underlay replaced",
       [](Editor& e) { e.underlay = std::make_unique<FakePicture>(505, 386); }},
      {"mesh replaced", [](Editor& e) { e.mesh = std::make_unique<FakePicture>(1024, 768); }},
      {"drawn on between frames", [](Editor& e) { e.surface->line(0, 0, 10, 10); }},
      {"pen set between frames",
       [](Editor& e) {
         e.surface->setPenColour(Rgb{9, 9, 9});
       }},
      // The tools' overlays, changed through the tools without the commands that draw.
      {"rubber band",
       [](Editor& e) { pressWith(e, Tool::line, {100, 100}, MouseButton::none, SurfacePoint{400, 300}); }},
      {"crosshair mark", [](Editor& e) { pressWith(e, Tool::crosshair, {700, 800}); }},
      {"crosshair's lines alone", [](Editor& e) { e.controls.crosshairVisible = true; }},
      {"select box",
       [](Editor& e) { pressWith(e, Tool::select, {100, 100}, MouseButton::left, SurfacePoint{400, 300}); }},
  };
  for (const auto& c : cases) {
    Scene scene;
    scene.draws();
    c.change(scene.ed);
    EXPECT_TRUE(scene.draws()) << c.name;
    EXPECT_FALSE(scene.draws()) << c.name << ", then nothing";
  }
}

// The records reach a frame as the document and its revision, which every operation on
// them moves on. Each kind of change, made between two frames, moves the revision and
// brings back a frame that shows it: the very frame a scene drawing without skipping
// paints. Indices vary so that first, middle and last records all take part.
TEST(FrameSkipRecords, EachKindOfRecordChangeReachesTheScreenThroughTheRevision) {
  const auto none = [](Editor&) {};
  const auto undoApplied = [](Editor& e) { EXPECT_TRUE(e.history.undo(e.doc).applied); };
  const struct {
    const char* name;
    std::function<void(Editor&)> setUp;  // before the first frame
    std::function<void(Editor&)> change;
  } cases[] = {
      {"line selected", none, [](Editor& e) { e.doc.setLineSelected(1, true); }},
      {"label selected", none, [](Editor& e) { e.doc.setLabelSelected(0, true); }},
      {"lines selected together", none,
       [](Editor& e) {
         const std::uint32_t indices[] = {0, 2};
         e.doc.selectLines(indices, false);
       }},
      {"label selection toggled off", [](Editor& e) { e.doc.setLabelSelected(1, true); },
       [](Editor& e) {
         const std::uint32_t indices[] = {1};
         e.doc.selectLabels(indices, true);
       }},
      {"line deselected", [](Editor& e) { e.doc.setLineSelected(2, true); },
       [](Editor& e) { e.doc.setLineSelected(2, false); }},
      {"selection cleared",
       [](Editor& e) {
         e.doc.setLineSelected(0, true);
         e.doc.setLabelSelected(1, true);
       },
       [](Editor& e) { e.doc.clearSelection(); }},
      {"line recoloured", none, [](Editor& e) { EXPECT_TRUE(e.doc.setLineColour(2, {200, 0, 1})); }},
      {"label recoloured", none,
       [](Editor& e) { EXPECT_TRUE(e.doc.setLabelColour(1, {0, 91, 0})); }},
      {"line appended from its text", none,
       [](Editor& e) { EXPECT_TRUE(e.doc.addLineFromText("0,0,0,500,500,0,9,9,9").ok()); }},
      {"copy of a line appended", none,
       [](Editor& e) {
         const MapLine copy = e.doc.line(0);
         e.doc.addLine(copy);
       }},
      {"label appended from its text", none,
       [](Editor& e) { EXPECT_TRUE(e.doc.addLabelFromText("100,100,0,0,0,0,2,Dock").ok()); }},
      {"copy of a label appended", none,
       [](Editor& e) {
         MapLabel copy = e.doc.label(1);
         e.doc.addLabel(std::move(copy));
       }},
      {"last line removed", none, [](Editor& e) { e.doc.removeLastLine(); }},
      {"last label removed", none, [](Editor& e) { e.doc.removeLastLabel(); }},
      {"selected records removed",
       [](Editor& e) {
         e.doc.setLineSelected(1, true);
         e.doc.setLabelSelected(0, true);
       },
       [](Editor& e) { EXPECT_EQ(e.doc.removeSelected(), 2u); }},
      {"a layer's records removed",
       [](Editor& e) {
         e.render.layerVisible[1] = true;
         EXPECT_TRUE(e.doc.addLineFromText("0,900,0,900,0,0,0,90,90", 1).ok());
         EXPECT_TRUE(e.doc.addLabelFromText("800,800,0,0,0,0,2,Upper", 1).ok());
       },
       [](Editor& e) { e.doc.removeLayerRecords(1); }},
      {"document cleared", none, [](Editor& e) { e.doc.clearDocument(); }},
      {"recolouring undone",
       [](Editor& e) {
         StepScope step(e.history, "Recolour");
         EXPECT_TRUE(e.doc.setLineColour(0, {1, 1, 1}));
       },
       undoApplied},
      {"removal undone",
       [](Editor& e) {
         StepScope step(e.history, "Delete");
         e.doc.removeLastLine();
       },
       undoApplied},
      {"drawing redone",
       [](Editor& e) {
         {
           StepScope step(e.history, "Draw line");
           EXPECT_TRUE(e.doc.addLineFromText("10,10,0,20,900,0,0,0,0").ok());
         }
         EXPECT_TRUE(e.history.undo(e.doc).applied);
       },
       [](Editor& e) { EXPECT_TRUE(e.history.redo(e.doc).applied); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene, plain;
    plain.ed.frames.skipUnchanged = false;
    c.setUp(scene.ed);
    c.setUp(plain.ed);
    ASSERT_TRUE(scene.draws());
    plain.draws();
    const std::vector<std::string> before = described(scene.surface.calls);
    // The records' revision, or the selection's for a change of the selection alone: both
    // only go forward, so their sum moves when either does.
    const auto revisions = [](const MapDocument& d) { return d.revision() + d.selectionRevision(); };
    const std::uint64_t revision = revisions(scene.ed.doc);

    c.change(scene.ed);
    c.change(plain.ed);
    EXPECT_GT(revisions(scene.ed.doc), revision);
    scene.surface.reset();
    plain.surface.reset();
    EXPECT_TRUE(scene.draws());
    plain.draws();
    const std::vector<std::string> after = described(scene.surface.calls);
    EXPECT_NE(after, before) << "the change must show in the picture";
    EXPECT_EQ(after, described(plain.surface.calls));
    EXPECT_FALSE(scene.draws()) << "then nothing";
  }
}

TEST_F(FrameSkip, NoSelectedIsAnInputOfItsOwn) {
  ed.doc.setLineSelected(0, true);
  EXPECT_TRUE(draws());
  EXPECT_TRUE(draws(true));
  EXPECT_FALSE(draws(true));
}

// The flash level changes every frame; it brings a frame back only while something drawn
// pulses with it.
TEST(FrameSkipFlash, StepsRedrawOnlyAVisiblePulsingSelection) {
  const struct {
    const char* name;
    std::function<void(Editor&)> setUp;
    bool pulses;
  } cases[] = {
      {"nothing selected", [](Editor&) {}, false},
      {"a line selected", [](Editor& e) { e.doc.setLineSelected(0, true); }, true},
      {"a label selected", [](Editor& e) { e.doc.setLabelSelected(1, true); }, true},
      {"flashing off",
       [](Editor& e) {
         e.doc.setLineSelected(0, true);
         e.render.flash = false;
       },
       false},
      {"a pure red line selected: steady cyan",
       [](Editor& e) {
         EXPECT_TRUE(e.doc.setLineColour(2, kPureRed));
         e.doc.setLineSelected(2, true);
       },
       false},
      {"selected on a hidden layer",
       [](Editor& e) {
         EXPECT_TRUE(e.doc.addLineFromText("100,100,0,400,300,0,0,0,255", 3).ok());
         e.doc.setLineSelected(3, true);
       },
       false},
      {"selected beyond the surface",
       [](Editor& e) {
         e.doc.setLineSelected(0, true);
         e.view.adjustOffset(-1e6f, 0);
       },
       false},
      {"lines off",
       [](Editor& e) {
         e.doc.setLineSelected(0, true);
         e.render.showLines = false;
       },
       false},
      {"selected in stereo",
       [](Editor& e) {
         e.doc.setLineSelected(0, true);
         e.render.stereo = true;
       },
       true},
      {"selected label in stereo",
       [](Editor& e) {
         e.doc.setLabelSelected(0, true);
         e.render.stereo = true;
       },
       true},
  };
  for (const auto& c : cases) {
    Scene scene;
    c.setUp(scene.ed);
    for (int frame = 0; frame < 12; ++frame) {
      EXPECT_EQ(scene.draws(), frame == 0 || c.pulses) << c.name << ", frame " << frame;
      stepPulse(scene.ed.render);
    }
  }
}

// Nothing but the document and its revision tells a frame that the records are as it
// drew them: a change the history is never told of (a selection) moves the revision all
// the same, and another document is another picture even at the same revision.
TEST_F(FrameSkip, TheDocumentAndItsRevisionAloneSayTheRecordsAreAsBefore) {
  drawFrame(ed, ed, ed, ed, ed.controls);
  const std::size_t undoDepth = ed.history.undoDepth();
  ed.doc.setLineSelected(0, true);
  EXPECT_EQ(ed.history.undoDepth(), undoDepth) << "a selection is no step of the history";
  EXPECT_TRUE(draws());
  EXPECT_FALSE(draws());

  MapDocument a, b;
  ASSERT_TRUE(a.addLineFromText("0,0,0,100,100,0,0,0,255").ok());
  ASSERT_TRUE(b.addLineFromText("0,0,0,900,100,0,0,0,255").ok());
  ASSERT_EQ(a.revision(), b.revision());
  FrameCache cache;
  cache.skipUnchanged = true;
  CountingSurface other;
  const View view;
  const RenderOptions options;
  renderFrame(a, view, options, {}, {}, other, cache);
  renderFrame(a, view, options, {}, {}, other, cache);
  EXPECT_EQ(cache.framesSkipped, 1u);
  other.reset();
  renderFrame(b, view, options, {}, {}, other, cache);
  EXPECT_EQ(cache.framesDrawn, 2u);
  const auto lines = other.ofKind(SurfaceCall::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].x2, 900);
}

// Nothing freezes the picture: the tools' overlays are drawn by the frames themselves, as
// each frame's last drawing, and the commands draw a frame as soon as one changes. An
// unchanged overlay is an unchanged input like any other.
TEST_F(FrameSkip, TheToolsOverlaysAreEachFramesLastDrawing) {
  chooseTool(ed, ed, ed, ed, ed, ed.controls, Tool::line);
  mapPress(ed, MouseButton::left, {}, {100, 100});
  surface.reset();
  mapMove(ed, MouseButton::none, {}, {400, 300});
  const SurfaceCall* band = lastDrawing(surface);
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->kind, SurfaceCall::Line);
  EXPECT_EQ(band->pen, kBlack);
  EXPECT_EQ((std::vector<float>{band->x1, band->y1, band->x2, band->y2}),
            (std::vector<float>{100, 100, 400, 300}));
  EXPECT_FALSE(draws()) << "the same band again";
  surface.reset();
  mapMove(ed, MouseButton::none, {}, {400, 300});
  EXPECT_TRUE(surface.calls.empty()) << "a move that leaves the band where it is";
  // A key during the chain draws the picture at once, the band on top.
  mapKeyDown(ed, Key::right, {});
  band = lastDrawing(surface);
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->kind, SurfaceCall::Line);
  EXPECT_EQ(band->x2, 400);
  // Escape ends the chain, and the band goes with the frame it draws.
  surface.reset();
  mapKeyDown(ed, Key::escape, {});
  for (const SurfaceCall& c : surface.ofKind(SurfaceCall::Line))
    EXPECT_FALSE(c.x1 == 100 && c.y1 == 100) << "the band is still drawn";
  ASSERT_NE(lastDrawing(surface), nullptr);

  chooseTool(ed, ed, ed, ed, ed, ed.controls, Tool::crosshair);
  surface.reset();
  mapPress(ed, MouseButton::left, {}, {700, 800});
  const SurfaceCall* mark = lastDrawing(surface);
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->kind, SurfaceCall::Text);
  EXPECT_EQ(mark->pen, (Rgb{255, 0, 0}));
  EXPECT_EQ(mark->text, ed.controls.locationText);
  EXPECT_FALSE(draws()) << "the same mark again";
  // Another tool takes the mark's text down with the crosshair.
  surface.reset();
  chooseTool(ed, ed, ed, ed, ed, ed.controls, Tool::pointer);
  for (const SurfaceCall& c : surface.ofKind(SurfaceCall::Text))
    EXPECT_NE(c.pen, (Rgb{255, 0, 0})) << "the crosshair's text is still drawn";
  EXPECT_FALSE(surface.ofKind(SurfaceCall::Show).empty());
}

TEST_F(FrameSkip, OffAndOnSurfacesThatKeepNoCountEveryFrameIsDrawn) {
  ed.frames.skipUnchanged = false;
  drawFrame(ed, ed, ed, ed, ed.controls);
  drawFrame(ed, ed, ed, ed, ed.controls);
  EXPECT_EQ(ed.frames.framesDrawn, 2u);
  EXPECT_FALSE(ed.frames.drawnFrom.has_value());

  RecordingSurface plain;
  ed.surface = &plain;
  ed.frames.skipUnchanged = true;
  drawFrame(ed, ed, ed, ed, ed.controls);
  drawFrame(ed, ed, ed, ed, ed.controls);
  EXPECT_EQ(ed.frames.framesDrawn, 4u);
  EXPECT_EQ(ed.frames.framesSkipped, 0u);
}

}  // namespace
}  // namespace cartovane
