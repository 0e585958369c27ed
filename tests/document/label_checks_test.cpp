#include "document/label_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "document/lint.h"
#include "document/map_file.h"
#include "support/files.h"

namespace cartovane {
namespace {

using cartovane::testing::sharedMap;

MapDocument documentOf(const std::string& text) {
  MapDocument doc;
  forEachMapRow(text, [&](long, bool line, std::string_view fields) {
    EXPECT_TRUE((line ? doc.addLineFromText(fields) : doc.addLabelFromText(fields)).ok()) << fields;
    return true;
  });
  return doc;
}

TEST(FittedScale, StepsAsTheFitDoesForAMapOf1000By700Pixels) {
  const struct {
    const char* text;
    float scale;
  } cases[] = {
      {"", 100},
      {"P 5,5,5,0,0,0,2,a\n", 100},
      {"L 0,0,0,1500,0,0,0,0,0\n", 10},     // 15000 twips wide: exactly in sight
      {"L 0,0,0,1501,0,0,0,0,0\n", 9.5f},   //
      {"L 0,0,0,0,-1050,0,0,0,0\n", 10},    // 10500 twips high
      {"L 0,0,0,10000,0,0,0,0,0\n", 1.5f},  //
      {"L 0,0,0,14000,9000,0,0,0,0\n", 1},  //
      {"L 0,0,0,40000,0,0,0,0,0\n", 0.5f},  // out of sight at 1: the smallest scale
      {"L 0,0,0,1,1,0,0,0,0\nP 0,0,0,0,0,0,2,a\n", 100},
  };
  for (const auto& c : cases) EXPECT_EQ(fittedScale(documentOf(c.text)), c.scale) << c.text;
}

// At scale 10 the labels' font is 11 points, 15 pixels: a text is 22.5 map units high and
// 12.375 wide per character. The line fixes the scale.
const std::string kScale10 = "L 0,0,0,1500,0,0,0,0,0\nP 100,100,0,0,0,0,2,abcd\n";

std::vector<std::pair<long, LintKind>> labelFindings(const std::string& text) {
  std::vector<std::pair<long, LintKind>> found;
  for (const LintFinding& f : lintMapText(text).findings) found.emplace_back(f.row, f.kind);
  return found;
}

TEST(LabelChecks, TextsOverlapWhereTheMapDrawsThemAtTheFittedScale) {
  using Found = std::vector<std::pair<long, LintKind>>;
  const Found overlap = {{3, LintKind::overlappingLabels}};
  const struct {
    const char* label;
    Found found;
  } cases[] = {
      {"P 149,110,0,0,0,0,2,wxyz\n", overlap},  // the first text ends at x 149.5
      {"P 149.5,110,0,0,0,0,2,wxyz\n", {}},
      {"P 120,122.4,0,0,0,0,2,wxyz\n", overlap},  // and at y 122.5
      {"P 120,122.5,0,0,0,0,2,wxyz\n", {}},
      {"P 60,90,0,0,0,0,2,wxyz\n", overlap},  // its own text runs under the first
      {"P 50,90,0,0,0,0,2,wxyz\n", {}},
      {"P 100,100,0,0,0,0,2,\n", {{3, LintKind::emptyLabel}}},  // no text to overlap
  };
  for (const auto& c : cases) EXPECT_EQ(labelFindings(kScale10 + c.label), c.found) << c.label;
}

TEST(LabelChecks, TheSameTextNearByIsARepeatAndFurtherOnAnOverlap) {
  using Found = std::vector<std::pair<long, LintKind>>;
  const struct {
    const char* label;
    Found found;
  } cases[] = {
      {"P 100,100,0,0,0,0,2,abcd\n", {{3, LintKind::duplicateLabel}}},
      {"P 130,140,0,9,9,9,5,abcd\n", {{3, LintKind::duplicateLabel}}},   // 50 away, in x and y
      {"P 100,100,50,0,0,0,2,abcd\n", {{3, LintKind::duplicateLabel}}},  // 50 away in z
      {"P 100,100,50.01,0,0,0,2,abcd\n", {{3, LintKind::overlappingLabels}}},
      {"P 100,100,0,0,0,0,2,abcD\n", {{3, LintKind::overlappingLabels}}},
      {"P 900,900,0,0,0,0,2,abcd\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(labelFindings(kScale10 + c.label), c.found) << c.label;
}

TEST(LabelChecks, EachLabelNamesTheEarliestItRepeatsOrOverlaps) {
  const LintReport report = lintMapText(kScale10 +
                                        "P 900,900,0,0,0,0,2,far\n"
                                        "P 110,105,0,0,0,0,2,other\n"
                                        "P 100,100,0,0,0,0,2,abcd\n"
                                        "P 105,101,0,0,0,0,2,abcd\n"
                                        "P 900,901,0,0,0,0,2,near_far\n");
  ASSERT_EQ(report.findings.size(), 4u);
  const std::pair<long, std::string> expected[] = {
      {4, "label \"other\" overlaps the label \"abcd\" in row 2 when the map is fitted to the window"},
      {5, "label \"abcd\" repeats the label in row 2, 0 map units away"},
      {6, "label \"abcd\" repeats the label in row 2, 5.09902 map units away"},
      {7, "label \"near_far\" overlaps the label \"far\" in row 3 when the map is fitted to the window"},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(report.findings[i].row, expected[i].first);
    EXPECT_EQ(report.findings[i].message, expected[i].second);
  }
}

TEST(LabelChecks, ACutShortFileIsNotJudged) {
  const LintReport report = lintMapText(kScale10 + "P 100,100,0,0,0,0,2,abcd\nL 1,2\n");
  ASSERT_EQ(report.findings.size(), 1u);
  EXPECT_EQ(report.findings[0].kind, LintKind::malformedRow);
}

// The findings of the real maps, each file fitted alone. None repeats a label; the
// overlaps are the crowds of a town's merchants and of a layer's named monsters, and a
// zone line's label beside its neighbour's, as the map shows them when fitted.
TEST(LabelChecks, RealMaps) {
  SKIP_WITHOUT_SHARED_MAPS("butcher.txt", "butcher_1.txt", "butcher_2.txt", "butcher_3.txt", "commons.txt",
                           "trakanon.txt", "trakanon_2.txt", "trakanon_3.txt");
  const struct {
    const char* file;
    int overlaps;
    std::pair<long, std::string> one;  // one of them, seen on the map; none when empty
  } cases[] = {
      {"butcher.txt", 0, {}},
      {"butcher_1.txt", 14, {3, "\"Ayen_(Smith)\" overlaps the label \"Kaila_(Smith)\" in row 2"}},
      {"butcher_2.txt", 3, {22, "\"Vual_Stoutest(LDoN)\" overlaps the label \"Wayfarer_Camp\" in row 2"}},
      {"butcher_3.txt", 0, {}},
      {"commons.txt", 9, {1290, "\"Rooster_(Merchant)\" overlaps the label \"Ruby_(Merchant)\" in row 1289"}},
      {"trakanon.txt", 1, {9725, "\"Succor\" overlaps the label \"to_Emerald_Jungle\" in row 9723"}},
      {"trakanon_2.txt", 1, {7, "\"Likkorsis_Zilkar\" overlaps the label \"Kaiaren(Mnk1.0)\" in row 6"}},
      {"trakanon_3.txt", 8, {30, "\"X\" overlaps the label \"Foragers/Hunters*\" in row 29"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    LintReport report;
    ASSERT_TRUE(lintMapFile(sharedMap(c.file), report).ok());
    int overlaps = 0;
    bool seen = c.one.second.empty();
    for (const LintFinding& f : report.findings) {
      EXPECT_NE(f.kind, LintKind::duplicateLabel) << f.row << ": " << f.message;
      if (f.kind != LintKind::overlappingLabels) continue;
      ++overlaps;
      seen = seen || (f.row == c.one.first && f.message.find(c.one.second) != std::string::npos);
    }
    EXPECT_EQ(overlaps, c.overlaps);
    EXPECT_TRUE(seen) << c.one.second;
  }
}

}  // namespace
}  // namespace cartovane
