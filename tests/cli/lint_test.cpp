/*
 * Runs the command line tool on small map files and holds its `lint` command to its exit status
 * and its text. The fixture writes the same three files into a directory for each test. Tests that
 * pin the whole report compare the output exactly, while those about exit status go through a
 * table of cases that looks for a part of each stream. The expected row numbers and counts follow
 * from the fixture's rows, so changing a row means working the expectations out again.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "support/fakes.h"

namespace cartovane {
namespace {

using cartovane::testing::makeTempDir;
using cartovane::testing::ProgramRun;
using cartovane::testing::runProgram;
using cartovane::testing::sharedMap;
using cartovane::testing::writeFileBytes;

// Puts the word `lint` in front of the arguments, which may be options as well as files: the
// `--viewers` cases pass both.
ProgramRun lint(const std::vector<std::string>& files) {
  std::vector<std::string> args{"lint"};
  args.insert(args.end(), files.begin(), files.end());
  return runProgram(CARTOVANE_TOOL_PATH, args);
}

using cartovane::testing::contains;

class LintTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because the paths below are built from dir_.
    dir_ = makeTempDir();
    // Row 1 is sound, row 2 ends where it starts, row 3 has nothing after its last comma, and row
    // 4 is row 1 with its ends swapped: three findings in three lines and one label.
    writeFileBytes(faulty(), "L 1,2,3,4,5,6,9,9,9\r\nL 1,2,3,1,2,3,0,0,0\r\nP 0,0,0,0,0,0,2,\r\n"
                             "L 4,5,6,1,2,3,9,9,9\r\n");
    // Row 4 has both ends at 3,3,3 and would be a finding if it were checked. It stands after the
    // short row 3 so that its absence from the report shows the checks stopped there.
    writeFileBytes(malformed(), "P 1,1,1,0,0,0,2,\nL 1,2,3,4,5,6,9,9,9\nL 1,2\nL 3,3,3,3,3,3,0,0,0\n");
    writeFileBytes(clean(), "L 1,2,3,4,5,6,9,9,9\nP 1,2,3,0,0,0,2,Bank\n");
  }
  std::string faulty() const { return dir_ + "/faulty.txt"; }
  std::string malformed() const { return dir_ + "/malformed.txt"; }
  std::string clean() const { return dir_ + "/clean.txt"; }
  // SetUp leaves this path without a file, and the cases using it rely on opening it to fail.
  std::string missing() const { return dir_ + "/missing.txt"; }

  // One run of the tool: its exit status, a part of its output and of its errors (no
  // errors at all when that part is empty).
  struct Case {
    // Holds the command word too, unlike the argument of lint(), so that a case can run `--help`
    // alone. It must not be empty, since expectRuns takes its last element as the trace.
    std::vector<std::string> args;
    int exitCode;
    std::string inOut, inErr;
  };
  static void expectRuns(std::span<const Case> cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.args.back());
      const ProgramRun r = runProgram(CARTOVANE_TOOL_PATH, c.args);
      EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
      EXPECT_TRUE(contains(r.out, c.inOut)) << r.out;
      EXPECT_TRUE(contains(r.err, c.inErr)) << r.err;
      // The two streams differ here: an empty inErr demands silence, while an empty inOut brings
      // no such demand.
      if (c.inErr.empty()) {
        EXPECT_EQ(r.err, "");
      }
    }
  }

 private:
  std::string dir_;
};

TEST_F(LintTool, PrintsOneLinePerFindingThenASummary) {
  const ProgramRun r = lint({faulty()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, faulty() + ":2: zero-length line: both ends at 1, 2, 3\n" +
                       faulty() + ":3: label with an empty text\n" +
                       faulty() + ":4: duplicate of the line in row 1 (drawn the other way)\n" +
                       faulty() + ": 3 findings (3 lines, 1 label)\n");
  EXPECT_EQ(r.err, "");
}

// Row 3 counts as a finding itself, which with the empty label of row 1 makes two. Only the file
// at fault is cut short: the one named after it still gets its full report.
TEST_F(LintTool, AMalformedRowEndsTheChecksOfItsFile) {
  const ProgramRun r = lint({malformed(), clean()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, malformed() + ":1: label with an empty text\n" +
                       malformed() + ":3: too few fields: a line needs 9, this one has 2\n" +
                       malformed() + ": 2 findings (1 line, 1 label read; stopped at the malformed row 3)\n" +
                       clean() + ": clean (1 line, 1 label)\n");
}

TEST_F(LintTool, ExitStatusSaysCleanFoundOrUnusable) {
  // Status 0 covers clean files and help, 1 means findings in at least one file, and 2 means a
  // path that could not be read or a wrong command line.
  const Case cases[] = {
      {{"lint", clean()}, 0, clean() + ": clean", ""},
      {{"lint", clean(), faulty()}, 1, "3 findings", ""},
      // A file that cannot be read is a worse answer than findings, but the others are
      // still checked.
      {{"lint", faulty(), missing()}, 2, "3 findings", missing() + ": cannot open"},
      {{"lint", makeTempDir()}, 2, "", "Is a directory"},
      {{"lint"}, 2, "", "no map file given"},
      {{"lint", "--strict", clean()}, 2, "", "unknown option '--strict'"},
      {{"lint", "--", clean()}, 0, "clean", ""},
      {{"lint", "--help"}, 0, "25th and 75th percentiles", ""},
      {{"--help"}, 0, "lint", ""},
  };
  expectRuns(cases);
}

TEST_F(LintTool, ViewersNamesWhatEachViewerDoesAndCountsThemPerViewer) {
  const std::string dir = makeTempDir();
  // The names differ in case on purpose: Zone_2.TXT must still be taken for layer 2 of zone.txt.
  const std::string zone = dir + "/zone.txt", layer2 = dir + "/Zone_2.TXT";
  // Each row troubles different viewers: row 1 three of them, row 2 nParse alone, row 3 all four.
  // That gives two findings for each viewer. Row 3 lies past the malformed row, so it is reported
  // only with `--viewers`.
  writeFileBytes(zone, "l 1,2,3,4,5,6,9,9,9\r\nL 1,2\r\nP 1,2,3,0,0,0,2,North, gate\r\n");
  writeFileBytes(layer2, "P 1,2,3,0,0,0,2,Bank\n");
  const std::string plainOut = zone + ":2: too few fields: a line needs 9, this one has 2\n" + zone +
                               ": 1 finding (0 lines, 0 labels read; stopped at the malformed row 2)\n";
  const ProgramRun plain = lint({zone});
  EXPECT_EQ(plain.exitCode, 1);
  EXPECT_EQ(plain.out, plainOut) << "without --viewers lint is as it was";

  const std::string viewersOut =
      zone + ":1: row letter \"l\" in lower case: row refused by Zeal, EQTool, ShowEQ\n" + zone +
      ":2: too few fields: a line needs 9, this one has 2\n" + zone +
      ":2: too few fields: a line needs 9, this one has 2: nParse stops loading the map here, and keeps the "
      "one it showed before\n" +
      zone + ":3: label has a comma: cut at \"North\" by nParse, Zeal, EQTool; refused by ShowEQ\n" + zone +
      ": 4 findings (0 lines, 0 labels read; stopped at the malformed row 2)\n";
  const std::string layerOut =
      layer2 +
      ": layer file _2: not read by Zeal, which reads only the base file and _1 (the game reads _1 to _3)\n" +
      layer2 + ": 1 finding (0 lines, 1 label)\n";
  const std::string noneCounted = "findings per viewer: nParse 0, Zeal 0, EQTool 0, ShowEQ 0\n";
  // Zeal's two findings in zone.txt and the one for the layer file make three; the other viewers
  // stay at two.
  const std::string zoneCounted = "findings per viewer: nParse 2, Zeal 3, EQTool 2, ShowEQ 2\n";
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string out;
  } cases[] = {
      {{"--viewers", zone}, 1, viewersOut + "findings per viewer: nParse 2, Zeal 2, EQTool 2, ShowEQ 2\n"},
      // A layer file counts as one only beside its base file.
      {{layer2, "--viewers"}, 0, layer2 + ": clean (0 lines, 1 label)\n" + noneCounted},
      {{"--viewers", zone, layer2}, 1, viewersOut + layerOut + zoneCounted},
      {{"--viewers", "--zone", zone}, 1, viewersOut + layerOut + zoneCounted},
  };
  // The per-viewer line comes once, after the reports of all files. Giving `--zone` the base file
  // must print the same as naming both files, so the layer beside it has to be found.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const ProgramRun r = lint(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
  const Case usage[] = {
      {{"lint", "--viewers", clean()}, 0, "findings per viewer: nParse 0, Zeal 0, EQTool 0, ShowEQ 0", ""},
      {{"lint", "--zone"}, 2, "", "'--zone' needs a base file"},
      {{"lint", "--zone", missing()}, 2, "", missing() + ": cannot open"},
      {{"lint", "--viewers"}, 2, "", "no map file given"},
  };
  expectRuns(usage);
}

// A real map found clean beside a fixture, and one with findings; apart from the cases
// above so that those still run where the real maps are missing.
TEST_F(LintTool, ExitStatusOfRealMapsSaysCleanOrFound) {
  SKIP_WITHOUT_SHARED_MAPS("butcher_3.txt", "trakanon.txt");
  // These counts belong to the content of the real maps, so replacing a map means new numbers
  // here.
  const Case cases[] = {
      {{"lint", sharedMap("butcher_3.txt"), clean()}, 0, "butcher_3.txt: clean (0 lines, 1 label)", ""},
      {{"lint", sharedMap("trakanon.txt")}, 1, "trakanon.txt: 8 findings (9722 lines, 4 labels)", ""},
  };
  expectRuns(cases);
}

}  // namespace
}  // namespace cartovane
