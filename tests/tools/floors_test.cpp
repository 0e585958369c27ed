// The floors a zone's heights show: small made-up sets, where each floor is known, and the
// real zones, where the bounds must split them where their lines thin out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "document/map_file.h"
#include "editor/move_commands.h"
#include "render/render_options.h"
#include "interaction/floors.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::sharedMap;

std::vector<float> repeated(std::initializer_list<std::pair<float, int>> runs) {
  std::vector<float> out;
  for (auto [z, n] : runs) out.insert(out.end(), static_cast<std::size_t>(n), z);
  return out;
}

struct FloorCase {
  const char* name;
  std::vector<float> heights;
  std::vector<Floor> floors;
};

class FloorCaseTest : public ::testing::TestWithParam<FloorCase> {};

TEST_P(FloorCaseTest, FindsEachBandWithTheGapsAsBounds) {
  const FloorCase& c = GetParam();
  std::vector<float> shuffled = c.heights;
  std::reverse(shuffled.begin(), shuffled.end());  // the order heights come in does not matter
  const std::vector<Floor> found = findFloors(shuffled);
  ASSERT_EQ(found.size(), c.floors.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(found[i].from, c.floors[i].from);
    EXPECT_FLOAT_EQ(found[i].to, c.floors[i].to);
    EXPECT_EQ(found[i].count, c.floors[i].count);
  }
}

std::vector<float> ramp(float from, float to, int n) {
  std::vector<float> out;
  for (int i = 0; i < n; ++i) out.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(n - 1));
  return out;
}

const FloorCase kFloorCases[] = {
    {"NoLines", {}, {}},
    {"OneLine", {12.5f}, {{12.5f, 12.5f, 1}}},
    {"OneFloor", repeated({{-361, 40}, {-358, 25}, {-355.5f, 10}}), {{-361, -355.5f, 75}}},
    // Two floors 40 apart with a stray line between them: the bound is halfway between the
    // top of the lower floor and the bottom of the upper one, and the stray counts below.
    {"TwoFloors",
     repeated({{0, 30}, {4, 20}, {18, 1}, {44, 25}, {47, 10}}),
     {{0, 24, 51}, {24, 47, 35}}},
    // A height exactly on the bound between two floors counts for the lower one alone.
    {"AHeightOnABoundCountsBelow", repeated({{0, 50}, {100, 50}, {50, 1}}), {{0, 50, 51}, {50, 100, 50}}},
    // Neighbouring dense slices are one floor, however many.
    {"ThickFloor", repeated({{1, 10}, {11, 10}, {21, 10}, {31, 10}}), {{1, 31, 40}}},
    // A ramp climbs evenly: no slice stands out, so it is one floor from foot to top.
    {"Ramp", ramp(-100, 400, 200), {{-100, 400, 200}}},
    // A ramp between two floors belongs to them, split at its middle.
    {"RampBetweenFloors",
     [] {
       std::vector<float> h = repeated({{0, 100}, {200, 100}});
       const std::vector<float> r = ramp(15, 185, 18);
       h.insert(h.end(), r.begin(), r.end());
       return h;
     }(),
     {{0, 100, 109}, {100, 200, 109}}},
    {"NotANumberIsLeftOut",
     repeated({{5, 4}, {std::numeric_limits<float>::quiet_NaN(), 3}, {std::numeric_limits<float>::infinity(), 1}}),
     {{5, 5, 4}}},
};

INSTANTIATE_TEST_SUITE_P(MadeUp, FloorCaseTest, ::testing::ValuesIn(kFloorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Real zones: every line falls into exactly one floor, the floors follow each other without
// gaps or overlaps, and a bound never cuts through a dense band (within 5 map units of
// a bound lie few of the lines).
class RealZoneFloors : public ::testing::TestWithParam<const char*> {};

TEST_P(RealZoneFloors, CoverEveryLineAndSplitWhereTheLinesThinOut) {
  SKIP_WITHOUT_SHARED_MAPS(GetParam());
  MapDocument doc;
  ASSERT_TRUE(readMapRows(doc, sharedMap(GetParam()), 0));
  std::vector<float> heights;
  for (const MapLine& l : doc.lines()) heights.push_back(l.start.z);
  const std::vector<Floor> floors = findFloors(heights);
  ASSERT_FALSE(floors.empty());
  EXPECT_EQ(floors.front().from, *std::min_element(heights.begin(), heights.end()));
  EXPECT_EQ(floors.back().to, *std::max_element(heights.begin(), heights.end()));
  std::size_t total = 0;
  for (std::size_t i = 0; i < floors.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(floors[i].from, floors[i].to);
    EXPECT_GT(floors[i].count, 0u);
    if (i > 0) {
      EXPECT_EQ(floors[i].from, floors[i - 1].to);
    }
    total += floors[i].count;
    if (i + 1 < floors.size()) {
      const float bound = floors[i].to;
      const auto nearBound = std::count_if(heights.begin(), heights.end(),
                                           [&](float z) { return std::fabs(z - bound) < 5; });
      EXPECT_LT(static_cast<double>(nearBound), heights.size() * kFloorShare) << "bound " << bound;
    }
  }
  EXPECT_EQ(total, heights.size());
}

INSTANTIATE_TEST_SUITE_P(Zones, RealZoneFloors, ::testing::Values("butcher.txt", "commons.txt", "trakanon.txt"),
                         [](const auto& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

// What the zones are known to hold: commons one floor; trakanon its sunken lower part
// below about -415 and the rest; butcher its shore and its hills.
TEST(RealZoneFloors, KnownZonesSplitWhereTheirFloorsAre) {
  SKIP_WITHOUT_SHARED_MAPS("butcher.txt", "commons.txt", "trakanon.txt");
  const auto floorsOf = [](const char* name) {
    MapDocument doc;
    EXPECT_TRUE(readMapRows(doc, sharedMap(name), 0));
    return visibleFloors(doc, RenderOptions{});
  };
  EXPECT_EQ(floorsOf("commons.txt").size(), 1u);
  const std::vector<Floor> trakanon = floorsOf("trakanon.txt");
  ASSERT_EQ(trakanon.size(), 2u);
  EXPECT_GT(trakanon[0].to, -440);
  EXPECT_LT(trakanon[0].to, -390);
  const std::vector<Floor> butcher = floorsOf("butcher.txt");
  ASSERT_EQ(butcher.size(), 2u);
  EXPECT_GT(butcher[0].to, 10);
  EXPECT_LT(butcher[0].to, 150);
}

}  // namespace
}  // namespace cartovane
