// A calibrated picture through the real surface: its points land where the view draws
// their map locations, at every zoom, pan and screen density, and it is scaled from a
// copy near the scale drawn, not from its whole size every frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainter>

#include "app/qimage_surface.h"
#include "document/map_document.h"
#include "render/renderer.h"
#include "render/underlay_calibration.h"

namespace cartovane {
namespace {

// A grey picture of 400 x 300 pixels with a red block centred on one calibration point and
// a blue one on the other, each 9 pixels wide so that it stays a block when drawn smaller.
const QRgb kRed = qRgb(255, 0, 0), kBlue = qRgb(0, 0, 255);
const PlanePoint kRedAt{100.5, 80.5}, kBlueAt{300.5, 220.5}, kGreenAt{60.5, 250.5};

QImage markedPicture() {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(qRgb(128, 128, 128));
  QPainter p(&image);
  p.fillRect(QRect(96, 76, 9, 9), kRed);
  p.fillRect(QRect(296, 216, 9, 9), kBlue);
  p.fillRect(QRect(56, 246, 9, 9), qRgb(0, 255, 0));
  return image;
}

// The centre of the pixels of a colour (in logical pixels), none when there are none.
std::optional<PlanePoint> centreOf(const QImage& image, bool (*is)(QRgb)) {
  double sx = 0, sy = 0, n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (is(image.pixel(x, y))) sx += x + 0.5, sy += y + 0.5, n += 1;
  if (n == 0) return std::nullopt;
  const double r = image.devicePixelRatio();
  return PlanePoint{sx / n / r, sy / n / r};
}

bool reddish(QRgb c) { return qRed(c) > 160 && qGreen(c) < 96 && qBlue(c) < 96; }
bool bluish(QRgb c) { return qBlue(c) > 160 && qRed(c) < 96 && qGreen(c) < 96; }
bool greenish(QRgb c) { return qGreen(c) > 160 && qRed(c) < 96 && qBlue(c) < 96; }

struct LandingCase {
  const char* name;
  float scale, offsetX, offsetY;  // the view, twips
  qreal ratio;                    // device pixels to a logical one
  bool turned;                    // calibrated from three points of a turned placement
};

void PrintTo(const LandingCase& c, std::ostream* os) { *os << c.name; }

// The picture covers the map from x -703 to 1697 and y 600 down to -1200: 6 map units to a
// picture pixel. At scale 1 a map unit is a fifteenth of a pixel, so the picture is drawn
// at 0.4 of its size; at scale 5 at twice its size, and at scale 15 at six times.
const LandingCase kLandingCases[] = {
    {"zoomed_out", 1, 5000, 4000, 1, false},
    {"zoomed_in", 5, 2750, 5415, 1, false},
    {"zoomed_in_and_panned", 5, 1250, 6165, 1, false},
    {"zoomed_far_in", 15, 3000, 2000, 1, false},
    {"zoomed_out_on_a_dense_screen", 1, 5000, 4000, 2, false},
    {"zoomed_in_on_a_fractional_density", 5, 2750, 5415, 1.5, false},
    {"turned_by_three_points", 2, 4000, 3500, 1, true},
};

class PlacedPictureTest : public ::testing::TestWithParam<LandingCase> {};

TEST_P(PlacedPictureTest, ItsPointsLandWhereTheViewDrawsTheirMapLocations) {
  const LandingCase& c = GetParam();
  const QtPicture picture(markedPicture());
  std::vector<CalibrationPoint> points = {{kRedAt, {-100, 117}}, {kBlueAt, {1100, -723}}};
  if (c.turned) {
    // A quarter turn with the y scale a little larger: three points, a full affine map.
    const auto turned = [](PlanePoint p) { return PlanePoint{-2.5 * (p.y - 150), 3 * (p.x - 200)}; };
    points = {{kRedAt, turned(kRedAt)}, {kBlueAt, turned(kBlueAt)}, {kGreenAt, turned(kGreenAt)}};
  }
  std::string why;
  const std::optional<Calibration> cal = calibrate(points, why);
  ASSERT_TRUE(cal) << why;

  QImageSurface surface(QSize(700, 500), c.ratio);
  View view;
  view.currentScale = c.scale;
  view.offsetX = c.offsetX;
  view.offsetY = c.offsetY;
  const PlacedPicture placed[] = {{&picture, cal->pictureToMap, 1}};
  Pictures pictures;
  pictures.placed = placed;
  FrameCache cache;
  // The first frame is drawn as while zooming, the second as at rest.
  for (const char* frame : {"zooming", "at rest"}) {
  SCOPED_TRACE(frame);
  renderFrame(MapDocument(), view, RenderOptions(), pictures, Overlays(), surface, cache);

  const struct {
    PlanePoint picturePoint;
    bool (*is)(QRgb);
  } marks[] = {{kRedAt, reddish}, {kBlueAt, bluish}, {kGreenAt, greenish}};
  int seen = 0;
  for (const auto& mark : marks) {
    SCOPED_TRACE("the mark at " + std::to_string(mark.picturePoint.x) + ", " + std::to_string(mark.picturePoint.y));
    const PlanePoint onMap = cal->pictureToMap.apply(mark.picturePoint);
    const SurfacePoint drawn = view.toSurface({static_cast<float>(onMap.x), static_cast<float>(onMap.y), 0});
    const double x = drawn.x / kTwipsPerPixel, y = drawn.y / kTwipsPerPixel;
    const std::optional<PlanePoint> landed = centreOf(surface.image(), mark.is);
    // A mark wholly off the surface leaves none of its colour; one well inside shows whole.
    if (x < -30 || y < -30 || x > 730 || y > 530) {
      EXPECT_FALSE(landed);
      continue;
    }
    if (x < 30 || y < 30 || x > 670 || y > 470) continue;
    ++seen;
    ASSERT_TRUE(landed);
    EXPECT_NEAR(landed->x, x, 1.0);
    EXPECT_NEAR(landed->y, y, 1.0);
  }
  EXPECT_GE(seen, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlacedPictureTest, ::testing::ValuesIn(kLandingCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct Frames {
  QtPicture picture{markedPicture()};
  QImageSurface surface{QSize(700, 500)};
  // One document for every frame: a frame knows the records by their document and its
  // revision, so a new (empty) document each time would be another frame's input.
  MapDocument doc;
  View view;
  FrameCache cache;
  std::vector<PlacedPicture> placed;

  Frames() {
    AffineMap sixUnits;
    sixUnits.xx = sixUnits.yy = 6;
    placed.push_back({&picture, sixUnits, 1});
  }
  void draw() {
    Pictures pictures;
    pictures.placed = placed;
    renderFrame(doc, view, RenderOptions(), pictures, Overlays(), surface, cache);
  }
};

TEST(PlacedPicture, IsDrawnFromCopiesMadeOnceWhileZoomingAndOneOfItsSizeAtRest) {
  Frames f;
  const auto made = [&f] { return f.surface.placedPictureCopies().copiesMade(); };
  f.view.currentScale = 1;  // the picture at 0.4 of its size: a copy of half its size
  f.draw();
  EXPECT_EQ(made(), 1u);
  f.view.adjustOffset(300, -150);
  f.draw();
  EXPECT_EQ(made(), 2u) << "at rest, or panning, a copy of just the size drawn";
  f.view.adjustOffset(-45, 15);
  f.draw();
  EXPECT_EQ(made(), 2u) << "panning on takes the same copy";
  f.view.currentScale = 1.1f;
  f.draw();
  EXPECT_EQ(made(), 2u) << "a zoom step takes the half-size copy again";
  f.view.currentScale = 0.4f;  // 0.16 of its size: a copy of 0.18
  f.draw();
  f.view.currentScale = 1.2f;
  f.draw();
  EXPECT_EQ(made(), 3u) << "zooming back finds the first copy kept";
  f.draw();
  EXPECT_EQ(made(), 4u) << "coming to rest again";
  f.view.currentScale = 5;  // larger than the picture: the picture itself
  f.draw();
  f.draw();
  EXPECT_EQ(made(), 4u);
}

TEST(PlacedPicture, AFrameIsDrawnAgainWhenItsPlaceOrOpacityChanges) {
  Frames f;
  f.cache.skipUnchanged = true;
  f.draw();
  f.draw();
  EXPECT_EQ(f.cache.framesDrawn, 1u);
  f.placed[0].opacity = 0.5f;
  f.draw();
  EXPECT_EQ(f.cache.framesDrawn, 2u);
  f.placed[0].pictureToMap.x0 = 30;
  f.draw();
  EXPECT_EQ(f.cache.framesDrawn, 3u);
}

TEST(PlacedPicture, HalfOpaqueItLetsTheBackgroundThrough) {
  Frames f;
  f.view.currentScale = 15;
  f.placed[0].opacity = 0.5f;
  f.draw();
  // The grey picture (128) half over the white background.
  const QRgb c = f.surface.image().pixel(5, 5);
  EXPECT_NEAR(qRed(c), 191, 2);
  EXPECT_NEAR(qGreen(c), 191, 2);
}

}  // namespace
}  // namespace cartovane

namespace cartovane {
namespace {

// Thin lines of a screenshot, drawn at a third of its size, all stay in sight once the view
// rests: the picture is drawn from a copy whose pixels average the lines in, not by
// picking every third pixel.
TEST(PlacedPicture, ThinLinesStayInSightDrawnSmall) {
  QImage image(700, 300, QImage::Format_RGB32);
  image.fill(qRgb(255, 255, 255));
  std::vector<int> columns;
  for (int x = 20; x < 680; x += 7) columns.push_back(x);
  for (int x : columns)
    for (int y = 0; y < 300; ++y) image.setPixel(x, y, qRgb(0, 0, 0));
  const QtPicture picture(image);
  QImageSurface surface(QSize(400, 200));
  AffineMap placement;  // a picture pixel a map unit; the view scale of 4.5 twips makes it 0.3 pixel
  View view;
  view.currentScale = 4.5f;
  const PlacedPicture placed[] = {{&picture, placement, 1}};
  FrameCache cache;
  for (int frame = 0; frame < 2; ++frame)
    renderFrame(MapDocument(), view, RenderOptions(), Pictures(nullptr, nullptr, placed), Overlays(), surface, cache);
  const QImage& drawn = surface.image();
  int missed = 0;
  for (int x : columns) {
    const int at = static_cast<int>(x * 0.3);
    int darkest = 255;
    for (int dx = -1; dx <= 1; ++dx) darkest = std::min(darkest, qRed(drawn.pixel(std::max(0, at + dx), 40)));
    // A line a third of a pixel wide darkens the white by a third, or two pixels by a sixth.
    if (darkest > 230) ++missed;
  }
  EXPECT_EQ(missed, 0);
}

}  // namespace
}  // namespace cartovane
