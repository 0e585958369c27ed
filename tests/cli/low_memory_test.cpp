// The tool under a limit on its address space, as `ulimit -v` sets it: a file too large for
// the memory left is a message naming it, from every command, never an abort.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fakes.h"

namespace cartovane {
namespace {

using cartovane::testing::contains;
using cartovane::testing::makeTempDir;
using cartovane::testing::writeFileBytes;

// The tool itself takes some 80 MB of address space. Under 224 MB the 64 MB of rows below
// are read (they are from about 150 MB on) and the records they make, more than twice
// their size, do not fit (`check` needs about 330 MB); the limit is far from both, so a
// build of another size shows the same.
constexpr const char* kLimitedRun = "ulimit -v 229376 && exec \"$0\" \"$@\"";

cartovane::testing::ProgramRun runLimited(std::vector<std::string> args) {
  args.insert(args.begin(), {"-c", kLimitedRun, CARTOVANE_TOOL_PATH});
  return cartovane::testing::runProgram("/bin/sh", args);
}

TEST(ToolMemory, AFileWhoseRecordsDoNotFitIsAMessageFromEveryCommand) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves";
#endif
  const std::string dir = makeTempDir();
  const std::string big = dir + "/big.txt";
  const std::string row = "L 1,2,3,4,5,6,7,8,9\r\n";
  constexpr std::size_t kSize = std::size_t(64) << 20;
  std::string rows;
  rows.reserve(kSize);
  while (rows.size() + row.size() <= kSize) rows += row;
  ASSERT_EQ(rows.size(), 67108860u);
  writeFileBytes(big, rows);
  rows = std::string();

  const std::string out = dir + "/out.txt", picture = dir + "/out.png";
  const std::string noRoomForRecords =
      big + ": not read whole: there is not enough memory for the records of the 63 MB (67108860 bytes) of the file\n";
  const std::string noRoomForBytes =
      big + ": not read: there is not enough memory for the 63 MB (67108860 bytes) of the file\n";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    // render starts its drawing threads before it reads, and how much room they leave
    // depends on the machine: the bytes themselves may not fit, which is told as well.
    bool bytesMayNotFit = false;
  };
  const Case cases[] = {
      {{"check", big}, 1},
      {{"info", big}, 1},
      {{"lint", big}, 2},
      {{"lint", "--viewers", big}, 2},
      {{"diff", big, big}, 2},
      {{"normalize", big, "-o", out}, 1},
      {{"render", big, "-o", picture}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const auto r = runLimited(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_TRUE(contains(r.err, noRoomForRecords) || (c.bytesMayNotFit && contains(r.err, noRoomForBytes))) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_FALSE(std::filesystem::exists(picture));
}

}  // namespace
}  // namespace cartovane
