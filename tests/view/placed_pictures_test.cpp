// Pictures lying on the map in a frame: where they go among the frame's pictures, and the
// rectangle a surface without placed pictures of its own is handed.

#include "render/placed_pictures.h"

#include <gtest/gtest.h>

#include <vector>

#include "document/map_document.h"
#include "render/renderer.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::FakePicture;
using testing::RecordingSurface;
using testing::SurfaceCall;

AffineMap axes(double sx, double x0, double sy, double y0) {
  AffineMap m;
  m.xx = sx, m.x0 = x0, m.yy = sy, m.y0 = y0;
  return m;
}

struct PlacedFrame {
  FakePicture underlay{505, 386, "underlay"}, mesh{1024, 768, "mesh"}, shot{400, 300, "shot"};
  std::vector<PlacedPicture> placed{{&shot, axes(2, 100, 3, -50), 1}};
  RenderOptions options;
  View view;
  RecordingSurface surface;

  PlacedFrame() {
    view.currentScale = 4;
    view.offsetX = 1000;
    view.offsetY = 500;
  }
  std::vector<SurfaceCall> pictureCalls() {
    surface.reset();
    FrameCache cache;
    renderFrame(MapDocument(), view, options, Pictures(&underlay, &mesh, placed), Overlays(), surface, cache);
    return surface.ofKind(SurfaceCall::Picture);
  }
};

TEST(PlacedPictures, LieOverTheUnderlayAndUnderTheVeilWhereTheViewPutsTheirPlace) {
  PlacedFrame f;
  f.options.tracingPaperOn = true;
  const std::vector<SurfaceCall> calls = f.pictureCalls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].picture, &f.underlay);
  EXPECT_EQ(calls[1].picture, &f.shot);
  for (std::size_t i = 2; i < calls.size(); ++i) EXPECT_EQ(calls[i].picture, &f.mesh);
  // Map x from 100, 2 units a pixel; y from -50, 3 a pixel; at 4 twips a unit from (1000, 500).
  EXPECT_FLOAT_EQ(calls[1].x1, 1400);
  EXPECT_FLOAT_EQ(calls[1].y1, 300);
  EXPECT_FLOAT_EQ(calls[1].x2, 3200);
  EXPECT_FLOAT_EQ(calls[1].y2, 3600);
}

TEST(PlacedPictures, MoveAndScaleWithTheView) {
  PlacedFrame f;
  f.view.currentScale = 2;
  f.view.adjustOffset(-600, 250);
  const std::vector<SurfaceCall> calls = f.pictureCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FLOAT_EQ(calls[1].x1, 400 + 2 * 100);
  EXPECT_FLOAT_EQ(calls[1].y1, 750 - 2 * 50);
  EXPECT_FLOAT_EQ(calls[1].x2, 1600);
  EXPECT_FLOAT_EQ(calls[1].y2, 1800);
}

TEST(PlacedPictures, AreLeftOutWithTheUnderlayOffOrWhenNotSeen) {
  PlacedFrame f;
  f.options.underlayOn = false;
  EXPECT_TRUE(f.pictureCalls().empty());

  f.options.underlayOn = true;
  f.placed[0].opacity = 0;
  f.placed.push_back({nullptr, axes(1, 0, 1, 0), 1});
  const std::vector<SurfaceCall> calls = f.pictureCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].picture, &f.underlay);
}

TEST(PlacedPictures, ATurnedOneIsLeftOutByASurfaceThatLaysOnlyRectangles) {
  PlacedFrame f;
  f.placed[0].pictureToMap.xy = 0.5;
  const std::vector<SurfaceCall> calls = f.pictureCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].picture, &f.underlay);
}

}  // namespace
}  // namespace cartovane
