// A click takes what the user sees under it: the cases are placed from the picture the
// renderer draws, in pixels, at the scale of a fitted large zone, at a middle scale, and
// zoomed in where the least reach of 2 map units is more than 4 pixels.
#include <cmath>
#include <string>
#include <vector>

#include "editor/open_map.h"
#include "render/surface.h"
#include "tools_fixture.h"

namespace cartovane::testing {
namespace {

constexpr float kPixel = kTwipsPerPixel;

// Where a mouse press lands: on a whole pixel, as the window reports it.
SurfacePoint onWholePixel(SurfacePoint p) {
  return {std::round(p.x / kPixel) * kPixel, std::round(p.y / kPixel) * kPixel};
}

SurfacePoint midpoint(const SurfaceCall& line) {
  return {(line.x1 + line.x2) / 2, (line.y1 + line.y2) / 2};
}

class ClickReachTest : public ToolsTest {
 protected:
  // The view at `scale`, with a diagonal line of 300 pixels, a label below its start, and
  // the map origin well inside the surface, half a pixel off the pixel grid.
  void placeAtScale(float scale, std::int16_t layer = 0) {
    setView(scale, 3007, 1493);
    side_ = 4500 / scale;
    addLine(0, 0, side_, side_, layer);
    addLabel(0, side_, 0, layer);
  }

  std::vector<SurfaceCall> drawn(SurfaceCall::Kind kind) {
    f.surface.reset();
    drawFrame(ed, ed, ed, ed, ed.controls);
    return f.surface.ofKind(kind);
  }

  // A left click with `tool`, from a clear selection.
  void click(Tool tool, SurfacePoint p) {
    ed.doc.clearSelection();
    choose(tool);
    down(MouseButton::left, p);
    up(MouseButton::left, p);
  }

  float side_ = 0;
};

enum class Target { line, label };

struct ReachCase {
  const char* name;
  float scale;      // twips per map unit
  Target target;
  float offPixels;  // from the drawn line across it, or from the label's dot along x
  bool wholePixel;  // the press rounded to the pixel it falls on, as a real click is
  bool hit;
};

// 4 pixels are 240 map units at 0.25, 20 at 3, and 1.5 at 40, where 2 map units (5.3
// pixels) apply instead.
const ReachCase kReachCases[] = {
    {"fitted_on_the_line", 0.25f, Target::line, 0, true, true},
    {"fitted_line_within_4_pixels", 0.25f, Target::line, 3.5f, false, true},
    {"fitted_line_beyond_4_pixels", 0.25f, Target::line, 4.5f, false, false},
    {"fitted_on_the_dot", 0.25f, Target::label, 0, true, true},
    {"fitted_dot_within_4_pixels", 0.25f, Target::label, -3.5f, false, true},
    {"fitted_dot_beyond_4_pixels", 0.25f, Target::label, 4.5f, false, false},
    {"middle_on_the_line", 3, Target::line, 0, true, true},
    {"middle_line_within_4_pixels", 3, Target::line, -3.5f, false, true},
    {"middle_line_beyond_4_pixels", 3, Target::line, -4.5f, false, false},
    {"middle_on_the_dot", 3, Target::label, 0, true, true},
    {"middle_dot_within_4_pixels", 3, Target::label, 3.5f, false, true},
    {"middle_dot_beyond_4_pixels", 3, Target::label, -4.5f, false, false},
    {"zoomed_on_the_line", 40, Target::line, 0, true, true},
    {"zoomed_line_within_2_map_units", 40, Target::line, 4.5f, false, true},
    {"zoomed_line_beyond_2_map_units", 40, Target::line, 5.5f, false, false},
    {"zoomed_on_the_dot", 40, Target::label, 0, true, true},
    {"zoomed_dot_within_2_map_units", 40, Target::label, 4.5f, false, true},
    {"zoomed_dot_beyond_2_map_units", 40, Target::label, -5.5f, false, false},
};

class ClickReachCaseTest : public ClickReachTest,
                           public ::testing::WithParamInterface<ReachCase> {};

TEST_P(ClickReachCaseTest, PointerAndSelectTakeWhatIsDrawnNearThePress) {
  const ReachCase& c = GetParam();
  placeAtScale(c.scale);
  const std::vector<SurfaceCall> lines = drawn(SurfaceCall::Line);
  const std::vector<SurfaceCall> dots = f.surface.ofKind(SurfaceCall::Circle);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(dots.size(), 1u);

  SurfacePoint p;
  if (c.target == Target::line) {
    // Across the line, which runs down and to the right at 45 degrees.
    const float across = c.offPixels * kPixel / std::sqrt(2.0f);
    p = midpoint(lines[0]);
    p = {p.x + across, p.y - across};
  } else {
    p = {dots[0].x1 + c.offPixels * kPixel, dots[0].y1};
  }
  if (c.wholePixel) p = onWholePixel(p);

  for (Tool tool : {Tool::pointer, Tool::select}) {
    SCOPED_TRACE(toolName(tool));
    click(tool, p);
    EXPECT_EQ(ed.doc.lineSelected(0), c.target == Target::line && c.hit);
    EXPECT_EQ(ed.doc.labelSelected(0), c.target == Target::label && c.hit);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClickReachCaseTest, ::testing::ValuesIn(kReachCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClickReachTest, PressAtADrawnCrossingTakesBothLinesAtEveryScale) {
  for (float scale : {0.25f, 3.0f, 40.0f}) {
    SCOPED_TRACE(scale);
    clearRecords();
    setView(scale, 3007, 1493);
    const float side = 4500 / scale;
    addLine(0, 0, side, side);
    addLine(0, side, side, 0);
    addLine(0, 0, 0, side);  // 150 pixels away
    const std::vector<SurfaceCall> lines = drawn(SurfaceCall::Line);
    ASSERT_EQ(lines.size(), 3u);
    // The diagonals cross at their midpoints.
    const SurfacePoint p = onWholePixel(midpoint(lines[0]));
    for (Tool tool : {Tool::pointer, Tool::select}) {
      SCOPED_TRACE(toolName(tool));
      click(tool, p);
      EXPECT_TRUE(ed.doc.lineSelected(0));
      EXPECT_TRUE(ed.doc.lineSelected(1));
      EXPECT_FALSE(ed.doc.lineSelected(2));
    }
  }
}

TEST_F(ClickReachTest, WhatAClearedLayerBoxHidesIsNotHit) {
  for (float scale : {0.25f, 3.0f, 40.0f}) {
    SCOPED_TRACE(scale);
    clearRecords();
    ed.doc.setActiveLayer(0);
    ed.render.layerVisible = {true, true, false, false};
    placeAtScale(scale, /*layer=*/1);
    const std::vector<SurfaceCall> lines = drawn(SurfaceCall::Line);
    ASSERT_EQ(lines.size(), 1u);
    const SurfacePoint onLine = onWholePixel(midpoint(lines[0]));
    click(Tool::pointer, onLine);
    ASSERT_TRUE(ed.doc.lineSelected(0)) << "shown, it is hit";

    ed.render.layerVisible[1] = false;
    EXPECT_TRUE(drawn(SurfaceCall::Line).empty());
    click(Tool::pointer, onLine);
    EXPECT_FALSE(ed.doc.lineSelected(0));

    // The active layer's own box can be cleared as well: its labels are then not drawn.
    ed.doc.setActiveLayer(1);
    ed.render.layerVisible[1] = true;
    const std::vector<SurfaceCall> dots = drawn(SurfaceCall::Circle);
    ASSERT_EQ(dots.size(), 1u);
    const SurfacePoint onDot = onWholePixel({dots[0].x1, dots[0].y1});
    click(Tool::pointer, onDot);
    ASSERT_TRUE(ed.doc.labelSelected(0));
    ed.render.layerVisible[1] = false;
    EXPECT_TRUE(drawn(SurfaceCall::Circle).empty());
    click(Tool::pointer, onDot);
    EXPECT_FALSE(ed.doc.labelSelected(0));
  }
}

// A real zone at the scale it opens at: a click on the pixels of a line or on a label's dot
// takes it. Every click redraws the picture, so a tenth of the lines are tried, spread
// over the whole zone.
TEST_F(ClickReachTest, DrawnRecordsOfARealZoneCanBeClickedAtTheFittedScale) {
  SKIP_WITHOUT_SHARED_MAPS("butcher.txt");
  ASSERT_TRUE(loadMapFile(ed, ed, ed, ed, ed.controls, sharedMap("butcher.txt"), 0).ok());
  ASSERT_LT(ed.view.currentScale, 7.5f) << "fitted, a pixel spans more than 2 map units";
  ASSERT_GT(ed.doc.lineCount(), 1000);
  ASSERT_GT(ed.doc.labelCount(), 0);
  choose(Tool::pointer);

  for (std::size_t i = 0; i < ed.doc.lines().size(); i += 10) {
    const MapLine& l = ed.doc.lines()[i];
    const SurfacePoint a = ed.view.toSurface(l.start), b = ed.view.toSurface(l.end);
    const SurfacePoint p = onWholePixel({(a.x + b.x) / 2, (a.y + b.y) / 2});
    click(Tool::pointer, p);
    ASSERT_TRUE(ed.doc.lineSelected(i)) << "line " << i;
  }
  for (std::size_t i = 0; i < ed.doc.labels().size(); ++i) {
    const SurfacePoint p = onWholePixel(ed.view.toSurface(ed.doc.labels()[i].position));
    click(Tool::pointer, p);
    EXPECT_TRUE(ed.doc.labelSelected(i)) << ed.doc.labels()[i].text;
  }
}

}  // namespace
}  // namespace cartovane::testing
