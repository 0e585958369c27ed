// A walk becomes map lines: the points a recording keeps, the jumps that split it, the
// simplified chain and its snapped ends, and a log of several evenings read at once.

#include "interaction/trail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "interaction/trail_log.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::contains;

// Distance in the plane of the map only: z takes no part. A helper built on this passes two points
// at quite different heights, so the tests that care about height compare z on their own.
double plan(const MapVertex& a, const MapVertex& b) { return std::hypot(a.x - b.x, a.y - b.y); }

::testing::AssertionResult near(const MapVertex& v, const MapVertex& want, double within) {
  // The bound itself still passes. The check says nothing of z, which the callers compare exactly
  // beside it.
  if (plan(v, want) <= within) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << v.x << ", " << v.y << " is " << plan(v, want) << " from "
                                       << want.x << ", " << want.y;
}

::testing::AssertionResult same(const MapVertex& v, const MapVertex& want) {
  // Exact comparison of floats, with no tolerance. That suits snapped ends, which must take over
  // the coordinates of the end point they snap to, z included, and unsnapped ends, which must keep
  // their own unchanged.
  if (v.x == want.x && v.y == want.y && v.z == want.z) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << v.x << ", " << v.y << ", " << v.z << " is not " << want.x << ", "
                                       << want.y << ", " << want.z;
}

// A deterministic noise within ±amplitude.
struct Noise {
  // The fixed start makes each new Noise give the same sequence, so a failing walk fails the same
  // way on every run. Each call moves the state on, so one more call anywhere shifts the noise of
  // what follows.
  std::uint32_t state = 2024;
  float amplitude = 0.6f;
  float operator()() {
    // Unsigned arithmetic wraps at 2^32 by definition, which the step relies on.
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly. Divided by 2^24 they lie in [0, 1), and doubled less
    // one in [-1, 1): a shifted state of 2^23 gives 0.5 * 2 - 1 = 0, so no noise.
    return amplitude * (static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2 - 1);
  }
};

// The locations a walk from corner to corner reports, every `step` units, with noise.
std::vector<MapVertex> walk(std::initializer_list<MapVertex> corners, float step, Noise& noise) {
  // Needs at least one corner, since back() is read at the end, and a step above zero, or the
  // inner loop would not finish. The noise is taken by reference, so successive walks carry on one
  // sequence.
  std::vector<MapVertex> out;
  const std::vector<MapVertex> c(corners);
  for (std::size_t i = 0; i + 1 < c.size(); ++i) {
    const double length = plan(c[i], c[i + 1]);
    // The end of a leg is left out because the next leg starts with it at d = 0. A leg of 200 with
    // step 3 gives d = 0 to 198, 67 locations. Two equal corners give length 0 and no round of the
    // loop, so nothing is divided by zero.
    for (double d = 0; d < length; d += step) {
      const double t = d / length;
      // A braced list is evaluated from left to right, so x takes the first noise value and y the
      // second. The height gets none, which lets the tests compare z exactly.
      out.push_back({static_cast<float>(c[i].x + t * (c[i + 1].x - c[i].x)) + noise(),
                     static_cast<float>(c[i].y + t * (c[i + 1].y - c[i].y)) + noise(),
                     static_cast<float>(c[i].z + t * (c[i + 1].z - c[i].z))});
    }
  }
  // The last corner has no leg of its own to start, so it is added here.
  out.push_back({c.back().x + noise(), c.back().y + noise(), c.back().z});
  return out;
}

// Returns just the chains that a later location ended. The chain still open after the last
// location stays in the recorder, and the caller has to fetch it with finish().
std::vector<std::vector<MapVertex>> record(TrailRecorder& recorder, const std::vector<MapVertex>& locations) {
  std::vector<std::vector<MapVertex>> chains;
  for (const MapVertex& at : locations)
    if (auto ended = recorder.add(at)) chains.push_back(std::move(*ended));
  return chains;
}

TEST(TrailRecorder, KeepsALocationOnlyMoreThanTenUnitsFromTheLastKeptPoint) {
  TrailRecorder recorder;
  // Traced: 0 is kept as the first; 4, 9 and 10 are not beyond ten; 10.5 is kept; 14 is 3.5 away
  // and 20.5 exactly 10 away, so neither is; 21 is 10.5 away and kept; 30 is only 9 further on.
  for (float x : {0.0f, 4.0f, 9.0f, 10.0f, 10.5f, 14.0f, 20.5f, 21.0f, 30.0f}) EXPECT_FALSE(recorder.add({x, 0, 5}));
  ASSERT_EQ(recorder.kept().size(), 3u);
  EXPECT_EQ(recorder.kept()[0].x, 0);
  EXPECT_EQ(recorder.kept()[1].x, 10.5f) << "ten units is not more than ten";
  EXPECT_EQ(recorder.kept()[2].x, 21.0f);
  ASSERT_TRUE(recorder.player());
  EXPECT_EQ(recorder.player()->x, 30) << "the band runs from the last kept point to here";

  // Finishing hands over the nine raw locations, not the three kept points, and clears the
  // recorder, so a second finish() has nothing to give.
  const std::optional<std::vector<MapVertex>> chain = recorder.finish();
  ASSERT_TRUE(chain);
  EXPECT_EQ(chain->size(), 9u) << "every location of the chain goes to the simplification";
  EXPECT_TRUE(recorder.kept().empty());
  EXPECT_FALSE(recorder.player());
  EXPECT_FALSE(recorder.finish()) << "nothing is left to end";
}

TEST(TrailRecorder, AChainThatNeverLeftItsFirstPointDrawsNothing) {
  TrailRecorder recorder;
  Noise noise;
  // Each coordinate stays within 4 of the centre, but opposite corners of that square are about
  // 11.3 apart, more than the ten units that keep a point. The single kept point thus depends on
  // the fixed noise sequence as well as on the amplitude.
  noise.amplitude = 4;
  for (int i = 0; i < 50; ++i) recorder.add({100 + noise(), 200 + noise(), 0});
  EXPECT_EQ(recorder.kept().size(), 1u);
  // Fifty locations came in, yet one kept point makes no line, so no chain comes out.
  EXPECT_FALSE(recorder.finish());
}

TEST(TrailRecorder, AJumpOfMoreThan500UnitsEndsTheChainAndStartsTheNext) {
  TrailRecorder recorder;
  std::vector<MapVertex> locations;
  // Twenty-one locations, x = 0 to 100 in fives. The next group starts about 1900 units away and
  // so ends this chain.
  for (float x = 0; x <= 100; x += 5) locations.push_back({x, 0, 0});
  for (float x = 2000; x <= 2100; x += 5) locations.push_back({x, 50, 0});  // a gate
  for (float y = 0; y <= 40; y += 5) locations.push_back({2100, 50 + y, 510});  // straight up a shaft
  for (float y = 0; y <= 40; y += 5) locations.push_back({2100 - 400 + y, 90, 510});  // 400: a step, not a jump
  const std::vector<std::vector<MapVertex>> ended = record(recorder, locations);
  // Only two chains have ended: the shaft and the step of 400 after it belong to the third, which
  // is still open and comes from finish() below.
  ASSERT_EQ(ended.size(), 2u);
  EXPECT_EQ(ended[0].size(), 21u);
  EXPECT_EQ(ended[0].back().x, 100);
  EXPECT_EQ(ended[1].front().x, 2000);
  // Between (2100, 50, 0) and (2100, 50, 510) the plan distance is zero, so this split shows that
  // the jump is measured with the height.
  EXPECT_EQ(ended[1].back().z, 0) << "a rise of 510 is a jump as well";
  const std::optional<std::vector<MapVertex>> last = recorder.finish();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->front().z, 510);
  EXPECT_EQ(last->back().x, 1740);
}

// A square of 200 units walked round with /loc every 3 units and 0.6 of noise.
TEST(FinishedTrail, ASquareWalkedWithNoiseGivesFourLinesWithinTheTolerance) {
  Noise noise;
  const MapVertex a{-100, -100, 12}, b{100, -100, 12}, c{100, 100, 12}, d{-100, 100, 12};
  // Four legs of 67 locations and the closing one make 269, three units apart but for the noise,
  // so no jump splits them.
  const std::vector<MapVertex> walked = walk({a, b, c, d, a}, 3, noise);
  TrailRecorder recorder;
  EXPECT_TRUE(record(recorder, walked).empty());
  const std::optional<std::vector<MapVertex>> raw = recorder.finish();
  ASSERT_TRUE(raw);

  const TrailRules rules;
  // A null snapping leaves the ends where the walk put them, which the closing checks of the first
  // half need.
  const std::vector<MapVertex> chain = finishedTrail(*raw, rules, nullptr);
  ASSERT_EQ(chain.size(), 5u) << "four lines";
  const MapVertex corners[] = {a, b, c, d, a};
  for (std::size_t i = 0; i < 5; ++i) {
    // The added unit covers the noise: a location reported for a corner is off by at most 0.6 in x
    // and in y, about 0.85 in all.
    EXPECT_TRUE(near(chain[i], corners[i], rules.tolerance + 1)) << "corner " << i;
    EXPECT_EQ(chain[i].z, 12);
  }
  // Douglas–Peucker's promise: no location of the walk lies farther from the chain.
  for (const MapVertex& p : walked) {
    // Only a start value larger than any distance on this square.
    double nearest = 1e9;
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
      const MapVertex& s = chain[i];
      const MapVertex& e = chain[i + 1];
      const double dx = e.x - s.x, dy = e.y - s.y;
      // The foot of the perpendicular from p, as a fraction of the segment, held to 0..1 so that
      // beyond an end the distance is to that end. From (0, 0) to (200, 0), p = (50, 1) gives t =
      // 10000 / 40000 = 0.25 and a distance of 1.
      const double t = std::clamp(((p.x - s.x) * dx + (p.y - s.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      nearest = std::min(nearest, std::hypot(p.x - (s.x + t * dx), p.y - (s.y + t * dy)));
    }
    EXPECT_LE(nearest, rules.tolerance);
  }
  EXPECT_NE(chain.back().x, chain.front().x) << "without snapping the walk ends where it ended";

  // With snapping the chain closes on its own start.
  MapDocument doc;
  // The document is empty, so the chain's own start is the only thing its end can snap to. Both
  // lie within 0.85 of the same corner, hence at most 1.7 apart and well inside the reach of 5.
  TrailSnapping snapping{&doc, RenderOptions(), 0, 5};
  const std::vector<MapVertex> closed = finishedTrail(*raw, rules, &snapping);
  ASSERT_EQ(closed.size(), 5u);
  EXPECT_TRUE(same(closed.back(), closed.front()));
}

// Everything but the ends and the layer keeps the default of a MapLine.
MapLine lineOf(MapVertex start, MapVertex end, MapLayer layer = 0) {
  MapLine l;
  l.start = start;
  l.end = end;
  l.layer = layer;
  return l;
}

TEST(FinishedTrail, ItsEndsSnapToEndPointsWithinReachTheirHeightIncluded) {
  MapDocument doc;
  RenderOptions options;
  options.layerVisible = {true, false, false, false};
  doc.addLine(lineOf({-50, 0, 40}, {0, 0, 40}));        // a wall the walk starts from
  doc.addLine(lineOf({300, 4, 80}, {400, 4, 80}, 1));   // on a hidden layer
  doc.addLine(lineOf({300, 30, 90}, {350, 30, 90}));    // 30 units off the walk's end
  const std::vector<MapVertex> walked = {{2.5f, 1.5f, 0}, {150, 1, 0}, {299, 2, 0}};
  // The walk starts 2.9 units from (0, 0, 40) in plan but 40 below it, and still snaps with a
  // reach of 5: the reach is measured in plan, and the height is taken over from the end point.
  TrailSnapping snapping{&doc, options, 0, 5};
  const std::vector<MapVertex> chain = finishedTrail(walked, TrailRules(), &snapping);
  // The middle location, 0.75 off the straight line between the ends, is simplified away.
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_TRUE(same(chain.front(), {0, 0, 40}));
  EXPECT_TRUE(same(chain.back(), {299, 2, 0})) << "the hidden end and the far one are not taken";

  // With its layer shown, the end at (300, 4, 80) counts. It is √5, about 2.2 units, from the
  // walk's last location.
  options.layerVisible[1] = true;
  snapping.options = options;
  EXPECT_TRUE(same(finishedTrail(walked, TrailRules(), &snapping).back(), {300, 4, 80}));

  // A reach of 40 also takes in the end at (300, 30, 90), 28 units off, so that two candidates
  // compete.
  snapping.reach = 40;
  EXPECT_TRUE(same(finishedTrail(walked, TrailRules(), &snapping).back(), {300, 4, 80})) << "the nearer wins";

  // Ends made in the same import count, and win when nearer.
  const MapVertex earlier[] = {{299.5f, 2.5f, 7}};
  // The earlier end is 0.7 units away against 2.2 for the one in the document.
  EXPECT_TRUE(same(finishedTrail(walked, TrailRules(), &snapping, earlier).back(), {299.5f, 2.5f, 7}));
}

TEST(FinishedTrail, AShortChainIsNotFoldedOntoOneEndPoint) {
  MapDocument doc;
  doc.addLine(lineOf({0, 0, 0}, {-100, 0, 0}));
  // Both ends are within the reach of 10 from (0, 0, 0): 1.4 and 6.3 units. If both snapped, the
  // line would have no length, so the start takes the point and the end keeps its own place.
  const std::vector<MapVertex> walked = {{1, 1, 0}, {6, 2, 0}};
  TrailSnapping snapping{&doc, RenderOptions(), 0, 10};
  const std::vector<MapVertex> chain = finishedTrail(walked, TrailRules(), &snapping);
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_TRUE(same(chain.front(), {0, 0, 0}));
  EXPECT_TRUE(same(chain.back(), {6, 2, 0}));
}

// The game prints y, then x, both with their signs turned.
std::string locRow(const char* stamp, const MapVertex& v) {
  char row[160];
  // A location at x 300, y -200, z 10 is printed as 200.00, -300.00, 10.00: the height keeps its
  // sign and its place. The size passed along cuts a long row short instead of writing past the
  // buffer.
  std::snprintf(row, sizeof row, "[%s] Your Location is %.2f, %.2f, %.2f\r\n", stamp, -v.y, -v.x, v.z);
  return row;
}

// Three evenings in one log: an L of wall and a gate in Butcherblock, more of the same
// wall the next evening and then a walk in the Feerrott, and a last wall days later.
std::string threeEvenings() {
  Noise noise;
  noise.amplitude = 0.4f;
  std::string log;
  const auto walked = [&](const char* stamp, std::initializer_list<MapVertex> corners) {
    // Every row of a walk bears the same stamp, so a start time takes or leaves a walk whole. The
    // one Noise is captured by reference and runs on through the five walks.
    for (const MapVertex& v : walk(corners, 4, noise)) log += locRow(stamp, v);
  };
  log += "[Mon Dec 18 20:00:00 2026] Welcome to EverQuest!\r\n";
  log += "[Mon Dec 18 20:00:05 2026] You have entered Butcherblock Mountains.\r\n";
  walked("Mon Dec 18 20:01:00 2026", {{0, 0, 10}, {300, 0, 10}, {300, -200, 10}});
  // Quoted in chat, the words of a location must not count as one. Read as a location, this row
  // would add to the total and break off a chain with a jump.
  log += "[Mon Dec 18 20:10:00 2026] Bob tells you, 'Your Location is 5000, 5000, 0'\r\n";
  log += "[Mon Dec 18 20:10:01 2026] You say, 'Your Location is 5000, 5000, 0'\r\n";
  walked("Mon Dec 18 20:11:00 2026", {{2000, 1500, -30}, {2100, 1500, -30}});  // after a gate
  // Starts like the row that names a zone, but names none. No expected chain carries its words as
  // a zone.
  log += "[Mon Dec 18 23:59:00 2026] You have entered an area where levitation effects do not function.\r\n";
  log += "[Tue Dec 19 19:30:00 2026] Welcome to EverQuest!\r\n";
  log += "[Tue Dec 19 19:30:04 2026] You have entered Butcherblock Mountains.\r\n";
  // Starts 1.4 units from where the first evening's L ended, before the noise, so the two can be
  // joined by snapping.
  walked("Tue Dec 19 19:31:00 2026", {{301, -201, 10}, {300, -400, 10}});
  log += "[Tue Dec 19 20:00:00 2026] You have entered The Feerrott.\r\n";
  // Starts at the same x and y as the gate's walk ended, but at height 0 instead of -30 and in
  // another zone.
  walked("Tue Dec 19 20:01:00 2026", {{2100, 1500, 0}, {2100, 1700, 0}});
  log += "[Sat Dec 23 18:00:00 2026] You have entered Butcherblock Mountains.\r\n";
  walked("Sat Dec 23 18:01:00 2026", {{500, 500, 20}, {600, 500, 20}});
  return log;
}

TEST(TrailsFromLog, ALogOfSeveralEveningsGivesEachWalkItsChainAndZone) {
  std::istringstream log(threeEvenings());
  // Left empty, so any snapping here is to the ends of chains made earlier from the same log.
  MapDocument doc;
  TrailSnapping snapping{&doc, RenderOptions(), 0, 5};
  const LogTrails trails = trailsFromLog(log, std::nullopt, TrailRules(), &snapping);
  EXPECT_EQ(trails.error, "");
  // Must stop the test on failure: the loop below indexes the five expected entries by the number
  // of chains found.
  ASSERT_EQ(trails.chains.size(), 5u);
  const struct {
    const char* zone;
    std::vector<MapVertex> corners;
  } expected[] = {
      {"Butcherblock Mountains", {{0, 0, 10}, {300, 0, 10}, {300, -200, 10}}},
      {"Butcherblock Mountains", {{2000, 1500, -30}, {2100, 1500, -30}}},
      {"Butcherblock Mountains", {{301, -201, 10}, {300, -400, 10}}},
      {"The Feerrott", {{2100, 1500, 0}, {2100, 1700, 0}}},
      {"Butcherblock Mountains", {{500, 500, 20}, {600, 500, 20}}},
  };
  for (std::size_t i = 0; i < trails.chains.size(); ++i) {
    SCOPED_TRACE("chain " + std::to_string(i));
    const WalkedChain& chain = trails.chains[i];
    EXPECT_EQ(chain.zone, expected[i].zone);
    ASSERT_EQ(chain.points.size(), expected[i].corners.size());
    for (std::size_t k = 0; k < chain.points.size(); ++k) {
      // Within the tolerance and the noise, and an end snapped to one a unit and a half off.
      EXPECT_TRUE(near(chain.points[k], expected[i].corners[k], 3));
      // Exact, because the heights carry no noise and whole numbers survive the two printed
      // decimals.
      EXPECT_EQ(chain.points[k].z, expected[i].corners[k].z);
    }
  }
  EXPECT_TRUE(same(trails.chains[2].points.front(), trails.chains[0].points.back()))
      << "the next evening's wall goes on from where the first one ended";
  // The two places agree in plan, so only the height can tell whether the end was taken over.
  EXPECT_NE(trails.chains[3].points.front().z, -30)
      << "the Feerrott's walk starts where the gate's ended, but in another zone: it does not snap there";
  // 126 + 26 + 51 + 51 + 26 locations walked, one every 4 units and one at each walk's end;
  // the chat rows quoting one are not among them.
  EXPECT_EQ(trails.locations, 280u);
}

TEST(TrailsFromLog, FromATimeStampTakesOnlyTheLocationsOfThatTimeAndAfter) {
  std::istringstream log(threeEvenings());
  std::string why;
  // The stamp is that of the row entering the Feerrott, a minute before the walk there. The two
  // walks after it give 51 + 26 = 77 locations.
  const std::optional<LogTime> from = readLogTime("Tue Dec 19 20:00:00 2026", why);
  ASSERT_TRUE(from) << why;
  const LogTrails trails = trailsFromLog(log, from, TrailRules(), nullptr);
  ASSERT_EQ(trails.chains.size(), 2u);
  EXPECT_EQ(trails.chains[0].zone, "The Feerrott");
  EXPECT_EQ(trails.chains[1].zone, "Butcherblock Mountains");
  EXPECT_EQ(trails.locations, 77u);
}

TEST(TrailsFromLog, ALogFileIsReadAndOneThatIsNotThereIsNamed) {
  const std::string dir = testing::makeTempDir();
  const std::string path = dir + "/eqlog_Tester_test.txt";
  // Rows ended by a line feed alone, one longer than any of the game's, and no last row end.
  std::string bytes = "[Mon Dec 18 20:00:00 2026] " + std::string(100000, 'x') + "\n";
  // The row holds y first and turned signs, so "0, -100, 0" is the map point x = 100, y = 0. The
  // 21 locations lie on one straight line and simplify to its two ends. No row names a zone, and
  // the walk still gives a chain.
  for (int x = 0; x <= 100; x += 5)
    bytes += "[Mon Dec 18 20:01:00 2026] Your Location is 0, " + std::to_string(-x) + ", 0\n";
  // Takes off the final line feed. Were the unfinished last row dropped, the chain would end at x
  // = 95, which the check for 100 below would show.
  bytes.pop_back();
  testing::writeFileBytes(path, bytes);
  const LogTrails read = trailsFromLogFile(path, std::nullopt, TrailRules(), nullptr);
  EXPECT_EQ(read.error, "");
  ASSERT_EQ(read.chains.size(), 1u);
  ASSERT_EQ(read.chains[0].points.size(), 2u);
  EXPECT_EQ(read.chains[0].points.back().x, 100);

  const LogTrails missing = trailsFromLogFile(dir + "/eqlog_None_test.txt", std::nullopt, TrailRules(), nullptr);
  EXPECT_TRUE(missing.chains.empty());
  EXPECT_TRUE(contains(missing.error, dir + "/eqlog_None_test.txt: cannot read: the file is not there")) << missing.error;
  // The folder exists but is no log, which has to be told apart from a missing file.
  const LogTrails folder = trailsFromLogFile(dir, std::nullopt, TrailRules(), nullptr);
  EXPECT_TRUE(contains(folder.error, dir + ": cannot read: not a regular file")) << folder.error;
}

}  // namespace
}  // namespace cartovane
