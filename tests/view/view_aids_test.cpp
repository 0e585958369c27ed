/*
 * Checks the height fade and the background grid, from plain arithmetic up to whole drawn frames.
 * The first tests call the strength, colour and step functions with tables of values. The
 * fixture's tests fill a document, set switches in the render options, draw to a fake surface that
 * records its calls, and read pens, fills and positions back from that record. The surface is
 * reset before a frame is drawn, so what is read belongs to that frame alone. The last test loads,
 * draws and saves a map with the aids off and on and compares the files written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "editor/display_options.h"
#include "editor/open_map.h"
#include "editor/save_map.h"
#include "support/fakes.h"
#include "render/renderer.h"
#include "render/view_aids.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::SurfaceCall;

TEST(FadeStrength, FullWithinTheRangeThenLinearDownToTheFloor) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float big = std::numeric_limits<float>::max();
  struct Case {
    float z, currentZ, range, expected;
  };
  // The distance from the Z level counts, upward or downward alike. The fade starts at one range
  // and reaches the floor at three: with range 100, a distance of 250 is three quarters of the
  // way, 1 - 0.75 * 0.85 = 0.3625.
  const Case cases[] = {
      {0, 0, 100, 1},
      {100, 0, 100, 1},       // the edge of the range is still inside it
      {-100, 0, 100, 1},
      {150, 50, 100, 1},      // measured from the Z level, not from 0
      {200, 0, 100, 0.575f},  // halfway through the fade: 1 - 0.5 * 0.85
      {-200, 0, 100, 0.575f},
      {250, 0, 100, 0.3625f},
      {300, 0, 100, kFadeFloor},
      {5000, 0, 100, kFadeFloor},
      {30, 0, 10, kFadeFloor},
      {20, 0, 10, 0.575f},
      {nan, 0, 100, 1},             // not a number: drawn as it is
      {big, -big, big, 0.575f},  // no overflow on the way
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<float>{c.z, c.currentZ, c.range}));
    EXPECT_NEAR(fadeStrength(c.z, c.currentZ, c.range), c.expected, 1e-6f);
  }
}

TEST(FadeToward, MovesEachChannelTowardTheBackground) {
  struct Case {
    Rgb colour, background;
    float strength;
    Rgb expected;
  };
  // Strength is the share of the record's own colour that is kept, and results are rounded to the
  // nearest whole number. Black on white at the floor gives 255 * 0.85 = 216.75, so 217; strength
  // 0 gives the background itself.
  const Case cases[] = {
      {{0, 0, 255}, kWhite, 1, {0, 0, 255}},
      {{0, 0, 255}, kWhite, 0.575f, {108, 108, 255}},
      {kBlack, kWhite, kFadeFloor, {217, 217, 217}},
      {kWhite, kBlack, kFadeFloor, {38, 38, 38}},
      {{10, 200, 30}, {200, 10, 30}, 0.5f, {105, 105, 30}},
      {{10, 200, 30}, {200, 10, 30}, 0, {200, 10, 30}},
  };
  for (const Case& c : cases) EXPECT_EQ(fadeToward(c.colour, c.background, c.strength), c.expected);
}

TEST(GridLook, ColoursContrastWithTheBackgroundAndStepsKeepLinesApart) {
  struct ColourCase {
    Rgb background, line, axis;
  };
  // Each channel moves toward black or white, whichever contrasts: a quarter of the way for a
  // line, two fifths for an axis. On white that is 255 * 0.75 = 191 and 255 * 0.6 = 102. On blue
  // the full channel stays at 255 and the empty ones rise to 64 and 153.
  const ColourCase colours[] = {
      {kWhite, {191, 191, 191}, {102, 102, 102}},
      {kBlack, {64, 64, 64}, {153, 153, 153}},
      {{0, 0, 255}, {64, 64, 255}, {153, 153, 255}},  // a dark blue gets lighter lines
      {{255, 255, 0}, {191, 191, 0}, {102, 102, 0}},
  };
  for (const ColourCase& c : colours) {
    const GridColours g = gridColours(c.background);
    EXPECT_EQ(g.line, c.line);
    EXPECT_EQ(g.axis, c.axis);
  }
  struct StepCase {
    float scale, step;
  };
  // 1000 map units at scale 0.5 are still 33 pixels; only far below the zoom range do
  // the lines thin out, by tens, to at least 8 pixels (120 twips) apart.
  const StepCase steps[] = {{100, 1000}, {1, 1000}, {0.5f, 1000}, {0.12f, 1000},
                            {0.1f, 10000}, {0.01f, 100000}, {0, 1000}};
  // At 0.12 lines are 120 twips apart, exactly the limit, so the step stays. At 0.1 they would be
  // 100 apart, so the step becomes 10000; at 0.01 even that gives only 100, so it rises once more.
  // No step can satisfy scale 0, which must yield the first step instead of rising for ever.
  for (const StepCase& c : steps) EXPECT_EQ(gridStep(c.scale), c.step) << c.scale;
}

class ViewAidsFrame : public ::testing::Test {
 protected:
  EditorFixture f;
  Editor& ed = f.ed;

  void SetUp() override {
    // With the underlay off, a frame holds no picture unless a test asks for one.
    ed.render.underlayOn = false;
    ed.render.flash = false;
  }
  void line(const std::string& fields) { ASSERT_TRUE(ed.doc.addLineFromText(fields)); }
  void label(const std::string& fields) { ASSERT_TRUE(ed.doc.addLabelFromText(fields)); }
  // Returns a copy of the calls, so a test can keep one frame and compare it with a later one
  // after the surface has been reset.
  std::vector<SurfaceCall> frame() {
    f.surface.reset();
    drawFrame(ed, ed, ed, ed, ed.controls);
    return f.surface.calls;
  }
  // Keeps the calls in drawing order, which lets tests match the i-th line or text to the i-th
  // record added.
  static std::vector<SurfaceCall> ofKind(const std::vector<SurfaceCall>& calls, SurfaceCall::Kind k) {
    std::vector<SurfaceCall> out;
    for (const SurfaceCall& c : calls)
      if (c.kind == k) out.push_back(c);
    return out;
  }
};

TEST_F(ViewAidsFrame, FadeDrawsFarRecordsTowardTheBackground) {
  line("0,0,0,10,10,0,0,0,255");      // at the Z level
  line("0,0,200,10,10,0,0,0,255");    // its first end decides, as for the height filter
  line("0,0,0,10,10,900,0,0,255");    // near by its first end
  line("0,0,900,10,10,0,0,0,255");    // far: the floor
  // The order shows here: fading first would leave white as it is on a white background, and
  // inverting it afterwards would give full black instead of 217.
  line("0,0,900,10,10,0,255,255,255");  // white on white is inverted first, then faded
  label("5,5,300,0,0,255,2,Far");
  label("5,5,50,0,0,255,2,Near");
  ed.render.fadeByHeight = true;

  const auto calls = frame();
  const auto lines = ofKind(calls, SurfaceCall::Line);
  ASSERT_EQ(lines.size(), 5u);
  const Rgb expected[] = {{0, 0, 255}, {108, 108, 255}, {0, 0, 255}, {217, 217, 255}, {217, 217, 217}};
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].pen, expected[i]) << i;

  const auto texts = ofKind(calls, SurfaceCall::Text);
  const auto markers = ofKind(calls, SurfaceCall::Circle);
  ASSERT_EQ(texts.size(), 2u);
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(texts[0].pen, (Rgb{217, 217, 255}));
  // A label's marker is black by default and fades by the same strength as its text, so at the
  // floor both its fill and outline become 217.
  EXPECT_EQ(markers[0].fill, (Rgb{217, 217, 217}));
  EXPECT_EQ(markers[0].outline, (Rgb{217, 217, 217}));
  EXPECT_EQ(texts[1].pen, (Rgb{0, 0, 255}));
  EXPECT_EQ(markers[1].fill, kBlack);
  EXPECT_EQ(markers[1].outline, kBlack);
}

TEST_F(ViewAidsFrame, FadeLeavesSelectionHeightFilterAndStereoAsTheyAre) {
  line("0,0,900,10,10,0,0,0,255");
  line("0,0,900,10,10,0,0,0,255");
  label("5,5,900,0,0,255,2,Far");
  ed.doc.setLineSelected(1, true);
  ed.doc.setLabelSelected(0, true);
  ed.render.fadeByHeight = true;

  auto calls = frame();
  auto lines = ofKind(calls, SurfaceCall::Line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].pen, (Rgb{217, 217, 255}));
  EXPECT_EQ(lines[1].pen, kPureRed);  // the highlight, unfaded
  EXPECT_EQ(ofKind(calls, SurfaceCall::Text)[0].pen, kPureRed);

  // The height filter still hides what lies outside its window.
  ed.render.heightFilterOn = true;
  // Both lines lie at height 900 and both vanish: being selected does not exempt a line from the
  // filter.
  EXPECT_TRUE(ofKind(frame(), SurfaceCall::Line).empty());
  // The filter has to be off again, or the stereo frames below would have no lines whose pens
  // could be compared.
  ed.render.heightFilterOn = false;

  // The anaglyph's red and cyan carry the height already: stereo frames are not faded.
  ed.render.stereo = true;
  const auto faded = frame();
  ed.render.fadeByHeight = false;
  const auto plain = frame();
  // Equal sizes are required first, because the loop reads both frames by the same index.
  ASSERT_EQ(faded.size(), plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(faded[i].kind, plain[i].kind) << i;
    if (plain[i].kind == SurfaceCall::Line || plain[i].kind == SurfaceCall::Text) {
      EXPECT_EQ(faded[i].pen, plain[i].pen) << i;
    }
    if (plain[i].kind == SurfaceCall::Circle) {
      EXPECT_EQ(faded[i].fill, plain[i].fill) << i;
      EXPECT_EQ(faded[i].outline, plain[i].outline) << i;
    }
  }
}

TEST_F(ViewAidsFrame, GridLiesUnderTheLinesOverTheVisibleMap) {
  // Scale 1, the map origin at the surface's centre: 15000 x 10500 twips show map x from
  // -7500 to 7500 and y from -5250 to 5250.
  ed.view.offsetX = 7500;
  ed.view.offsetY = 5250;
  ed.render.underlayOn = true;
  line("0,0,0,10,10,0,0,0,255");
  label("5,5,0,0,0,255,2,Here");
  ed.render.gridOn = true;

  const auto calls = frame();
  // Underlay, then the grid, then the map's own line.
  std::vector<SurfaceCall> gridLines;
  std::size_t i = 0;
  ASSERT_EQ(calls[i++].kind, SurfaceCall::Clear);
  ASSERT_EQ(calls[i++].kind, SurfaceCall::Picture);
  // The map's line is the first call with a blue pen, since the grid's pens are grey on this
  // background. Anything but a line before it fails the test.
  for (; i < calls.size() && calls[i].pen != (Rgb{0, 0, 255}); ++i) {
    ASSERT_EQ(calls[i].kind, SurfaceCall::Line) << i;
    gridLines.push_back(calls[i]);
  }
  ASSERT_LT(i, calls.size());
  EXPECT_EQ(calls[i].kind, SurfaceCall::Line);

  std::vector<float> thinX, thinY, axisX, axisY;
  for (const SurfaceCall& c : gridLines) {
    const bool vertical = c.x1 == c.x2;
    // Pen width tells an axis from a thin line; the colour is then checked against it.
    const bool axis = c.penWidth == 2;
    EXPECT_EQ(c.pen, (axis ? Rgb{102, 102, 102} : Rgb{191, 191, 191}));
    if (vertical) {
      EXPECT_EQ(c.y1, 0);
      EXPECT_EQ(c.y2, 10500);
      (axis ? axisX : thinX).push_back(c.x1);
    } else {
      EXPECT_EQ(c.x1, 0);
      EXPECT_EQ(c.x2, 15000);
      (axis ? axisY : thinY).push_back(c.y1);
    }
  }
  // Map 0 falls on the offsets, so the axes stand at 7500 and 5250.
  EXPECT_EQ(axisX, (std::vector<float>{7500}));
  EXPECT_EQ(axisY, (std::vector<float>{5250}));
  std::vector<float> wantX, wantY;
  // Thin lines run from 7500 - 7000 = 500 to 14500 across and from 250 to 10250 down. Zero is left
  // out because the axis takes that place and no thin line may be drawn under it. The comparison
  // also fixes the order, from low to high.
  for (int k = -7; k <= 7; ++k)
    if (k != 0) wantX.push_back(7500.0f + 1000.0f * k);
  for (int k = -5; k <= 5; ++k)
    if (k != 0) wantY.push_back(5250.0f + 1000.0f * k);
  EXPECT_EQ(thinX, wantX);
  EXPECT_EQ(thinY, wantY);
}

TEST_F(ViewAidsFrame, GridFollowsPanAndZoomAndShowsAxesOnlyInView) {
  struct Case {
    float scale, offsetX, offsetY;
    std::size_t vertical, horizontal;  // thin lines
    bool yAxis, xAxis;
  };
  // Lines exactly on the surface's edge count. At scale 0.5 they are 500 twips apart, so 15 fit on
  // either side of 7500, including those at 0 and 15000, while 5250 leaves room for 10 above and
  // below. At scale 10 the offset -50000 puts verticals at 0 and 10000 and the y axis far off the
  // surface.
  const Case cases[] = {
      {1, 0, 0, 15, 10, true, true},          // x 0..15000: lines at 1000..15000
      {1, -500, -500, 15, 11, false, false},  // x 500..15500: 1000..15000, no axis
      {2, 100, 100, 7, 5, true, true},         // a line every 2000 twips
      {10, -50000, 3000, 2, 0, false, true},  // a line every 10000 twips
      {0.5f, 7500, 5250, 30, 20, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    ed.view.currentScale = c.scale;
    ed.view.offsetX = c.offsetX;
    ed.view.offsetY = c.offsetY;
    f.surface.reset();
    // Painting the grid directly keeps the map's own lines out of the counts.
    paintGrid(f.surface, ed.view, ed.frames.surfacePenWidth);
    std::size_t vertical = 0, horizontal = 0;
    bool yAxis = false, xAxis = false;
    for (const SurfaceCall& l : ofKind(f.surface.calls, SurfaceCall::Line)) {
      const bool v = l.x1 == l.x2;
      if (l.penWidth == 2)
        (v ? yAxis : xAxis) = true;
      else
        ++(v ? vertical : horizontal);
    }
    EXPECT_EQ(vertical, c.vertical);
    EXPECT_EQ(horizontal, c.horizontal);
    EXPECT_EQ(yAxis, c.yAxis);
    EXPECT_EQ(xAxis, c.xAxis);
  }
}

TEST_F(ViewAidsFrame, AGridDoesNotChangeTheMarkersOfAMapWithoutLines) {
  // Markers are outlined with whatever pen width the surface holds; on a map of labels
  // only that is the surface's first width, and a grid switched off must leave it so.
  label("5,5,0,0,0,255,2,Here");
  const auto before = ofKind(frame(), SurfaceCall::Circle);
  ed.render.gridOn = true;
  const auto during = ofKind(frame(), SurfaceCall::Circle);
  ed.render.gridOn = false;
  const auto after = ofKind(frame(), SurfaceCall::Circle);
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(during[0].penWidth, before[0].penWidth);
  EXPECT_EQ(after[0].penWidth, before[0].penWidth);
}

TEST_F(ViewAidsFrame, TheMenuSwitchesToggleAndRedraw) {
  line("0,0,0,10,10,0,0,0,255");
  struct Case {
    void (*click)(Editor&);
    bool RenderOptions::*flag;
  };
  for (const Case& c : {Case{toggleFadeByHeight, &RenderOptions::fadeByHeight},
                        Case{toggleGrid, &RenderOptions::gridOn}}) {
    EXPECT_FALSE(ed.render.*c.flag);
    // Clears earlier calls, so the Show found below can only come from the click.
    f.surface.reset();
    c.click(ed);
    EXPECT_TRUE(ed.render.*c.flag);
    EXPECT_FALSE(f.surface.ofKind(SurfaceCall::Show).empty());
    c.click(ed);
    EXPECT_FALSE(ed.render.*c.flag);
  }
}

TEST(ViewAidsFiles, SavedLayersAreTheSameWithTheAidsOn) {
  SKIP_WITHOUT_SHARED_MAPS("butcher.txt");
  const std::string dir = testing::makeTempDir();
  std::string saved[2];
  for (int on = 0; on < 2; ++on) {
    EditorFixture f;
    const std::string path = dir + "/butcher" + std::to_string(on) + ".txt";
    testing::writeFileBytes(path, testing::readFileBytes(testing::sharedMap("butcher.txt")));
    ASSERT_TRUE(loadMapFile(f.ed, f.ed, f.ed, f.ed, f.ed.controls, path, 0));
    f.ed.render.fadeByHeight = on;
    f.ed.render.gridOn = on;
    // The Z level is moved off its default and several frames are drawn before saving. If drawing
    // wrote faded colours or any grid state into the records, the second file would differ from
    // the first.
    f.ed.view.currentZ = 500;
    for (int i = 0; i < 3; ++i) drawFrame(f.ed, f.ed, f.ed, f.ed, f.ed.controls);
    saveAllLayers(f.ed);
    ASSERT_TRUE(f.dialogs.messages.empty());
    saved[on] = testing::readFileBytes(path);
  }
  // Two empty reads would compare equal, so the first file must have content for the comparison to
  // mean anything.
  EXPECT_FALSE(saved[0].empty());
  EXPECT_EQ(saved[1], saved[0]);
}

}  // namespace
}  // namespace cartovane
