// Pinning a picture to the map from reference points: what two, three and more points
// give, how far off the points are left, and what is refused.

#include "render/underlay_calibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace cartovane {
namespace {

constexpr double kClose = 1e-9;

CalibrationPoint at(double px, double py, double x, double y) { return {{px, py}, {x, y}}; }

// A map that turns by 30 degrees, scales by 3 and 2 and shifts: what a scanned map may need.
AffineMap turnedMap() {
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  AffineMap m;
  m.xx = 3 * c, m.xy = -2 * s, m.x0 = -1500;
  m.yx = 3 * s, m.yy = 2 * c, m.y0 = 820;
  return m;
}

std::vector<CalibrationPoint> pointsOf(const AffineMap& m, std::initializer_list<PlanePoint> picture) {
  std::vector<CalibrationPoint> points;
  for (PlanePoint p : picture) points.push_back({p, m.apply(p)});
  return points;
}

struct FitCase {
  const char* name;
  std::vector<CalibrationPoint> points;
  AffineMap expected;  // picture pixels to map units
  double residual;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

AffineMap affine(double xx, double xy, double x0, double yx, double yy, double y0) {
  AffineMap m;
  m.xx = xx, m.xy = xy, m.x0 = x0;
  m.yx = yx, m.yy = yy, m.y0 = y0;
  return m;
}

AffineMap axes(double sx, double x0, double sy, double y0) { return affine(sx, 0, x0, 0, sy, y0); }

const FitCase kFitCases[] = {
    // A screenshot 800 pixels across the zone's x from -1000 to 1000, its y turned over.
    {"two_points_scale_each_axis", {at(100, 50, -1000, 500), at(900, 650, 1000, -700)},
     axes(2.5, -1250, -2, 600), 0},
    {"two_points_in_either_order", {at(900, 650, 1000, -700), at(100, 50, -1000, 500)},
     axes(2.5, -1250, -2, 600), 0},
    {"two_points_on_a_diagonal_going_up", {at(0, 1080, 0, 0), at(1920, 0, 3840, -1080)},
     axes(2, 0, 1, -1080), 0},
    {"three_points_fix_a_turned_sheared_map", pointsOf(turnedMap(), {{10, 10}, {1900, 40}, {300, 1070}}),
     turnedMap(), 0},
    {"four_points_fitted_exactly_when_they_agree",
     pointsOf(turnedMap(), {{0, 0}, {1000, 0}, {0, 800}, {1000, 800}}), turnedMap(), 0},
    // The four corners of a square, one of them typed 4 map units off: the fit shares the
    // error out, a quarter of it to each corner, and leans the map a little.
    {"four_points_one_off_leave_a_residual",
     {at(-100, -100, -200, -200), at(100, -100, 200, -200), at(-100, 100, -200, 200), at(100, 100, 204, 200)},
     affine(2.01, 0.01, 1, 0, 2, 0), 1},
};

class CalibrationFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(CalibrationFitTest, PutsEachPictureOnTheMapAndBack) {
  const FitCase& c = GetParam();
  std::string why;
  const std::optional<Calibration> cal = calibrate(c.points, why);
  ASSERT_TRUE(cal) << why;
  const AffineMap& m = cal->pictureToMap;
  const AffineMap& e = c.expected;
  EXPECT_NEAR(m.xx, e.xx, kClose);
  EXPECT_NEAR(m.xy, e.xy, kClose);
  EXPECT_NEAR(m.x0, e.x0, 1e-6);
  EXPECT_NEAR(m.yx, e.yx, kClose);
  EXPECT_NEAR(m.yy, e.yy, kClose);
  EXPECT_NEAR(m.y0, e.y0, 1e-6);
  EXPECT_NEAR(cal->residual, c.residual, 1e-6);
  if (c.residual == 0) {
    for (const CalibrationPoint& p : c.points) {
      const PlanePoint onMap = m.apply(p.picture);
      EXPECT_NEAR(onMap.x, p.map.x, 1e-6);
      EXPECT_NEAR(onMap.y, p.map.y, 1e-6);
    }
  }
  // Drawing needs the way back: from the map to the picture's pixels.
  for (PlanePoint probe : {PlanePoint{0, 0}, PlanePoint{1919, 1079}, PlanePoint{-37.5, 812.25}}) {
    const PlanePoint back = cal->mapToPicture.apply(m.apply(probe));
    EXPECT_NEAR(back.x, probe.x, 1e-6);
    EXPECT_NEAR(back.y, probe.y, 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CalibrationFitTest, ::testing::ValuesIn(kFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
  const char* name;
  std::vector<CalibrationPoint> points;
  const char* reason;  // a part of the message
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

const RefusalCase kRefusalCases[] = {
    {"no_point", {}, "two points at least, and this has 0"},
    {"one_point", {at(10, 10, 0, 0)}, "two points at least, and this has 1"},
    {"the_same_picture_point_twice", {at(10, 10, 0, 0), at(10, 10, 50, 50)}, "points 1 and 2 are the same point of the picture"},
    {"within_half_a_pixel_is_the_same_point", {at(10, 10, 0, 0), at(10.3, 10.3, 50, 50)},
     "points 1 and 2 are the same point of the picture"},
    {"the_same_picture_point_among_three", {at(10, 10, 0, 0), at(500, 20, 50, 50), at(10, 10, 9, 9)},
     "points 1 and 3 are the same point of the picture"},
    {"the_same_map_location_twice", {at(10, 10, 7, 8), at(500, 400, 7, 8)}, "points 1 and 2 lie at the same map location"},
    {"two_on_a_vertical_line", {at(10, 10, 0, 0), at(10, 400, 50, 50)}, "one vertical line of the picture"},
    {"two_on_a_horizontal_line", {at(10, 10, 0, 0), at(400, 10.4, 50, 50)}, "one horizontal line of the picture"},
    {"two_on_a_vertical_line_of_the_map", {at(10, 10, 0, 0), at(400, 300, 0, 500)}, "one vertical line of the map"},
    // 0.3 map units is less than half a pixel at the points' scale of about two units a pixel.
    {"two_nearly_on_a_horizontal_line_of_the_map", {at(10, 10, 0, 0), at(400, 300, 1000, 0.3)},
     "one horizontal line of the map"},
    {"three_on_a_line", {at(0, 0, 0, 0), at(100, 100, 50, 0), at(300, 300, 0, 90)}, "the three points lie on one line of the picture"},
    {"three_within_half_a_pixel_of_a_line", {at(0, 0, 0, 0), at(1000, 0, 50, 0), at(500, 0.4, 0, 90)},
     "the three points lie on one line of the picture"},
    {"three_on_a_line_of_the_map", {at(0, 0, 0, 0), at(100, 0, 100, 100), at(0, 100, 300, 300)},
     "the three points lie on one line of the map"},
    {"four_on_a_line", {at(0, 0, 0, 0), at(1, 2, 5, 0), at(2, 4, 0, 9), at(3, 6, 1, 1)},
     "the points all lie on one line of the picture"},
    {"a_coordinate_not_a_number", {at(0, 0, 0, 0), at(NAN, 2, 5, 0)}, "point 2 is not a place"},
};

class CalibrationRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CalibrationRefusalTest, NamesTheProblem) {
  const RefusalCase& c = GetParam();
  std::string why;
  EXPECT_FALSE(calibrate(c.points, why));
  EXPECT_NE(why.find(c.reason), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(Cases, CalibrationRefusalTest, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A triangle a pixel tall is thin, but it is a triangle: the line's tolerance is half a
// pixel, not more.
TEST(Calibration, PointsAPixelOffALineAreATriangle) {
  const CalibrationPoint points[] = {at(0, 0, 0, 0), at(1000, 0, 1000, 0), at(500, 1, 500, 1)};
  std::string why;
  EXPECT_TRUE(calibrate(points, why)) << why;
}

TEST(Calibration, APicturePlacedThroughTheViewLandsWhereTheViewDrawsItsMapPoints) {
  const CalibrationPoint points[] = {at(100, 50, -1000, 500), at(900, 650, 1000, -700)};
  std::string why;
  const std::optional<Calibration> cal = calibrate(points, why);
  ASSERT_TRUE(cal) << why;
  View view;
  view.currentScale = 0.37f;
  view.offsetX = 4000;
  view.offsetY = -1250.5f;
  const AffineMap toSurface = pictureToSurface(cal->pictureToMap, view);
  for (const CalibrationPoint& p : points) {
    const PlanePoint on = toSurface.apply(p.picture);
    const SurfacePoint drawn = view.toSurface({static_cast<float>(p.map.x), static_cast<float>(p.map.y), 0});
    EXPECT_NEAR(on.x, drawn.x, 1e-3);
    EXPECT_NEAR(on.y, drawn.y, 1e-3);
  }
}

}  // namespace
}  // namespace cartovane
