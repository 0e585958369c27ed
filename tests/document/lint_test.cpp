#include "document/lint.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "document/map_file.h"
#include "support/files.h"

namespace cartovane {
namespace {

using cartovane::testing::makeTempDir;
using cartovane::testing::readFileBytes;
using cartovane::testing::sharedMap;

// Rows are numbered from 1 and include blank and skipped rows, so a number matches the position in
// the text and not the count of records.
struct Expected {
  long row;
  LintKind kind;
  std::string inMessage;  // a part the message must hold; "" for none
};

void expectFindings(const LintReport& report, const std::vector<Expected>& expected) {
  // A size mismatch leaves this helper before the loop could index past the end, but the calling
  // test carries on with its next statement.
  ASSERT_EQ(report.findings.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const LintFinding& f = report.findings[i];
    EXPECT_EQ(f.row, expected[i].row) << "finding " << i << ": " << f.message;
    EXPECT_EQ(f.kind, expected[i].kind) << "finding " << i << ": " << f.message;
    // An empty expected part is found at position 0 in any message, so it passes without a special
    // case.
    EXPECT_NE(f.message.find(expected[i].inMessage), std::string::npos)
        << "finding " << i << ": \"" << f.message << "\" lacks \"" << expected[i].inMessage << "\"";
  }
}

// The findings of one kind: the labels of the far rule's cases stand on a few points, which
// the label checks find too.
std::vector<LintFinding> onlyOfKind(const LintReport& report, LintKind kind) {
  std::vector<LintFinding> found;
  for (const LintFinding& f : report.findings)
    if (f.kind == kind) found.push_back(f);
  return found;
}

// The name becomes part of the test's name, so it must be unique within the table and use
// characters the test library accepts there.
struct RowCase {
  const char* name;
  std::string text;
  std::vector<Expected> findings;
};

// The test library finds this by argument-dependent lookup, so it has to stay in the namespace of
// RowCase. Without it, a failing case would be printed as raw bytes instead of its name.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class LintRows : public ::testing::TestWithParam<RowCase> {};

// Duplicates are judged by parsed values, in either direction and including colour: -0 equals 0
// and a colour of 9.4 equals 9, but an end at 6.001 differs from one at 6. Every copy cites the
// first occurrence, so rows 2 and 3 both name row 1. When one row breaks two rules, zero length is
// expected before the duplicate.
TEST_P(LintRows, FindsWhatAMapMakerWouldFix) {
  const LintReport report = lintMapText(GetParam().text);
  // Findings of these kinds do not stop the reading; only a malformed row makes a report
  // incomplete.
  EXPECT_TRUE(report.complete);
  expectFindings(report, GetParam().findings);
}

// Every line has a length in plan view unless a case says otherwise, and every value lies
// within a few hundred units, so no case trips the far rule by accident.
INSTANTIATE_TEST_SUITE_P(
    Cases, LintRows,
    ::testing::Values(
        RowCase{"CleanRows",
                "L 1,2,3,4,5,6,240,0,0\r\nL 4,5,6,7,8,9,240,0,0\r\nP 1,2,3,0,0,255,2,Bank\r\n",
                {}},
        RowCase{"ZeroLength",
                "L 1,2,3,4,5,6,0,0,0\nL 10.5,-2,3,10.5,-2,3,0,0,0\n",
                {{2, LintKind::zeroLength, "10.5, -2, 3"}}},
        RowCase{"ZeroLengthWrittenTwoWays", "L 0,-0,1.50,-0.0,0,1.5,0,0,0\n",
                {{1, LintKind::zeroLength, ""}}},
        RowCase{"OnlyZDiffers", "L 7,8,1,7,8,2,0,0,0\n",
                {{1, LintKind::noPlanLength, "7, 8 (z 1 to 2)"}}},
        RowCase{"OnlyOneAxisEqualHasLength", "L 7,8,1,7,9,1,0,0,0\nL 7,8,1,8,8,1,0,0,0\n", {}},
        RowCase{"DuplicateSameWay",
                "L 1,2,3,4,5,6,9,9,9\nL 4,5,6,7,8,9,9,9,9\nL 1,2,3,4,5,6,9,9,9\n",
                {{3, LintKind::duplicateLine, "row 1"}}},
        RowCase{"DuplicateOtherWay", "L 1,2,3,4,5,6,9,9,9\nL 4,5,6,1,2,3,9,9,9\n",
                {{2, LintKind::duplicateLine, "row 1 (drawn the other way)"}}},
        RowCase{"DuplicateOfSameValuesInOtherText",
                "L 1,2,3,4,5,6,9,9,9\nL  1.0 , 2, 3e0 ,4.000,5,6, 9,9,9.4\n",
                {{2, LintKind::duplicateLine, "row 1"}}},
        RowCase{"DuplicateWithMinusZero", "L 0,0,0,5,5,5,9,9,9\nL -0,0,-0,5,5,5,9,9,9\n",
                {{2, LintKind::duplicateLine, "row 1"}}},
        RowCase{"EveryCopyNamesTheFirst",
                "L 1,2,3,4,5,6,9,9,9\nL 1,2,3,4,5,6,9,9,9\nL 4,5,6,1,2,3,9,9,9\n",
                {{2, LintKind::duplicateLine, "row 1"}, {3, LintKind::duplicateLine, "row 1"}}},
        RowCase{"SameEndsOtherColourIsNoDuplicate",
                "L 1,2,3,4,5,6,9,9,9\nL 1,2,3,4,5,6,9,9,8\nL 1,2,3,4,5,6,8,9,9\n", {}},
        RowCase{"NearlySameEndsIsNoDuplicate",
                "L 1,2,3,4,5,6,9,9,9\nL 1,2,3,4,5,6.001,9,9,9\nL 1,2,3,4,5,6,9,9,9\n",
                {{3, LintKind::duplicateLine, "row 1"}}},
        RowCase{"ZeroLengthCopyIsBoth", "L 1,1,1,1,1,1,0,0,0\nL 1,1,1,1,1,1,0,0,0\n",
                {{1, LintKind::zeroLength, ""},
                 {2, LintKind::zeroLength, ""},
                 {2, LintKind::duplicateLine, "row 1"}}},
        RowCase{"EmptyLabels",
                "P 1,2,3,0,0,0,2,\nP 1,2,3,0,0,0,2,   \nP 1,2,3,0,0,0,2, ,east\n"
                "P 1,2,3,0,0,0,2,_\nP 1,2,3,0,0,0,2,a\n",
                {{1, LintKind::emptyLabel, ""},
                 {2, LintKind::emptyLabel, ""},
                 {3, LintKind::emptyLabel, ""},
                 {5, LintKind::overlappingLabels, "\"_\" in row 4"}}},
        RowCase{"LabelsAreNotLines", "P 1,2,3,0,0,0,2,a\nP 1,2,3,0,0,0,2,a\n",
                {{2, LintKind::duplicateLabel, "row 1"}}},
        // Rows the reader skips still count, and a CR LF, an LF and a missing last row
        // end all number alike.
        RowCase{"SkippedRowsAreCounted",
                "# zone\r\n\r\nl 1,1,1,1,1,1,0,0,0\r\n L 1,1,1,1,1,1,0,0,0\nL\t1,1,1,1,1,1,0,0,0\n"
                "L 2,2,2,2,2,2,0,0,0\r\nP 1,2,3,0,0,0,2,",
                {{6, LintKind::zeroLength, ""}, {7, LintKind::emptyLabel, ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Row 3 has too few fields. Rows 4 and 5 would give a zero length and an empty label, but they
// come after it and are neither reported nor counted, which leaves one line and one label.
TEST(LintMalformed, EndsTheChecksAtTheBadRowKeepingEarlierFindings) {
  const LintReport report =
      lintMapText("L 1,1,1,1,1,1,0,0,0\nP 1,2,3,0,0,0,2,a\nL 1,2,3\nL 5,5,5,5,5,5,0,0,0\n"
                  "P 1,2,3,0,0,0,2,\n");
  EXPECT_FALSE(report.complete);
  EXPECT_EQ(report.lineCount, 1);
  EXPECT_EQ(report.labelCount, 1);
  expectFindings(report, {{1, LintKind::zeroLength, ""}, {3, LintKind::malformedRow, "too few fields"}});
}

TEST(LintMalformed, GivesTheReadersReasonAndRow) {
  const std::string cases[] = {
      "L 1,2,3,4,5,6,7,8,9\nP 1,2,3,0,0,0,2,a\nL 1,2,3,4,5,x,7,8,9\n",
      "L 1,2,3,4,5,6,7,8,9\n\n\nP 1,2,3,256,0,0,2,a\n",
      "P 1,2,3,0,0,0,40000,a\r\n",
  };
  for (const std::string& text : cases) {
    MapDocument doc;
    // The reader serves as the reference for both the reason and the row. Its message has the form
    // "f: row 4: reason", and the finding holds the last two parts separately. The second text
    // fails at row 4 because its two blank rows count.
    const Status read = readMapRowsFromBuffer(doc, text, 0, "f");
    ASSERT_FALSE(read) << text;
    const LintReport report = lintMapText(text);
    ASSERT_FALSE(report.findings.empty()) << text;
    const LintFinding& last = report.findings.back();
    EXPECT_EQ(last.kind, LintKind::malformedRow);
    EXPECT_EQ("f: row " + std::to_string(last.row) + ": " + last.message, read.message());
  }
}

// Row 21 lies far from the x values 0 to 19 and would be flagged in a complete file. The limits
// depend on the values of all rows, so a file that breaks off at row 22 gets only the malformed
// finding.
TEST(LintMalformed, SkipsTheFarCheckOfACutShortFile) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "P " + std::to_string(i) + ",0,0,0,0,0,2,a\n";
  text += "P 900000,0,0,0,0,0,2,a\nL 1\n";
  const LintReport report = lintMapText(text);
  expectFindings(report, {{22, LintKind::malformedRow, ""}});
}

// Labels only, so each contributes exactly one value per axis: eight at x 0 and eight at
// x 1000 put the 25th percentile at 0 and the 75th at 1000 whatever the one extra label
// does; y and z are all 0, so their spread is the smallest allowed.
struct FarCase {
  float x, y, z;
  std::string farAxes;  // e.g. "x", "yz"; "" when the point is not far
};

class LintFar : public ::testing::TestWithParam<FarCase> {};

TEST_P(LintFar, FlagsValuesBeyondTenSpreadsOfTheMiddleHalf) {
  std::string text;
  for (int i = 0; i < 8; ++i) text += "P 0,0,0,0,0,0,2,a\nP 1000,0,0,0,0,0,2,a\n";
  const FarCase& c = GetParam();
  const auto num = [](float v) { return std::to_string(v); };
  text += "P " + num(c.x) + "," + num(c.y) + "," + num(c.z) + ",0,0,0,2,odd\n";
  const std::vector<LintFinding> far = onlyOfKind(lintMapText(text), LintKind::farCoordinate);
  if (c.farAxes.empty()) {
    EXPECT_TRUE(far.empty()) << far.front().message;
    return;
  }
  ASSERT_EQ(far.size(), 1u);
  const LintFinding& f = far[0];
  EXPECT_EQ(f.row, 17);
  EXPECT_EQ(f.kind, LintKind::farCoordinate);
  for (const char* axis : {"x", "y", "z"}) {
    const bool named = f.message.find(std::string(" ") + axis + " ") != std::string::npos;
    EXPECT_EQ(named, c.farAxes.find(axis) != std::string::npos) << axis << ": " << f.message;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LintFar,
                         ::testing::Values(FarCase{500, 0, 0, ""},         //
                                           FarCase{11000, 0, 0, ""},       // on the fence
                                           FarCase{11001, 0, 0, "x"},      //
                                           FarCase{-10000, 0, 0, ""},      //
                                           FarCase{-10001, 0, 0, "x"},     //
                                           FarCase{0, 1000, -1000, ""},    // smallest spread
                                           FarCase{0, 1001, 0, "y"},       //
                                           FarCase{0, 0, -1001, "z"},      //
                                           FarCase{1e9f, -5000, 2e4f, "xyz"}));

// With a single label the percentiles coincide and the smallest spread of 100 applies, allowing
// 1000 either way. With x values 0 and 900 they are 225 and 675, so the spread of 450 leaves both
// well inside.
TEST(LintFarRule, ATinyFileFlagsNothingOrdinary) {
  const char* cases[] = {
      "P 5,5,5,0,0,0,2,a\n",
      "P 0,0,0,0,0,0,2,a\nP 900,-900,300,0,0,0,2,b\n",
      "L 0,0,0,950,950,-950,1,1,1\n",
  };
  for (const char* text : cases) EXPECT_TRUE(lintMapText(text).clean()) << text;
}

// Six x values 0, 0, 1000, 1000, 1000 and the odd one above them: the 25th percentile
// lies a quarter of the way from the second value to the third (250), the 75th at 1000,
// so the spread is 750 and the upper fence 8500.
TEST(LintFarRule, InterpolatesBetweenValuesForThePercentiles) {
  const struct {
    const char* x;
    bool far;
  } cases[] = {{"8500", false}, {"8501", true}};
  for (const auto& c : cases) {
    const std::string text = std::string("P 0,0,0,0,0,0,2,a\nP 0,1,0,0,0,0,2,a\nP 1000,0,0,0,0,0,2,a\n") +
                             "P 1000,1,0,0,0,0,2,a\nP 1000,2,0,0,0,0,2,a\nP " + c.x + ",0,0,0,0,0,2,a\n";
    EXPECT_EQ(!onlyOfKind(lintMapText(text), LintKind::farCoordinate).empty(), c.far) << c.x;
  }
}

TEST(LintFarRule, OneFindingPerRowNamingEachFarValueOnce) {
  std::string text;
  // These ten rows put the x percentiles at 0 and 100 even with the two odd lines added, so x may
  // run from -1000 to 1100. Both ends of row 11 lie at 90000, which tests that a repeated value is
  // named once.
  for (int i = 0; i < 10; ++i) text += "L 0," + std::to_string(i) + ",0,100,100,0,1,1,1\n";
  text += "L 90000,0,0,90000,5,0,1,1,1\nL 0,0,0,-90000,5,77777,1,1,1\n";
  const LintReport report = lintMapText(text);
  ASSERT_EQ(report.findings.size(), 2u);
  EXPECT_EQ(report.findings[0].row, 11);
  const std::string& first = report.findings[0].message;
  // This has to hold before the next check: if the text were absent, find and rfind would both
  // return npos and compare equal.
  ASSERT_NE(first.find("x 90000"), std::string::npos) << first;
  EXPECT_EQ(first.find("x 90000"), first.rfind("x 90000")) << first;
  EXPECT_EQ(report.findings[1].row, 12);
  EXPECT_NE(report.findings[1].message.find("x -90000"), std::string::npos);
  EXPECT_NE(report.findings[1].message.find("z 77777"), std::string::npos);
}

// Row numbers are only worth anything if lint reads the records the editor reads.
TEST(LintReading, ReadsTheRecordsTheReaderReads) {
  // The short texts mix lone CR, CR CR LF, LF CR and a missing last row end, where two separate
  // ways of splitting rows would most easily drift apart.
  const std::string cases[] = {
      "",
      "L 1,2,3,4,5,6,7,8,9",
      "L 1,2,3,4,5,6,7,8,9\r",
      "P 1,2,3,0,0,0,2,a\rL 1,2,3,4,5,6,7,8,9\n",
      "P 1,2,3,0,0,0,2,a\r\r\nL 1,2,3,4,5,6,7,8,9\n\n",
      "L 1,2,3,4,5,6,7,8,9\n\rL 1,2,3,4,5,6,7,8,9\nP\n\nP \n",
      readFileBytes(sharedMap("butcher.txt")),
      readFileBytes(sharedMap("trakanon_3.txt")),
  };
  for (const std::string& text : cases) {
    MapDocument doc;
    const Status read = readMapRowsFromBuffer(doc, text, 0, "f");
    const LintReport report = lintMapText(text);
    // The counts below are compared even when the reader rejects a text, so both must also agree
    // on the records that came before the bad row.
    EXPECT_EQ(report.complete, read.ok()) << text.substr(0, 60);
    EXPECT_EQ(report.lineCount, doc.lineCount()) << text.substr(0, 60);
    EXPECT_EQ(report.labelCount, doc.labelCount()) << text.substr(0, 60);
  }
}

// The findings of the real maps, each checked by eye: junk lines of a single height step
// left by tracing, and copies of a line. Nothing in them is far out.
TEST(LintRealMaps, FindsOnlyGenuineFaults) {
  SKIP_WITHOUT_SHARED_MAPS("butcher.txt", "trakanon.txt", "commons.txt", "butcher_1.txt",
                           "butcher_2.txt", "butcher_3.txt", "trakanon_2.txt", "trakanon_3.txt");
  struct MapCase {
    const char* file;
    std::vector<Expected> findings;
  };
  const MapCase cases[] = {
      {"butcher.txt",
       {{5, LintKind::noPlanLength, "1963, 1289 (z -1 to 0)"},
        {8, LintKind::noPlanLength, "1966, 1287"},
        {710, LintKind::duplicateLine, "row 707"},
        {1635, LintKind::noPlanLength, "260, -1859"},
        {1780, LintKind::noPlanLength, "241, -2984"}}},
      {"trakanon.txt",
       {{4396, LintKind::noPlanLength, "-3559, -1918"},
        {4480, LintKind::noPlanLength, "-3916, -2165"},
        {4542, LintKind::duplicateLine, "row 3451 (drawn the other way)"},
        {4886, LintKind::noPlanLength, "-4663, -2082"},
        {5150, LintKind::duplicateLine, "row 5149 (drawn the other way)"},
        {5660, LintKind::noPlanLength, "4615, 32"},
        {9109, LintKind::noPlanLength, "-2434, 2205"}}},
      {"commons.txt", {}},
      {"butcher_1.txt", {}},
      {"butcher_2.txt", {}},
      {"butcher_3.txt", {}},
      {"trakanon_2.txt", {}},
      {"trakanon_3.txt", {}},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.file);
    LintReport report;
    ASSERT_TRUE(lintMapFile(sharedMap(c.file), report).ok());
    EXPECT_TRUE(report.complete);
    // The labels' checks of these maps are label_checks_test's.
    std::erase_if(report.findings, [](const LintFinding& f) {
      return f.kind == LintKind::duplicateLabel || f.kind == LintKind::overlappingLabels;
    });
    expectFindings(report, c.findings);
  }
}

// The slips a far check is for, made in a real map: a lost decimal point, a coordinate
// from a wrong zone's files, a stray sign on a height.
TEST(LintRealMaps, FindsSlipsAddedToARealMap) {
  SKIP_WITHOUT_SHARED_MAPS("commons.txt");
  const std::string original = readFileBytes(sharedMap("commons.txt"));
  const long rows = 1300;
  const std::string added =
      "L -27055612, -375.1, -54.5,  -2705.5, -380, -54.5,  60, 60, 60\n"
      "P 1200, 38000, -51, 0, 0, 0, 2, Gate\n"
      "L -2705.5, -375.1, -5450,  -2705.5, -380, -54.5,  60, 60, 60\n";
  LintReport report = lintMapText(original + added);
  report.findings = onlyOfKind(report, LintKind::farCoordinate);
  expectFindings(report, {{rows + 1, LintKind::farCoordinate, "x -2.705561E+07"},
                          {rows + 2, LintKind::farCoordinate, "y 38000"},
                          {rows + 3, LintKind::farCoordinate, "z -5450"}});
}

TEST(LintFile, AFileThatCannotBeReadFailsNamingIt) {
  const std::string dir = makeTempDir();
  // The second path is the directory itself, which exists but cannot be read as a file, so failure
  // is tested beyond a missing name.
  for (const std::string& path : {dir + "/missing.txt", dir}) {
    LintReport report;
    const Status s = lintMapFile(path, report);
    ASSERT_FALSE(s.ok()) << path;
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the path.
    EXPECT_EQ(s.message().rfind(path + ": ", 0), 0u) << s.message();
  }
}

}  // namespace
}  // namespace cartovane
