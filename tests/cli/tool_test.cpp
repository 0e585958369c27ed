/*
 * Runs the built tool with real arguments and compares exit code, standard output and standard
 * error with the text a user would see. Exit code 0 stands for success here, 1 for a file that
 * could not be read or written, and 2 for wrong arguments. For the small test files the expected
 * text is spelled out; for the shared real maps it is computed with the document code, so the tool
 * and that code have to agree. Tests that write do so in a fresh temporary folder, which leaves
 * the test data unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "document/map_file.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using cartovane::testing::makeTempDir;
using cartovane::testing::readFileBytes;
using cartovane::testing::sharedMap;
using cartovane::testing::testData;
using cartovane::testing::writeFileBytes;

using ToolRun = cartovane::testing::ProgramRun;

// Runs the built tool. With `bareEnvironment` it gets no display and no Qt platform
// setting, as on a server.
ToolRun runTool(const std::vector<std::string>& args, bool bareEnvironment = false) {
  std::optional<std::vector<std::string>> environment;
  // The list names PATH alone, so DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are absent. Adding
  // one of them here would take the point out of the tests that pass true.
  if (bareEnvironment) environment = std::vector<std::string>{"PATH=/usr/bin:/bin"};
  return cartovane::testing::runProgram(CARTOVANE_TOOL_PATH, args, environment);
}

using cartovane::testing::contains;

TEST(Tool, VersionAndHelp) {
  const ToolRun version = runTool({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // The whole text is compared, version number and newline included, so a new version number has
  // to be entered here too.
  EXPECT_EQ(version.out, "cartovane-tool 2.2.0\n");

  const ToolRun help = runTool({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* command : {"check", "info", "normalize"}) EXPECT_TRUE(contains(help.out, command)) << command;
  EXPECT_EQ(help.err, "");

  const ToolRun commandHelp = runTool({"normalize", "--help"});
  EXPECT_EQ(commandHelp.exitCode, 0);
  EXPECT_TRUE(contains(commandHelp.out, "cartovane-tool normalize FILE -o OUT"));
}

TEST(Tool, BadArgumentsAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // The plain names such as zone.txt and a.txt are not created by this test. Exit code 2 instead
  // of 1 therefore shows that the arguments are judged before a missing file is noticed.
  const Case cases[] = {
      {{}, "Usage: cartovane-tool"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"check"}, "no map file given"},
      {{"info"}, "no map file given"},
      {{"check", "--fast", "zone.txt"}, "unknown option '--fast'"},
      {{"normalize", testData("small_zone.txt")}, "no output file given"},
      {{"normalize", "-o"}, "'-o' needs a file name"},
      {{"normalize", "-o", "out.txt"}, "no map file given"},
      {{"normalize", "a.txt", "b.txt", "-o", "out.txt"}, "only one map file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const ToolRun r = runTool(c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    // Even the usage text shown for an empty command line belongs on standard error, so a script
    // that reads the output gets nothing.
    EXPECT_EQ(r.out, "");
  }
}

TEST(Tool, CheckReportsEveryRealZoneMapAsTheEditorReadsIt) {
  SKIP_WITHOUT_SHARED_MAPS();
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(sharedMap("")))
    if (e.path().extension() == ".txt") files.push_back(e.path().string());
  ASSERT_FALSE(files.empty());
  // Directory iteration has no defined order. One sorted list feeds both the expected text and the
  // arguments, so the two match row by row.
  std::sort(files.begin(), files.end());

  std::string expected;
  for (const std::string& f : files) {
    MapDocument doc;
    ASSERT_TRUE(readMapRows(doc, f, 0).ok());
    // The singular is for exactly one: a map with 1 line and 0 labels gives "1 line, 0 labels".
    expected += f + ": " + std::to_string(doc.lineCount()) + (doc.lineCount() == 1 ? " line, " : " lines, ") +
                std::to_string(doc.labelCount()) + (doc.labelCount() == 1 ? " label\n" : " labels\n");
  }
  // Running without a display proves the tool starts no GUI for these commands.
  std::vector<std::string> args{"check"};
  args.insert(args.end(), files.begin(), files.end());
  const ToolRun r = runTool(args, true);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "");
}

TEST(Tool, CheckFailsWhenAnyFileDoesNotRead) {
  const std::string dir = makeTempDir();
  // The unreadable file stands in the middle on purpose: the missing one after it must still be
  // reported, and the good one before it keeps its summary. A single failure is enough for exit
  // code 1.
  const ToolRun r = runTool({"check", testData("small_zone.txt"), testData("bad_fifth_row.txt"), dir + "/none.txt"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, testData("small_zone.txt") + ": 3 lines, 2 labels\n");
  EXPECT_EQ(r.err, testData("bad_fifth_row.txt") + ": row 5: too few fields: a line needs 9, this one has 3\n" +
                       dir + "/none.txt: cannot open: No such file or directory\n");
}

TEST(Tool, InfoShowsCountsExtentAndColours) {
  const std::string path = testData("small_zone.txt");
  const ToolRun r = runTool({"info", path}, true);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Labels count towards the extent: the lowest y, -340.5, belongs to the North_gate label, while
  // the highest x, 1010, is the end of a line. The colours 0,0,255 and 240,0,0 are used twice each
  // and come before 10,20,30, which is used once.
  EXPECT_EQ(r.out, path +
                       "\n"
                       "  lines: 3\n"
                       "  labels: 2\n"
                       "  x: -5 to 1010\n"
                       "  y: -340.5 to 30\n"
                       "  z: -12.5 to 40\n"
                       "  colours: 3\n"
                       "    0,0,255     1 line, 1 label\n"
                       "    240,0,0     2 lines, 0 labels\n"
                       "    10,20,30    0 lines, 1 label\n");
}

TEST(Tool, InfoOfAnEmptyFileAndOfAnUnreadableOne) {
  const std::string dir = makeTempDir();
  writeFileBytes(dir + "/empty.txt", "");
  // On Linux a folder can be opened for reading and fails only at the first read, hence "cannot
  // read" and not "cannot open". The empty file is a valid map with no extent, so it prints "none"
  // for each axis.
  const ToolRun r = runTool({"info", dir + "/empty.txt", dir});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, dir + "/empty.txt\n  lines: 0\n  labels: 0\n  x: none\n  y: none\n  z: none\n  colours: 0\n");
  EXPECT_EQ(r.err, dir + ": cannot read: Is a directory\n");
}

TEST(Tool, NormalizeWritesTheFileAsSavingWould) {
  const std::string dir = makeTempDir();
  const std::string out = dir + "/zone.txt";
  const ToolRun r = runTool({"normalize", testData("small_zone.txt"), "-o", out}, true);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(readFileBytes(out),
            "L 1000.5,-220,3.25,1010,-230,3.25,240,0,0\r\n"
            "L -5,0,-12.5,20,30,40,240,0,0\r\n"
            "L 0,0,0,1,1,1,0,0,255\r\n"
            "P 12,-340.5,8,0,0,255,2,North_gate\r\n"
            "P 7,7,7,10,20,30,1,Bank\r\n");
  EXPECT_TRUE(contains(r.out, "3 lines, 2 labels written to " + out));
}

TEST(Tool, NormalizeOfARealMapMatchesTheWriter) {
  SKIP_WITHOUT_SHARED_MAPS("commons.txt");
  const std::string dir = makeTempDir();
  MapDocument doc;
  ASSERT_TRUE(readMapRows(doc, sharedMap("commons.txt"), 0).ok());
  // Uses the long --output= form, placed before the input file, so that this spelling and order
  // are covered besides "-o OUT".
  const ToolRun r = runTool({"normalize", "--output=" + dir + "/commons.txt", sharedMap("commons.txt")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(readFileBytes(dir + "/commons.txt"), layerFileText(doc, 0));
}

TEST(Tool, NormalizeInPlaceReplacesTheFile) {
  const std::string dir = makeTempDir();
  const std::string path = dir + "/zone.txt";
  // The blanks after the commas and the bare LF must both change, which proves that the file was
  // really rewritten and not merely left alone.
  writeFileBytes(path, "L 1, 2, 3, 4, 5, 6, 7, 8, 9\n");
  const ToolRun r = runTool({"normalize", path, "-o", path});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(readFileBytes(path), "L 1,2,3,4,5,6,7,8,9\r\n");
}

TEST(Tool, NormalizeWritesNothingWhenTheInputDoesNotReadWhole) {
  const std::string dir = makeTempDir();
  // The in-place case could overwrite its input if the tool misbehaved, so it works on a copy and
  // not on the test data itself.
  const std::string copy = dir + "/bad.txt";
  const std::string original = readFileBytes(testData("bad_fifth_row.txt"));
  writeFileBytes(copy, original);
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"normalize", copy, "-o", copy}, copy + ": row 5:"},
      {{"normalize", copy, "-o", dir + "/out.txt"}, copy + ": row 5:"},
      {{"normalize", dir + "/none.txt", "-o", dir + "/out.txt"}, "No such file or directory"},
      {{"normalize", testData("small_zone.txt"), "-o", dir + "/missing/out.txt"},
       dir + "/missing/out.txt: cannot write: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const ToolRun r = runTool(c.args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(contains(r.err, c.error)) << r.err;
  }
  EXPECT_EQ(readFileBytes(copy), original);
  EXPECT_FALSE(std::filesystem::exists(dir + "/out.txt"));
  // Only bad.txt may remain. Counting the entries also catches a leftover temporary file or a
  // newly made "missing" folder, which the check for out.txt would not see.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace cartovane
