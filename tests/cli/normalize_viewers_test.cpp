// cartovane-tool normalize --for-viewers: the file in the form every viewer reads alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fakes.h"

namespace cartovane {
namespace {

using cartovane::testing::contains;
using cartovane::testing::makeTempDir;
using cartovane::testing::ProgramRun;
using cartovane::testing::readFileBytes;
using cartovane::testing::sharedMap;
using cartovane::testing::writeFileBytes;

ProgramRun runTool(const std::vector<std::string>& args) {
  return cartovane::testing::runProgram(CARTOVANE_TOOL_PATH, args);
}

// Rows 1, 3 and 4 are rewritten, which gives the count of three. Row 3 is also one of the two
// findings: its spacing can be put right, but its comma is part of the text and stays. Row 5 lacks
// a field and passes through unchanged.
TEST(NormalizeForViewers, WritesTheFormEveryViewerReadsAndReportsWhatStays) {
  const std::string dir = makeTempDir();
  const std::string in = dir + "/zone.txt", out = dir + "/out.txt";
  writeFileBytes(in,
                 "\xEF\xBB\xBF"
                 "l 1.5000, 2, 3,  4, 5, 6,  240.0, 0, 0\r\n"
                 "# made by hand\r\n"
                 "P  10, 20, 30,  0, 0, 240,  2,  North, gate \r\n"
                 " L1,2,3,4,5,6,7,8,9,\r\n"
                 "L 1,2,3,4,5,6,7,8\r\n");
  const ProgramRun r = runTool({"normalize", "--for-viewers", in, "-o", out});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The byte order mark goes, the row letter becomes a capital followed by one space, the colour
  // 240.0 becomes 240, and the trailing comma and the blank after the label are dropped. The
  // coordinate 1.5000 and the spacing between fields stay as written.
  EXPECT_EQ(readFileBytes(out),
            "L 1.5000, 2, 3,  4, 5, 6,  240, 0, 0\r\n"
            "# made by hand\r\n"
            "P 10, 20, 30,  0, 0, 240,  2,  North, gate\r\n"
            "L 1,2,3,4,5,6,7,8,9\r\n"
            "L 1,2,3,4,5,6,7,8\r\n");
  // Findings name the output file and its rows, while the summary starts with the input file.
  // Findings left over do not change the exit status, which is 0 here, whereas `lint` gives 1 for
  // them.
  EXPECT_EQ(
      r.out,
      out + ":3: label has a comma: cut at \"North\" by nParse, Zeal, EQTool; refused by ShowEQ\n" + out +
          ":5: too few fields: a line needs 9, this one has 8: nParse stops loading the map here, and "
          "keeps the one it showed before\n" +
          in + ": 3 rows rewritten for the viewers, 2 findings left as they are, written to " + out + "\n");

  // In place, and a second time: nothing more to do.
  const ProgramRun again = runTool({"normalize", out, "--for-viewers", "--output=" + out});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_TRUE(contains(again.out, ": 0 rows rewritten for the viewers, 2 findings left as they are"))
      << again.out;
  // The input was also the output, so this start of row 1 shows the file was not emptied before it
  // was read.
  EXPECT_EQ(readFileBytes(out).substr(0, 5), "L 1.5");
}

TEST(NormalizeForViewers, FailsWithoutWritingWhenTheFileCannotBeRead) {
  const std::string dir = makeTempDir();
  // The length is given because the text holds zero bytes: without it the string would end after
  // the L. The first two bytes are the UTF-16 little-endian byte order mark.
  writeFileBytes(dir + "/wide.txt", std::string("\xFF\xFEL\0 \0", 6));
  // An input that cannot be read gives 1 here, where `lint` gives 2; a missing output option is a
  // usage error and gives 2.
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string error;
  } cases[] = {
      {{"normalize", "--for-viewers", dir + "/none.txt", "-o", dir + "/out.txt"},
       1,
       "No such file or directory"},
      {{"normalize", "--for-viewers", dir + "/wide.txt", "-o", dir + "/out.txt"}, 1, "UTF-16"},
      {{"normalize", "--for-viewers", dir + "/wide.txt"}, 2, "no output file given"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const ProgramRun r = runTool(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_TRUE(contains(r.err, c.error)) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/out.txt"));
}

// The real maps come from a viewer's own collection: they are in that form already, and
// come out byte for byte as they went in.
TEST(NormalizeForViewers, LeavesTheRealMapsAsTheyAre) {
  SKIP_WITHOUT_SHARED_MAPS();
  const std::string dir = makeTempDir();
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(sharedMap(""))) {
    // The comparison is exact, so a name ending in .TXT is passed over.
    if (e.path().extension() != ".txt") continue;
    SCOPED_TRACE(e.path().filename().string());
    // Results go to the temporary directory under the same name, which keeps the shared maps
    // untouched.
    const std::string out = dir + "/" + e.path().filename().string();
    const ProgramRun r = runTool({"normalize", "--for-viewers", e.path().string(), "-o", out});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The text matched stops before the number of findings, since a real map may have some and
    // still need no rewriting.
    EXPECT_TRUE(contains(r.out, ": 0 rows rewritten for the viewers")) << r.out;
    EXPECT_EQ(readFileBytes(out), readFileBytes(e.path().string()));
    ++files;
  }
  // Without this the test would pass on a directory holding no maps, having compared nothing.
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace cartovane
