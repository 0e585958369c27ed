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

ProgramRun lint(const std::vector<std::string>& files) {
  std::vector<std::string> args{"lint"};
  args.insert(args.end(), files.begin(), files.end());
  return runProgram(CARTOVANE_TOOL_PATH, args);
}

using cartovane::testing::contains;

class LintTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeTempDir();
    writeFileBytes(faulty(), "L 1,2,3,4,5,6,9,9,9\r\nL 1,2,3,1,2,3,0,0,0\r\nP 0,0,0,0,0,0,2,\r\n"
                             "L 4,5,6,1,2,3,9,9,9\r\n");
    writeFileBytes(malformed(), "P 1,1,1,0,0,0,2,\nL 1,2,3,4,5,6,9,9,9\nL 1,2\nL 3,3,3,3,3,3,0,0,0\n");
    writeFileBytes(clean(), "L 1,2,3,4,5,6,9,9,9\nP 1,2,3,0,0,0,2,Bank\n");
  }
  std::string faulty() const { return dir_ + "/faulty.txt"; }
  std::string malformed() const { return dir_ + "/malformed.txt"; }
  std::string clean() const { return dir_ + "/clean.txt"; }
  std::string missing() const { return dir_ + "/missing.txt"; }

  // One run of the tool: its exit status, a part of its output and of its errors (no
  // errors at all when that part is empty).
  struct Case {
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

TEST_F(LintTool, AMalformedRowEndsTheChecksOfItsFile) {
  const ProgramRun r = lint({malformed(), clean()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, malformed() + ":1: label with an empty text\n" +
                       malformed() + ":3: too few fields: a line needs 9, this one has 2\n" +
                       malformed() + ": 2 findings (1 line, 1 label read; stopped at the malformed row 3)\n" +
                       clean() + ": clean (1 line, 1 label)\n");
}

TEST_F(LintTool, ExitStatusSaysCleanFoundOrUnusable) {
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

// A real map found clean beside a fixture, and one with findings; apart from the cases
// above so that those still run where the real maps are missing.
TEST_F(LintTool, ExitStatusOfRealMapsSaysCleanOrFound) {
  SKIP_WITHOUT_SHARED_MAPS("commons.txt", "trakanon.txt");
  const Case cases[] = {
      {{"lint", sharedMap("commons.txt"), clean()}, 0, "commons.txt: clean (1280 lines, 20 labels)", ""},
      {{"lint", sharedMap("trakanon.txt")}, 1, "trakanon.txt: 7 findings (9722 lines, 4 labels)", ""},
  };
  expectRuns(cases);
}

}  // namespace
}  // namespace cartovane
