#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "support/fakes.h"
#include "render/renderer.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::PartsFixture;
using testing::FakePicture;
using testing::RecordingSurface;
using testing::SurfaceCall;

// Counts how the renderer groups its lines, then lets the recording expand them.
class BatchCountingSurface : public RecordingSurface {
 public:
  // One entry for each lines() call, holding its number of segments. Drawing a frame does not
  // empty it, so a test that draws twice clears it in between.
  std::vector<size_t> batches;
  void lines(std::span<const SurfaceSegment> segments) override {
    batches.push_back(segments.size());
    // Naming the base class turns off virtual dispatch. A plain lines(segments) would come
    // straight back to this override and never end.
    Surface::lines(segments);
  }
};

class RendererTest : public ::testing::Test {
 protected:
  // Must stay ahead of ed and surface: both are references bound to its members, and members are
  // initialised in the order of their declaration.
  EditorFixture f;
  Editor& ed = f.ed;
  RecordingSurface& surface = f.surface;

  void SetUp() override {
    ed.render.underlayOn = false;  // most cases look only at the records
    ed.render.flash = false;
  }

  // Records placed as a file would hold them, without a step of the history.
  void addLine(MapVertex a, MapVertex b, Rgb c = kBlack, bool selected = false,
               std::int16_t layer = 0) {
    MapLine l;
    l.start = a;
    l.end = b;
    l.setColour(c);
    l.layer = layer;
    UnobservedChanges fixture(ed.doc);
    ed.doc.addLine(l);
    ed.doc.setLineSelected(ed.doc.lines().size() - 1, selected);
  }
  void addLabel(MapVertex at, const std::string& text, Rgb c = kBlack, bool selected = false,
                std::int16_t layer = 0) {
    MapLabel p;
    p.position = at;
    p.text = text;
    p.setColour(c);
    p.layer = layer;
    UnobservedChanges fixture(ed.doc);
    ed.doc.addLabel(p);
    ed.doc.setLabelSelected(ed.doc.labels().size() - 1, selected);
  }
  void clearRecords() {
    UnobservedChanges fixture(ed.doc);
    ed.doc.clearDocument();
  }
  // The colour the last frame outlined the select box in: all its edges are filled in one.
  std::optional<Rgb> selectBoxOutline() const {
    const std::vector<SurfaceCall> edges = surface.ofKind(SurfaceCall::FillRect);
    if (edges.empty()) return std::nullopt;
    for (const SurfaceCall& e : edges)
      if (e.fill != edges.front().fill) return std::nullopt;
    return edges.front().fill;
  }
  std::vector<SurfaceCall> frame(SurfaceCall::Kind kind) {
    surface.reset();
    drawFrame(ed, ed, ed, ed, ed.controls);
    return surface.ofKind(kind);
  }
};

// Nothing holds a frame back any more: a tool's band and the crosshair's text are not
// drawn over the picture between frames but painted by every frame, over everything else.
TEST_F(RendererTest, NothingFreezesTheFrameAndTheOverlaysAreItsLastDrawing) {
  addLine({0, 0, 0}, {10, 10, 0});
  addLabel({5, 5, 0}, "x");
  surface.setBackgroundColour(kBlack);
  ed.controls.selectBoxVisible = true;
  surface.reset();
  drawFrame(ed, ed, ed, ed, ed.controls);
  EXPECT_EQ(surface.ofKind(SurfaceCall::Show).size(), 1u);
  EXPECT_EQ(selectBoxOutline(), kWhite);

  Overlays overlays;
  overlays.rubberBand = Overlays::Band{{100, 200}, {300, 450}};
  overlays.crosshair = Overlays::Mark{{1000, 2000}, "Loc: 1, 2"};
  surface.reset();
  renderFrame(ed.doc, ed.view, ed.render, {ed.underlay.get(), ed.mesh.get()}, overlays, surface,
              ed.frames);
  std::vector<SurfaceCall::Kind> kinds;
  for (const SurfaceCall& c : surface.calls) kinds.push_back(c.kind);
  const std::vector<SurfaceCall::Kind> expected{SurfaceCall::Clear, SurfaceCall::Line,
                                                SurfaceCall::Circle, SurfaceCall::Text,
                                                SurfaceCall::Line, SurfaceCall::Text,
                                                SurfaceCall::Show};
  ASSERT_EQ(kinds, expected);
  // The band looks like the line the next press draws: black, in the frame's pen width.
  const SurfaceCall& band = surface.calls[4];
  EXPECT_FLOAT_EQ(band.x1, 100);
  EXPECT_FLOAT_EQ(band.y1, 200);
  EXPECT_FLOAT_EQ(band.x2, 300);
  EXPECT_FLOAT_EQ(band.y2, 450);
  EXPECT_EQ(band.pen, kBlack);
  EXPECT_EQ(band.penWidth, 2);
  // The crosshair's text: red, 12 points bold, right of and above its mark.
  const SurfaceCall& mark = surface.calls[5];
  EXPECT_FLOAT_EQ(mark.x1, 1020);
  EXPECT_FLOAT_EQ(mark.y1, 1700);
  EXPECT_EQ(mark.text, "Loc: 1, 2");
  EXPECT_EQ(mark.pen, (Rgb{255, 0, 0}));
  EXPECT_FLOAT_EQ(mark.fontPoints, 12);
  EXPECT_TRUE(mark.bold);
}

TEST_F(RendererTest, SelectBoxIsWhiteOnlyOnABlackBackground) {
  const struct {
    Rgb background, outline;
  } cases[] = {{kBlack, kWhite}, {kWhite, kBlack}, {{1, 0, 0}, kBlack}, {{0, 0, 1}, kBlack}};
  for (const auto& c : cases) {
    surface.setBackgroundColour(c.background);
    ed.controls.selectBoxVisible = true;
    surface.reset();
    drawFrame(ed, ed, ed, ed, ed.controls);
    EXPECT_EQ(selectBoxOutline(), c.outline);
  }
}

TEST_F(RendererTest, FrameIsClearUnderlayLinesLabelsThenShow) {
  ed.render.underlayOn = true;
  addLabel({5, 5, 0}, "a");
  addLine({0, 0, 0}, {10, 10, 0});
  surface.reset();
  drawFrame(ed, ed, ed, ed, ed.controls);
  std::vector<SurfaceCall::Kind> kinds;
  for (const SurfaceCall& c : surface.calls) kinds.push_back(c.kind);
  const std::vector<SurfaceCall::Kind> expected{SurfaceCall::Clear, SurfaceCall::Picture,
                                                SurfaceCall::Line,  SurfaceCall::Circle,
                                                SurfaceCall::Text,  SurfaceCall::Show};
  EXPECT_EQ(kinds, expected);
}

// Each coordinate is multiplied by the scale before the offset is added: 10 * 2 + 100 = 120 and 20
// * 2 - 50 = -10 for the first end, -30 * 2 + 100 = 40 and 40 * 2 - 50 = 30 for the second. The
// height of 5 moves nothing outside stereo.
TEST_F(RendererTest, LinesAreDrawnAtTheirScaledPositionPlusOffset) {
  ed.view.currentScale = 2;
  ed.view.offsetX = 100;
  ed.view.offsetY = -50;
  addLine({10, 20, 0}, {-30, 40, 5});
  const auto lines = frame(SurfaceCall::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_FLOAT_EQ(lines[0].x1, 120);
  EXPECT_FLOAT_EQ(lines[0].y1, -10);
  EXPECT_FLOAT_EQ(lines[0].x2, 40);
  EXPECT_FLOAT_EQ(lines[0].y2, 30);
  EXPECT_EQ(lines[0].penWidth, 2);
}

// A line is hidden once the distance between its start height and the level exceeds the range. In
// the fourth case that is 0 - (-100.5) = 100.5, just over 100. The last case repeats the first
// one's distance of 150 and is drawn because the filter is off.
TEST_F(RendererTest, HeightFilterLooksOnlyAtTheFirstEndOfALine) {
  const struct {
    float startZ, endZ, currentZ;
    bool filterOn, drawn;
  } cases[] = {
      {250, 0, 100, true, false},   // 150 above the level
      {250, 0, 150, true, true},    // 100 above: the boundary passes
      {0, 250, 100, true, true},    // the second end plays no part
      {0, 250, -100.5f, true, false},
      {250, 0, 100, false, true},   // filter off
  };
  ed.render.heightRange = 100;
  for (const auto& c : cases) {
    // Without this the lines of earlier cases would stay in the map and be counted too.
    clearRecords();
    addLine({0, 0, c.startZ}, {10, 10, c.endZ});
    ed.render.heightFilterOn = c.filterOn;
    ed.view.currentZ = c.currentZ;
    EXPECT_EQ(frame(SurfaceCall::Line).size(), c.drawn ? 1u : 0u)
        << "start " << c.startZ << " level " << c.currentZ;
  }
}

// The level is left at its starting value. That the cut-off falls at 100 and at -100 alike shows
// this value to be 0.
TEST_F(RendererTest, LabelExactlyAtTheRangeIsStillDrawn) {
  const struct {
    float z;
    bool drawn;
  } cases[] = {{100, true}, {100.5f, false}, {-100, true}, {-100.5f, false}, {0, true}};
  ed.render.heightFilterOn = true;
  ed.render.heightRange = 100;
  for (const auto& c : cases) {
    clearRecords();
    addLabel({0, 0, c.z}, "x");
    EXPECT_EQ(frame(SurfaceCall::Text).size(), c.drawn ? 1u : 0u) << "z " << c.z;
  }
}

TEST_F(RendererTest, OnlyRecordsOfTickedLayersAreDrawn) {
  addLine({0, 0, 0}, {1, 1, 0}, kBlack, false, 0);
  addLine({0, 0, 0}, {2, 2, 0}, kBlack, false, 2);
  addLabel({0, 0, 0}, "base", kBlack, false, 0);
  addLabel({0, 0, 0}, "two", kBlack, false, 2);
  // Indexed by layer number, so layer 2 alone is ticked. The two lines differ in their end point
  // and the two labels in their text, which tells below which record got through.
  ed.render.layerVisible = {false, false, true, false};
  auto lines = frame(SurfaceCall::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_FLOAT_EQ(lines[0].x2, 2);
  auto texts = surface.ofKind(SurfaceCall::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "two");
}

TEST_F(RendererTest, NoSelectedLeavesSelectedLinesOut) {
  addLine({0, 0, 0}, {1, 1, 0}, kBlack, true);
  addLine({0, 0, 0}, {2, 2, 0}, kBlack, false);
  surface.reset();
  drawFrame(ed, ed, ed, ed, ed.controls, true);
  const auto lines = surface.ofKind(SurfaceCall::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_FLOAT_EQ(lines[0].x2, 2);
}

// Inversion replaces each channel by 255 minus itself, so 128 becomes 127, and it happens only
// when record and background colours are exactly equal: 254 in one channel is enough to prevent
// it. A selected record turns red, at the flash level while flashing and at 255 otherwise. One
// that is already pure red turns cyan instead, whatever the level. Lines and labels must agree in
// every case.
TEST_F(RendererTest, DisplayAndHighlightColours) {
  const Rgb grey{128, 128, 128};
  const struct {
    const char* name;
    Rgb background, colour;
    bool selected, invert, flash;
    int level;
    Rgb drawn;
  } cases[] = {
      {"white on white inverted", kWhite, kWhite, false, true, false, 255, kBlack},
      {"near-white kept", kWhite, {254, 255, 255}, false, true, false, 255, {254, 255, 255}},
      {"invert off keeps white", kWhite, kWhite, false, false, false, 255, kWhite},
      {"grey on grey inverted", grey, grey, false, true, false, 255, {127, 127, 127}},
      {"selected white highlighted", kWhite, kWhite, true, true, false, 255, kPureRed},
      {"selected, flash off", kWhite, {10, 200, 30}, true, true, false, 63, kPureRed},
      {"selected pure red, flash off", kWhite, kPureRed, true, true, false, 63, {0, 255, 255}},
      {"selected, flash on", kWhite, {10, 200, 30}, true, true, true, 63, {63, 0, 0}},
      {"selected pure red, flash on", kWhite, kPureRed, true, true, true, 63, {0, 255, 255}},
      {"unselected red untouched", kWhite, kPureRed, false, true, true, 63, kPureRed},
  };
  for (const auto& c : cases) {
    clearRecords();
    addLine({0, 0, 0}, {1, 1, 0}, c.colour, c.selected);
    addLabel({0, 0, 0}, "t", c.colour, c.selected);
    surface.setBackgroundColour(c.background);
    ed.render.invert = c.invert;
    ed.render.flash = c.flash;
    ed.render.flashLevel = c.level;
    const auto lines = frame(SurfaceCall::Line);
    const auto texts = surface.ofKind(SurfaceCall::Text);
    ASSERT_EQ(lines.size(), 1u) << c.name;
    ASSERT_EQ(texts.size(), 1u) << c.name;
    EXPECT_EQ(lines[0].pen, c.drawn) << c.name;
    EXPECT_EQ(texts[0].pen, c.drawn) << c.name;
    // The colours above exist for the frame alone. The colour stored in the record must come
    // through drawing unchanged, or a later save could write the highlight into the map.
    EXPECT_EQ(ed.doc.lines()[0].colour(), c.colour) << c.name << ": record changed";
  }
}

// Marker and text share one anchor: 10 * 3 + 30 = 60 across and 20 * 3 = 60 down. The text takes
// the record's colour while the marker is black, and the radius grows with the scale.
TEST_F(RendererTest, LabelMarkerAndTextOutsideStereo) {
  ed.view.currentScale = 3;
  ed.view.offsetX = 30;
  addLabel({10, 20, 0}, "Gate_to_Sebilis", {0, 0, 200});
  // An odd fill left on the surface beforehand, so the black fill expected below must have been
  // set by the frame itself.
  surface.setFillColour({9, 9, 9});
  const auto circles = frame(SurfaceCall::Circle);
  const auto texts = surface.ofKind(SurfaceCall::Text);
  ASSERT_EQ(circles.size(), 1u);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_FLOAT_EQ(circles[0].x1, 60);
  EXPECT_FLOAT_EQ(circles[0].y1, 60);
  EXPECT_FLOAT_EQ(circles[0].x2, 3);  // radius: one map unit
  EXPECT_EQ(circles[0].outline, kBlack);
  EXPECT_EQ(circles[0].fill, kBlack);
  EXPECT_FLOAT_EQ(texts[0].x1, 60);
  EXPECT_FLOAT_EQ(texts[0].y1, 60);
  EXPECT_EQ(texts[0].text, "Gate_to_Sebilis");
  EXPECT_EQ(texts[0].pen, (Rgb{0, 0, 200}));
  EXPECT_FALSE(texts[0].bold);
}

// Pen width is state of the surface that lasts from frame to frame. Using at(0) makes a missing
// marker throw and fail the test instead of reading past the end.
TEST_F(RendererTest, MarkerOutlineKeepsWhateverPenWidthTheSurfaceHas) {
  addLabel({0, 0, 0}, "x");
  // No line drawn yet: the surface's own start width.
  EXPECT_EQ(frame(SurfaceCall::Circle).at(0).penWidth, 1);
  addLine({0, 0, 0}, {1, 1, 0});
  EXPECT_EQ(frame(SurfaceCall::Circle).at(0).penWidth, 2);
  // The lines pass sets 2 and nothing sets it back, even when lines are later hidden.
  ed.render.showLines = false;
  EXPECT_EQ(frame(SurfaceCall::Circle).at(0).penWidth, 2);
}

TEST_F(RendererTest, LinesPassLeavesThePenBlack) {
  ed.render.showLabels = false;
  addLine({0, 0, 0}, {1, 1, 0}, {0, 200, 0});
  surface.setPenColour({1, 2, 3});
  drawFrame(ed, ed, ed, ed, ed.controls);
  EXPECT_EQ(surface.pen(), kBlack);
}

// The size is 10 points plus the scale divided by 10 with the fraction dropped: 9.99 gives 10 + 0,
// 19.9 gives 10 + 1 and 100 gives 10 + 10.
TEST_F(RendererTest, LabelFontGrowsOnePointPerTenScale) {
  const struct {
    float scale, points;
  } cases[] = {{0.5f, 10}, {1, 10}, {9.99f, 10}, {10, 11}, {19.9f, 11}, {20, 12}, {100, 20}};
  for (const auto& c : cases) {
    ed.view.currentScale = c.scale;
    clearRecords();
    addLabel({1, 1, 0}, "x");
    const auto texts = frame(SurfaceCall::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_FLOAT_EQ(texts[0].fontPoints, c.points) << "scale " << c.scale;
  }
}

TEST_F(RendererTest, StereoLineShadesAndShifts) {
  const struct {
    float z;
    int brightness;
    std::uint8_t shade;
  } cases[] = {{0, 0, 128},      {-800, 0, 50},      {1300, 0, 255},    {0, 200, 255},
               {-800, 10, 60},   {5, 0, 128},        {15, 0, 130},      {25, 0, 130},
               {1e9f, 0, 255},   {-1e9f, 0, 50},     {-765, 0, 52},     {1265, 0, 254},
               {0, -200, 0},     {-800, -60, 0},     {1300, 100000, 255}, {0, -100000, 0}};
  ed.render.stereo = true;
  // The extreme heights shift the cyan copy far off the surface, where it would be left
  // out; both copies are wanted here for their shades.
  ed.frames.cullOutside = false;
  for (const auto& c : cases) {
    clearRecords();
    addLine({100, 200, c.z}, {300, 400, c.z});
    ed.render.brightness = c.brightness;
    const auto lines = frame(SurfaceCall::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pen, (Rgb{c.shade, 0, 0})) << "z " << c.z;
    EXPECT_EQ(lines[1].pen, (Rgb{0, c.shade, c.shade})) << "z " << c.z;
    EXPECT_FLOAT_EQ(lines[0].x1, 100);
    EXPECT_FLOAT_EQ(lines[0].x2, 300);
  }
}

TEST_F(RendererTest, StereoShiftFollowsEachEndsOwnHeight) {
  ed.render.stereo = true;
  addLine({100, 200, 100}, {300, 400, 0});
  const auto lines = frame(SurfaceCall::Line);
  ASSERT_EQ(lines.size(), 2u);
  // At the starting settings the cyan image moves 30 twips at height 0 and 0.004 less for each
  // unit of height: 30 - 0.004 * 100 = 29.6. The other end lies at 0 and moves the full 30, so a
  // sloping line is skewed and not merely moved. y never shifts.
  EXPECT_NEAR(lines[1].x1, 100 + 29.6f, 1e-3);
  EXPECT_FLOAT_EQ(lines[1].x2, 300 + 30);
  EXPECT_FLOAT_EQ(lines[1].y1, 200);
  EXPECT_FLOAT_EQ(lines[1].y2, 400);

  // Sliders and scale: 50 - 0.0001 * 100 * (1000 * 2) = 30 twips.
  clearRecords();
  ed.view.currentScale = 2;
  ed.render.stereoSeparation = 50;
  ed.render.stereoDepth = 100;
  addLine({0, 0, 1000}, {10, 0, -1000});
  const auto shifted = frame(SurfaceCall::Line);
  ASSERT_EQ(shifted.size(), 2u);
  EXPECT_NEAR(shifted[1].x1, 0 + 30, 1e-3);
  // Below 0 the depth term changes sign, so this end moves further: 50 + 20 = 70, on top of its
  // scaled position 10 * 2 = 20.
  EXPECT_NEAR(shifted[1].x2, 20 + 70, 1e-3);
}

// The highlight's red channel replaces the height shade in both images. An unselected line at -800
// would come out at 50 + 100 = 150 here; the selected one stays at 255, the same as at 1300.
TEST_F(RendererTest, StereoSelectedLineTakesTheHighlightsRedChannel) {
  const struct {
    Rgb colour;
    bool flash;
    int level;
    float z;
    std::uint8_t shade;
  } cases[] = {{{10, 200, 30}, false, 63, -800, 255},
               {{10, 200, 30}, false, 63, 1300, 255},
               {{10, 200, 30}, true, 63, 0, 63},
               {kPureRed, false, 255, 0, 0}};  // the highlight is cyan, whose red is 0
  ed.render.stereo = true;
  ed.render.brightness = 100;  // never acts on a selected line
  for (const auto& c : cases) {
    clearRecords();
    addLine({0, 0, c.z}, {1, 1, c.z}, c.colour, true);
    ed.render.flash = c.flash;
    ed.render.flashLevel = c.level;
    const auto lines = frame(SurfaceCall::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pen, (Rgb{c.shade, 0, 0}));
    EXPECT_EQ(lines[1].pen, (Rgb{0, c.shade, c.shade}));
  }
}

TEST_F(RendererTest, BrightnessActsOnlyInStereo) {
  ed.render.brightness = 200;
  addLine({0, 0, 0}, {1, 1, 0}, {10, 20, 30});
  const auto lines = frame(SurfaceCall::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].pen, (Rgb{10, 20, 30}));
}

// At height 500 the shade is 128 + 50 = 178 and the shift 30 - 0.004 * 500 = 28, which puts the
// cyan image at 100 + 28 = 128. The label's own blue is not used for either image.
TEST_F(RendererTest, StereoLabelIsARedAndAShiftedCyanImage) {
  ed.render.stereo = true;
  addLabel({100, 50, 500}, "Ruins", {0, 0, 255});
  const auto circles = frame(SurfaceCall::Circle);
  const auto texts = surface.ofKind(SurfaceCall::Text);
  ASSERT_EQ(circles.size(), 2u);
  ASSERT_EQ(texts.size(), 2u);
  const Rgb red{178, 0, 0}, cyan{0, 178, 178};
  EXPECT_EQ(circles[0].outline, red);
  EXPECT_EQ(circles[0].fill, red);
  EXPECT_FLOAT_EQ(circles[0].x1, 100);
  EXPECT_EQ(texts[0].pen, red);
  EXPECT_FLOAT_EQ(texts[0].x1, 100);
  EXPECT_EQ(circles[1].outline, cyan);
  EXPECT_EQ(circles[1].fill, cyan);
  EXPECT_FLOAT_EQ(circles[1].x1, 128);
  EXPECT_FLOAT_EQ(circles[1].y1, 50);
  EXPECT_EQ(texts[1].pen, cyan);
  EXPECT_FLOAT_EQ(texts[1].x1, 128);
  EXPECT_FLOAT_EQ(texts[1].fontPoints, 10);
}

// Unlike a selected line, a selected label's text is not split into red and cyan: both images are
// written in the same highlight, here at flash level 127.
TEST_F(RendererTest, StereoSelectedLabelKeepsItsHighlightTextOverShadedMarkers) {
  ed.render.stereo = true;
  ed.render.flash = true;
  ed.render.flashLevel = 127;
  addLabel({0, 0, 500}, "x", {0, 0, 255}, true);
  const auto circles = frame(SurfaceCall::Circle);
  const auto texts = surface.ofKind(SurfaceCall::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].pen, (Rgb{127, 0, 0}));
  EXPECT_EQ(texts[1].pen, (Rgb{127, 0, 0}));
  // The marker shade still comes from the height, selected or not.
  EXPECT_EQ(circles[0].fill, (Rgb{178, 0, 0}));
  EXPECT_EQ(circles[1].fill, (Rgb{0, 178, 178}));
}

// The surface measures 15000 x 10500 twips. Keeping the aspect, a picture at least as wide as it
// is high fills the width and may run past the bottom: 15000 * 386 / 505 is about 11465. A taller
// one fills the height, and 10500 * 300 / 600 = 5250 is its width.
TEST_F(RendererTest, UnderlayPlacement) {
  const struct {
    const char* name;
    int pw, ph;
    bool aspect;
    float width, height;
  } cases[] = {
      {"stretched", 505, 386, false, 15000, 10500},
      {"landscape fills the width, taller than the surface", 505, 386, true, 15000,
       15000.0f * 386 / 505},
      {"portrait fills the height", 300, 600, true, 5250, 10500},
      {"square counts as landscape", 400, 400, true, 15000, 15000},
  };
  ed.render.underlayOn = true;
  for (const auto& c : cases) {
    // The editor owns the picture and assigning a new one destroys the old. Recorded calls hold
    // the picture's address, so the frame must be drawn after the swap for the comparison to mean
    // anything.
    ed.underlay = std::make_unique<FakePicture>(c.pw, c.ph);
    ed.render.keepAspect = c.aspect;
    const auto pictures = frame(SurfaceCall::Picture);
    ASSERT_EQ(pictures.size(), 1u) << c.name;
    EXPECT_EQ(pictures[0].picture, ed.underlay.get());
    EXPECT_EQ(pictures[0].mode, PaintMode::Copy);
    EXPECT_FLOAT_EQ(pictures[0].x1, 0);
    EXPECT_FLOAT_EQ(pictures[0].y1, 0);
    EXPECT_FLOAT_EQ(pictures[0].x2, c.width) << c.name;
    EXPECT_FLOAT_EQ(pictures[0].y2, c.height) << c.name;
  }
}

TEST_F(RendererTest, TracingPaperIsOredUnscaledOverTheUnderlay) {
  ed.render.underlayOn = true;
  ed.render.tracingPaperOn = true;
  const auto pictures = frame(SurfaceCall::Picture);
  ASSERT_EQ(pictures.size(), 2u);  // 15000 x 10500 twips = 1000 x 700 pixels: one tile
  EXPECT_EQ(pictures[0].picture, ed.underlay.get());
  EXPECT_EQ(pictures[1].picture, ed.mesh.get());
  EXPECT_EQ(pictures[1].mode, PaintMode::Or);
  EXPECT_FLOAT_EQ(pictures[1].x1, 0);
  EXPECT_FLOAT_EQ(pictures[1].y1, 0);
  // The mesh keeps its own size of 1024 x 768 pixels at 15 twips each, 15360 x 11520, and so
  // overhangs the surface instead of being fitted to it.
  EXPECT_FLOAT_EQ(pictures[1].x2, 1024 * 15);
  EXPECT_FLOAT_EQ(pictures[1].y2, 768 * 15);
}

TEST_F(RendererTest, TracingPaperIsTiledOverALargeSurface) {
  ed.render.underlayOn = true;
  ed.render.tracingPaperOn = true;
  // 1500 x 800 pixels is more than one tile of 1024 x 768 in both directions, so two columns and
  // two rows are needed. They are expected row by row, from the left.
  surface.resize(1500 * 15, 800 * 15);
  std::vector<std::pair<float, float>> corners;
  for (const SurfaceCall& c : frame(SurfaceCall::Picture)) {
    // The underlay is recorded as a picture as well and is not part of the tiling.
    if (c.picture != ed.mesh.get()) continue;
    EXPECT_EQ(c.mode, PaintMode::Or);
    EXPECT_FLOAT_EQ(c.x2, 1024 * 15);
    EXPECT_FLOAT_EQ(c.y2, 768 * 15);
    corners.emplace_back(c.x1, c.y1);
  }
  const std::vector<std::pair<float, float>> expected{
      {0, 0}, {1024 * 15, 0}, {0, 768 * 15}, {1024 * 15, 768 * 15}};
  EXPECT_EQ(corners, expected);
}

TEST_F(RendererTest, PictureWithoutHeightIsSkippedButTheVeilStays) {
  ed.render.underlayOn = true;
  ed.render.tracingPaperOn = true;
  // A height of 0 leaves no proportions to work with. The paper depends on the two switches and
  // not on whether the picture could be drawn.
  ed.underlay = std::make_unique<FakePicture>(100, 0);
  const auto pictures = frame(SurfaceCall::Picture);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].picture, ed.mesh.get());
}

TEST_F(RendererTest, NoVeilWithoutTheUnderlay) {
  ed.render.underlayOn = false;
  ed.render.tracingPaperOn = true;
  EXPECT_TRUE(frame(SurfaceCall::Picture).empty());
  // The surface is still wiped once, so nothing of an earlier frame shows through.
  EXPECT_EQ(surface.ofKind(SurfaceCall::Clear).size(), 1u);
}

// Each switch must leave the other pass alone. showLabels governs marker and text together, hence
// both checks at the end.
TEST_F(RendererTest, ShowOptionsHideTheirPass) {
  addLine({0, 0, 0}, {1, 1, 0});
  addLabel({0, 0, 0}, "x");
  ed.render.showLines = false;
  EXPECT_TRUE(frame(SurfaceCall::Line).empty());
  EXPECT_EQ(surface.ofKind(SurfaceCall::Text).size(), 1u);
  ed.render.showLines = true;
  ed.render.showLabels = false;
  EXPECT_EQ(frame(SurfaceCall::Line).size(), 1u);
  EXPECT_TRUE(surface.ofKind(SurfaceCall::Text).empty());
  EXPECT_TRUE(surface.ofKind(SurfaceCall::Circle).empty());
}

TEST(RendererBatching, ConsecutiveLinesOfOneColourGoInOneCall) {
  PartsFixture f;
  BatchCountingSurface surface;
  f.viewport.surface = &surface;
  f.viewport.render.underlayOn = false;
  const Rgb a{10, 0, 0}, b{0, 10, 0};
  for (Rgb c : {a, a, a, b, a, a}) {
    MapLine l;
    l.end = {1, 1, 0};
    l.setColour(c);
    UnobservedChanges fixture(f.zone.doc);
    f.zone.doc.addLine(l);
  }
  drawFrame(f.zone, f.viewport, f.bench, f.game, f.controls);
  EXPECT_EQ(surface.batches, (std::vector<size_t>{3, 1, 2}));
  std::vector<Rgb> pens;
  for (const SurfaceCall& c : surface.ofKind(SurfaceCall::Line)) pens.push_back(c.pen);
  EXPECT_EQ(pens, (std::vector<Rgb>{a, a, a, b, a, a}));

  // In stereo each line's red and cyan images alternate, so nothing can be merged without
  // changing which image lies on top.
  surface.batches.clear();
  f.viewport.render.stereo = true;
  drawFrame(f.zone, f.viewport, f.bench, f.game, f.controls);
  EXPECT_EQ(surface.batches, std::vector<size_t>(12, 1));
}

// Both bounds are included, and the ends of the 16-bit range must clamp like any other value. The
// lower bound of 50 is the one seen in the stereo shades.
TEST(RendererHelpers, ClampShort) {
  const struct {
    std::int16_t v, low, high, expected;
  } cases[] = {{5, 0, 10, 5}, {-3, 0, 10, 0}, {11, 0, 10, 10}, {50, 50, 255, 50},
               {-32768, 50, 255, 50}, {32767, 0, 255, 255}};
  for (const auto& c : cases) EXPECT_EQ(clampShort(c.v, c.low, c.high), c.expected) << c.v;
}

}  // namespace
}  // namespace cartovane
