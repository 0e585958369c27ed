#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "support/fakes.h"
#include "editor/display_options.h"
#include "render/frame_cache.h"
#include "render/renderer.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::FakePicture;
using testing::RecordingSurface;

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
    drawFrame(ed, noSelected);
    return ed.frames.framesDrawn != before;
  }
};

class FrameSkip : public ::testing::Test, public Scene {};

TEST_F(FrameSkip, AFrameLikeTheLastIsNotDrawnAgain) {
  drawFrame(ed);
  surface.reset();
  drawFrame(ed);
  drawFrame(ed);
  EXPECT_TRUE(surface.calls.empty());
  EXPECT_EQ(ed.frames.framesDrawn, 1u);
  EXPECT_EQ(ed.frames.framesSkipped, 2u);
}

// Every input of a frame, changed alone, brings the next frame back; in-place edits of
// the records included, since tools and the palette write the lists directly.
TEST(FrameSkipInputs, EveryInputChangedAloneIsDrawn) {
  const struct {
    const char* name;
    std::function<void(Editor&)> change;
  } cases[] = {
      {"line selected", [](Editor& e) { e.doc.lines()[1].selected = true; }},
      {"label selected", [](Editor& e) { e.doc.labels()[0].selected = true; }},
      {"line recoloured", [](Editor& e) { e.doc.lines()[2].blue = 1; }},
      {"label recoloured", [](Editor& e) { e.doc.labels()[1].green = 91; }},
      {"line moved to a layer", [](Editor& e) { e.doc.lines()[0].layer = 1; }},
      {"label moved to a layer", [](Editor& e) { e.doc.labels()[0].layer = 2; }},
      {"start height", [](Editor& e) { e.doc.lines()[0].start.z = 1; }},
      {"end height", [](Editor& e) { e.doc.lines()[0].end.z = 1; }},
      {"label height", [](Editor& e) { e.doc.labels()[1].position.z = -1; }},
      {"drawing position", [](Editor& e) { e.doc.lines()[2].end.screenY += 1; }},
      {"label position", [](Editor& e) { e.doc.labels()[0].position.screenX += 1; }},
      {"label text, same length", [](Editor& e) { e.doc.labels()[0].text[1] = 'x'; }},
      {"two lines swapped", [](Editor& e) { std::swap(e.doc.lines()[0], e.doc.lines()[1]); }},
      {"line appended", [](Editor& e) { e.doc.lines().push_back(e.doc.lines()[0]); }},
      {"line removed", [](Editor& e) { e.doc.lines().pop_back(); }},
      {"label removed", [](Editor& e) { e.doc.labels().erase(e.doc.labels().begin()); }},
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
  };
  for (const auto& c : cases) {
    Scene scene;
    scene.draws();
    c.change(scene.ed);
    EXPECT_TRUE(scene.draws()) << c.name;
    EXPECT_FALSE(scene.draws()) << c.name << ", then nothing";
  }
}

TEST_F(FrameSkip, NoSelectedIsAnInputOfItsOwn) {
  ed.doc.lines()[0].selected = true;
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
      {"a line selected", [](Editor& e) { e.doc.lines()[0].selected = true; }, true},
      {"a label selected", [](Editor& e) { e.doc.labels()[1].selected = true; }, true},
      {"flashing off",
       [](Editor& e) { e.doc.lines()[0].selected = true, e.render.flash = false; }, false},
      {"a pure red line selected: steady cyan",
       [](Editor& e) { e.doc.lines()[2].setColour(kPureRed), e.doc.lines()[2].selected = true; },
       false},
      {"selected on a hidden layer",
       [](Editor& e) { e.doc.lines()[0].selected = true, e.doc.lines()[0].layer = 3; }, false},
      {"selected beyond the surface",
       [](Editor& e) { e.doc.lines()[0].selected = true, e.view.adjustOffset(-1e6f, 0); }, false},
      {"lines off", [](Editor& e) { e.doc.lines()[0].selected = true, e.render.showLines = false; },
       false},
      {"selected in stereo",
       [](Editor& e) { e.doc.lines()[0].selected = true, e.render.stereo = true; }, true},
      {"selected label in stereo",
       [](Editor& e) { e.doc.labels()[0].selected = true, e.render.stereo = true; }, true},
  };
  for (const auto& c : cases) {
    Scene scene;
    c.setUp(scene.ed);
    for (int frame = 0; frame < 12; ++frame) {
      EXPECT_EQ(scene.draws(), frame == 0 || c.pulses) << c.name << ", frame " << frame;
      stepFlashLevel(scene.ed);
    }
  }
}

// The caller's word that no record changed is taken for one frame only, suspended or not,
// and never over a change of view.
TEST_F(FrameSkip, RecordsAsBeforeIsTakenForOneFrame) {
  drawFrame(ed);
  ed.doc.lines()[0].selected = true;  // behind the caller's back
  ed.frames.recordsAsBefore = true;
  EXPECT_FALSE(draws());
  EXPECT_TRUE(draws());

  ed.doc.lines()[1].selected = true;
  ed.frames.recordsAsBefore = true;
  ed.render.redrawSuspended = true;
  EXPECT_FALSE(draws());
  ed.render.redrawSuspended = false;
  EXPECT_TRUE(draws());

  ed.frames.recordsAsBefore = true;
  ed.view.adjustOffset(15, 0);
  EXPECT_TRUE(draws());
}

TEST_F(FrameSkip, ASuspendedFrameDrawsNothingAndTheToolsPictureStays) {
  drawFrame(ed);
  // What a tool does between frames: draw over the frame, then hold the redraw loop.
  surface.text(10, 10, "Loc: 1, 2");
  ed.render.redrawSuspended = true;
  surface.reset();
  drawFrame(ed);
  EXPECT_TRUE(surface.calls.empty());
  // Released with nothing else changed, the frame must wipe the tool's drawing.
  ed.render.redrawSuspended = false;
  drawFrame(ed);
  EXPECT_FALSE(surface.ofKind(testing::SurfaceCall::Clear).empty());
}

TEST_F(FrameSkip, OffAndOnSurfacesThatKeepNoCountEveryFrameIsDrawn) {
  ed.frames.skipUnchanged = false;
  drawFrame(ed);
  drawFrame(ed);
  EXPECT_EQ(ed.frames.framesDrawn, 2u);
  EXPECT_FALSE(ed.frames.drawnFrom.has_value());

  RecordingSurface plain;
  ed.surface = &plain;
  ed.frames.skipUnchanged = true;
  drawFrame(ed);
  drawFrame(ed);
  EXPECT_EQ(ed.frames.framesDrawn, 4u);
  EXPECT_EQ(ed.frames.framesSkipped, 0u);
}

TEST(DocumentSignature, AnyOneRecordChangedChangesIt) {
  MapDocument doc;
  for (int i = 0; i < 50; ++i) {
    MapLine l;
    l.start = {float(i), 0, float(i), float(i) * 2, 0};
    l.end = {float(i), 5, 0, float(i) * 2, 10};
    doc.lines().push_back(l);
    MapLabel p;
    // Appended, not "L" + std::to_string(i), on which GCC 12 at -O3 warns falsely (-Wrestrict).
    p.text = std::string("L").append(std::to_string(i));
    doc.labels().push_back(p);
  }
  const DocumentSignature base = documentSignature(doc);
  EXPECT_EQ(documentSignature(doc), base);
  // Each field that reaches the picture, flipped by its lowest and its highest bit.
  for (int i : {0, 17, 49}) {
    for (int bit : {0, 31}) {
      const std::uint32_t mask = 1u << bit;
      auto flip = [mask](float& v) {
        v = std::bit_cast<float>(std::bit_cast<std::uint32_t>(v) ^ mask);
      };
      for (float* field :
           {&doc.lines()[i].start.screenX, &doc.lines()[i].start.screenY, &doc.lines()[i].end.screenX,
            &doc.lines()[i].end.screenY, &doc.lines()[i].start.z, &doc.lines()[i].end.z,
            &doc.labels()[i].position.screenX, &doc.labels()[i].position.screenY,
            &doc.labels()[i].position.z}) {
        flip(*field);
        EXPECT_NE(documentSignature(doc), base) << "record " << i << " bit " << bit;
        flip(*field);
      }
    }
    for (std::uint8_t* channel : {&doc.lines()[i].red, &doc.lines()[i].green, &doc.lines()[i].blue,
                                  &doc.labels()[i].red, &doc.labels()[i].green, &doc.labels()[i].blue}) {
      *channel ^= 0x80;
      EXPECT_NE(documentSignature(doc), base) << "record " << i;
      *channel ^= 0x80;
    }
    doc.lines()[i].layer ^= 0x4000;
    EXPECT_NE(documentSignature(doc), base);
    doc.lines()[i].layer ^= 0x4000;
    doc.labels()[i].text += "_";
    EXPECT_NE(documentSignature(doc), base);
    doc.labels()[i].text.pop_back();
  }
  EXPECT_EQ(documentSignature(doc), base);
}

}  // namespace
}  // namespace cartovane
