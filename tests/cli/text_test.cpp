// What the tool does with text it cannot read as a map, and how it shows bytes of a file in
// its messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fakes.h"

namespace cartovane {
namespace {

using cartovane::testing::contains;
using cartovane::testing::makeTempDir;
using cartovane::testing::readFileBytes;
using cartovane::testing::writeFileBytes;

cartovane::testing::ProgramRun runTool(const std::vector<std::string>& args) {
  return cartovane::testing::runProgram(CARTOVANE_TOOL_PATH, args, std::nullopt);
}

// "L 1,2,3,4,5,6,7,8,9" CR LF in UTF-16 LE with its mark, as Notepad saves "Unicode".
std::string utf16Zone() {
  std::string out = "\xFF\xFE";
  for (char c : std::string("L 1,2,3,4,5,6,7,8,9\r\n")) out += std::string{c, '\0'};
  return out;
}

TEST(ToolText, WideTextIsRefusedByEveryCommandAndNothingIsWritten) {
  const std::string dir = makeTempDir();
  const std::string wide = dir + "/wide.txt";
  writeFileBytes(wide, utf16Zone());
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  const Case cases[] = {
      {{"check", wide}, 1},
      {{"info", wide}, 1},
      {{"lint", wide}, 2},
      {{"normalize", wide, "-o", dir + "/out.txt"}, 1},
      {{"normalize", wide, "-o", wide}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const auto r = runTool(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_TRUE(contains(r.err, wide + ": cannot read: the file is UTF-16 text")) << r.err;
    EXPECT_TRUE(contains(r.err, "Save it as ANSI or UTF-8")) << r.err;
  }
  EXPECT_EQ(readFileBytes(wide), utf16Zone());
  EXPECT_FALSE(std::filesystem::exists(dir + "/out.txt"));
}

TEST(ToolText, AByteOrderMarkDoesNotCostTheFirstRow) {
  const std::string dir = makeTempDir();
  const std::string marked = dir + "/marked.txt";
  writeFileBytes(marked, "\xEF\xBB\xBFL 1,2,3,4,5,6,7,8,9\r\nL 1,2,3,4,5,6,7,8,9\r\n");
  const auto check = runTool({"check", marked});
  EXPECT_EQ(check.exitCode, 0) << check.err;
  EXPECT_EQ(check.out, marked + ": 2 lines, 0 labels\n");
  // The first row is read, so it is the earlier of the two equal lines.
  const auto lint = runTool({"lint", marked});
  EXPECT_EQ(lint.exitCode, 1);
  EXPECT_TRUE(contains(lint.out, marked + ":2: ")) << lint.out;
  EXPECT_TRUE(contains(lint.out, "row 1")) << lint.out;
  const auto normalize = runTool({"normalize", marked, "-o", dir + "/out.txt"});
  EXPECT_EQ(normalize.exitCode, 0) << normalize.err;
  EXPECT_EQ(readFileBytes(dir + "/out.txt"), "L 1,2,3,4,5,6,7,8,9\r\nL 1,2,3,4,5,6,7,8,9\r\n");
}

TEST(ToolText, AFileWithoutMapRowsIsNotAMapFile) {
  const std::string dir = makeTempDir();
  const std::string notes = dir + "/notes.txt";
  writeFileBytes(notes, "just some notes\n");
  const auto check = runTool({"check", notes});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_EQ(check.err, notes + ": not a map file: no row in it starts with \"L \" or \"P \"\n");
  const auto normalize = runTool({"normalize", notes, "-o", notes});
  EXPECT_EQ(normalize.exitCode, 1);
  EXPECT_EQ(readFileBytes(notes), "just some notes\n");
}

// An escape byte in the quoted field would start a terminal's control sequence, a NUL
// would end the message, and a Latin-1 byte is no character in a UTF-8 terminal.
TEST(ToolText, MessagesShowControlAndNonAsciiBytesEscaped) {
  const std::string dir = makeTempDir();
  const std::string bad = dir + "/bad.txt";
  writeFileBytes(bad, std::string("L 1,2\x1B" "3\0\xE9,3,4,5,6,7,8,9\r\n", 25));
  for (const char* command : {"check", "info", "lint"}) {
    SCOPED_TRACE(command);
    const auto r = runTool({command, bad});
    const std::string& shown = std::string(command) == "lint" ? r.out : r.err;
    EXPECT_TRUE(contains(shown, "2\\x1B3\\0\\xE9")) << shown;
    EXPECT_EQ(r.err.find('\r'), std::string::npos);
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
    EXPECT_EQ(r.err.find('\0'), std::string::npos);
  }
}

// A file name is shown as the terminal shows it elsewhere: UTF-8 as it is; a control
// character, a line feed most of all, would break the "FILE:ROW" line, and a byte that is
// not UTF-8 would be no character.
TEST(ToolText, FileNamesShowUtf8AsItIsAndControlCharactersEscaped) {
  const std::string dir = makeTempDir();
  struct Case {
    const char* name;
    const char* shown;
  };
  const Case cases[] = {
      {"caf\xC3\xA9 map.txt", "caf\xC3\xA9 map.txt"},
      {"new\nline.txt", "new\\nline.txt"},
      {"tab\there.txt", "tab\\there.txt"},
      {"esc\x1B[31m.txt", "esc\\x1B[31m.txt"},
      {"latin\xE9.txt", "latin\\xE9.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string path = dir + "/" + c.name;
    writeFileBytes(path, "L 1,2,3,4,5,6,7,8,9\r\nL 1,2,3\r\n");
    const std::string shown = dir + "/" + c.shown;
    const std::string reason = "too few fields: a line needs 9, this one has 3\n";

    const auto check = runTool({"check", path});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.err, shown + ": row 2: " + reason);
    const auto lint = runTool({"lint", path});
    EXPECT_EQ(lint.exitCode, 1);
    EXPECT_EQ(lint.out, shown + ":2: " + reason + shown +
                            ": 1 finding (1 line, 0 labels read; stopped at the malformed row 2)\n");
  }
}

}  // namespace
}  // namespace cartovane
