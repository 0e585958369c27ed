#include "document/map_diff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/map_file.h"

namespace cartovane {
namespace {

MapRecords recordsOf(const std::string& text) {
  MapDocument doc;
  EXPECT_TRUE(readMapRowsFromBuffer(doc, text, 0, "f").ok()) << text;
  return layerRecords(doc, 0);
}

std::vector<std::string> differences(const std::string& old, const std::string& now,
                                     float tolerance = kDefaultDiffTolerance) {
  const MapRecords a = recordsOf(old), b = recordsOf(now);
  const MapDiff diff = diffRecords(a, b, tolerance);
  std::vector<std::string> rows;
  for (const MapDifference& d : diff.differences) rows.push_back(differenceText(a, b, d));
  EXPECT_EQ(diff.added + diff.removed + diff.changed, int(rows.size()));
  return rows;
}

// Where a record could pair with more than one, the one the map maker means.
TEST(MapDiff, PairsTheLikeliestRecordWhereSeveralAreNear) {
  const struct {
    const char* what;
    std::string old, now;
    std::vector<std::string> rows;
  } cases[] = {
      {"the nearest line",
       "L 0,0,0,10,0,0,1,1,1\n",
       "L 0.4,0,0,10,0,0,1,1,1\nL 0.1,0,0,10,0,0,1,1,1\n",
       {"+ L 0.4,0,0,10,0,0,1,1,1", "~ L 0,0,0,10,0,0,1,1,1 -> L 0.1,0,0,10,0,0,1,1,1"}},
      {"of two as near, the one of the same colour",
       "L 0,0,0,10,0,0,1,1,1\n",
       "L 0,0,0.2,10,0,0,9,9,9\nL 0,0,0.2,10,0,0,1,1,1\n",
       {"+ L 0,0,0.2,10,0,0,9,9,9", "~ L 0,0,0,10,0,0,1,1,1 -> L 0,0,0.2,10,0,0,1,1,1"}},
      {"both ends must lie within the tolerance",
       "L 0,0,0,10,0,0,1,1,1\n",
       "L 0,0,0,10.6,0,0,1,1,1\n",
       {"+ L 0,0,0,10.6,0,0,1,1,1", "- L 0,0,0,10,0,0,1,1,1"}},
      {"the distance is in x, y and z",
       "L 0,0,0,10,0,0,1,1,1\n",
       "L 0.3,0.3,0.3,10,0,0,1,1,1\n",
       {"+ L 0.3,0.3,0.3,10,0,0,1,1,1", "- L 0,0,0,10,0,0,1,1,1"}},
      {"a label of the same text before a nearer one",
       "P 0,0,0,0,0,0,2,Bank\n",
       "P 0.1,0,0,0,0,0,2,Inn\nP 0.4,0,0,0,0,0,2,Bank\n",
       {"+ P 0.1,0,0,0,0,0,2,Inn", "~ P 0,0,0,0,0,0,2,Bank -> P 0.4,0,0,0,0,0,2,Bank"}},
      {"a label recoloured where it stands",
       "P 0,0,0,0,0,0,2,Bank\n",
       "P 0,0,0,9,0,0,2,Bank\n",
       {"~ P 0,0,0,0,0,0,2,Bank -> P 0,0,0,9,0,0,2,Bank"}},
      {"each record pairs once",
       "L 0,0,0,10,0,0,1,1,1\nL 0,0,0,10,0,0,1,1,1\n",
       "L 0.1,0,0,10,0,0,1,1,1\n",
       {"- L 0,0,0,10,0,0,1,1,1", "~ L 0,0,0,10,0,0,1,1,1 -> L 0.1,0,0,10,0,0,1,1,1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(differences(c.old, c.now), c.rows) << c.what;
}

TEST(MapDiff, NumbersAreTheSameWhenCartovaneWritesThemTheSame) {
  // -3209.6035 and -3209.604 are different floats, both written -3209.604.
  EXPECT_TRUE(differences("L -3209.6035,1,2,3,4,5,6,7,8\n", "L -3209.604,1,2,3,4,5,6,7,8\n", 0).empty());
  EXPECT_EQ(differences("L -3209.6035,1,2,3,4,5,6,7,8\n", "L -3209.6055,1,2,3,4,5,6,7,8\n", 0).size(), 2u);
}

// A tolerance far larger than the map still pairs each record once, and far-out points
// share the outermost cells without trouble.
TEST(MapDiff, ExtremeTolerancesAndCoordinates) {
  EXPECT_EQ(differences("L 0,0,0,10,0,0,1,1,1\n", "L 500,500,0,510,0,0,1,1,1\n", 1e6f),
            std::vector<std::string>{"~ L 0,0,0,10,0,0,1,1,1 -> L 500,500,0,510,0,0,1,1,1"});
  EXPECT_EQ(differences("P 3e38,-3e38,0,0,0,0,2,a\n", "P 3e38,-3e38,0.25,0,0,0,2,a\n"),
            std::vector<std::string>{"~ P 3E+38,-3E+38,0,0,0,0,2,a -> P 3E+38,-3E+38,0.25,0,0,0,2,a"});
}

}  // namespace
}  // namespace cartovane
