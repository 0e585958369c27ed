// The fuzz target's round-trip check, replayed over its corpus and the real maps, and
// the check itself shown to catch a save that loses or changes a record.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "document/map_file.h"
#include "reader_roundtrip.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

namespace fs = std::filesystem;
using fuzzing::checkReaderRoundTrip;
using fuzzing::compareWrittenRecords;
using fuzzing::expectedAfterWriting;

TEST(FuzzCorpus, EveryInputRoundTrips) {
  int replayed = 0;
  for (const auto& entry : fs::directory_iterator(CARTOVANE_FUZZ_CORPUS)) {
    if (!entry.is_regular_file()) continue;
    const std::string bytes = testing::readFileBytes(entry.path().string());
    const Status s = checkReaderRoundTrip(bytes);
    EXPECT_TRUE(s.ok()) << entry.path().filename() << ": " << s.message();
    ++replayed;
  }
  // An empty or missing corpus would make this test pass without looking at anything.
  EXPECT_GT(replayed, 0) << "no inputs in " << CARTOVANE_FUZZ_CORPUS;
}

TEST(FuzzCorpus, RealMapsRoundTrip) {
  SKIP_WITHOUT_SHARED_MAPS("butcher.txt", "butcher_1.txt", "butcher_2.txt", "butcher_3.txt",
                           "commons.txt", "trakanon.txt", "trakanon_2.txt", "trakanon_3.txt");
  for (const char* name : {"butcher.txt", "butcher_1.txt", "butcher_2.txt", "butcher_3.txt", "commons.txt",
                           "trakanon.txt", "trakanon_2.txt", "trakanon_3.txt"}) {
    const std::string bytes = testing::readFileBytes(testing::sharedMap(name));
    ASSERT_FALSE(bytes.empty()) << name;
    const Status s = checkReaderRoundTrip(bytes);
    EXPECT_TRUE(s.ok()) << name << ": " << s.message();
  }
}

// The oracle, on values whose seven-digit form is known by hand.
TEST(FuzzCorpus, ExpectedValueAfterWriting) {
  constexpr float kMax = std::numeric_limits<float>::max();
  const struct {
    float stored, expected;
  } cases[] = {
      {1234.5678f, 1234.568f},
      {16777217.0f, 16777220.0f},  // stored as 16777216, written 1.677722E+07
      {0.1f, 0.1f},
      {-0.5f, -0.5f},
      {-220.0f, -220.0f},
      {0.33333334f, 0.3333333f},
      {1.0e-45f, 1.401298e-45f},   // the smallest denormal keeps its value
      {kMax, 3.402823e38f},
      {-kMax, -3.402823e38f},
      {std::numeric_limits<float>::infinity(), kMax},
      {-std::numeric_limits<float>::infinity(), -kMax},
      {std::numeric_limits<float>::quiet_NaN(), 0.0f},
      {-0.0f, 0.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(expectedAfterWriting(c.stored), c.expected) << c.stored;
}

MapDocument twoRecords() {
  MapDocument doc;
  doc.setActiveLayer(1);
  EXPECT_TRUE(doc.addLineFromText("1000.5,-220,3.25,1010,-230,1234.5678,240,0,0").ok());
  EXPECT_TRUE(doc.addLineFromText("1,2,3,4,5,6,7,8,9", 2).ok());
  EXPECT_TRUE(doc.addLabelFromText("12,-340.5,8,0,0,255,2,North_gate").ok());
  EXPECT_TRUE(doc.addLabelFromText("0,0,0,1,1,1,-7,x").ok());
  return doc;
}

// Each mutation is a save that went wrong in one way; the check must name every one.
TEST(FuzzCorpus, CompareCatchesEveryKindOfChange) {
  const MapDocument before = twoRecords();
  MapDocument faithful;
  ASSERT_TRUE(readMapRowsFromBuffer(faithful, layerFileText(before, 1), 1, "saved").ok());
  ASSERT_TRUE(compareWrittenRecords(before, faithful, 1).ok())
      << compareWrittenRecords(before, faithful, 1).message();

  // Records cannot be changed in place: each damaged read-back is built from the faithful
  // one's records, changed.
  struct Records {
    std::vector<MapLine> lines;
    std::vector<MapLabel> labels;
  };
  const struct {
    const char* what;
    std::function<void(Records&)> damage;
  } cases[] = {
      {"a line lost", [](Records& d) { d.lines.erase(d.lines.begin()); }},
      {"a label lost", [](Records& d) { d.labels.pop_back(); }},
      {"a record too many", [](Records& d) { d.labels.push_back(d.labels.front()); }},
      {"labels swapped", [](Records& d) { std::swap(d.labels[0], d.labels[1]); }},
      {"a record on another layer", [](Records& d) { d.lines[0].layer = 3; }},
      {"x rounded too far", [](Records& d) { d.lines[0].start.x = 1000.0f; }},
      {"z kept unrounded", [](Records& d) { d.lines[0].end.z = 1234.5678f; }},
      {"one ulp off", [](Records& d) { d.labels[0].position.y = std::nextafter(-340.5f, 0.0f); }},
      {"a sign lost", [](Records& d) { d.labels[0].position.y = 340.5f; }},
      {"red changed", [](Records& d) { d.lines[0].red = 241; }},
      {"blue changed", [](Records& d) { d.labels[0].blue = 0; }},
      {"size changed", [](Records& d) { d.labels[1].size = 7; }},
      {"text cut", [](Records& d) { d.labels[0].text = "North"; }},
      {"text byte changed", [](Records& d) { d.labels[0].text[5] = ' '; }},
  };
  for (const auto& c : cases) {
    Records damaged{faithful.lines(), faithful.labels()};
    c.damage(damaged);
    MapDocument after;
    for (const MapLine& l : damaged.lines) after.addLine(l);
    for (const MapLabel& p : damaged.labels) after.addLabel(p);
    EXPECT_FALSE(compareWrittenRecords(before, after, 1).ok()) << c.what;
  }
}

}  // namespace
}  // namespace cartovane
