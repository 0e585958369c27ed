#include <gtest/gtest.h>

#include <fcntl.h>
// A child process with a memory limit (fork, setrlimit) needs POSIX, which Windows builds
// do without.
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "document/map_file.h"
#include "document/map_text.h"
#include "support/files.h"

namespace cartovane {
namespace {

using namespace std::string_view_literals;
using testing::makeTempDir;
using testing::writeFileBytes;

// Each case through the whole reader, from a file: what it refuses, and the records it
// gives when it does not.
TEST(MapText, EncodingsAndFilesWithoutRows) {
  struct Case {
    const char* what;
    // A view made with the sv suffix keeps its length, so NUL bytes count as data. Taken as a
    // plain C string, the text would end at the first NUL.
    std::string_view bytes;
    const char* refusal;  // part of the message, or "" when the file reads
    // What the file adds, not counting the line already in the document.
    int lines, labels;
    float firstX;  // x of the first line, when there is one
  };
  // Literals are split where a digit follows a NUL, because "\01" would be one byte with the value
  // 1. The UTF-32 LE mark begins with the two bytes of the UTF-16 LE mark, so the longer one has
  // to be recognised first. A single NUL inside a label must not be enough to call a file wide
  // text.
  const Case cases[] = {
      {"a UTF-8 byte-order mark before the first row", "\xEF\xBB\xBFL 7,0,0,1,1,0,0,0,0\r\nP 1,1,1,0,0,0,2,a\r\n"sv,
       "", 1, 1, 7},
      {"a byte-order mark alone", "\xEF\xBB\xBF"sv, "", 0, 0, 0},
      {"a mark inside a row is label text", "P 1,1,1,0,0,0,2,\xEF\xBB\xBF\r\n"sv, "", 0, 1, 0},
      {"UTF-16 LE with its mark", "\xFF\xFEL\0 \0""1\0,\0"sv, "UTF-16", 0, 0, 0},
      {"UTF-16 BE with its mark", "\xFE\xFF\0L\0 \0""1"sv, "UTF-16", 0, 0, 0},
      {"UTF-32 LE with its mark", "\xFF\xFE\0\0L\0\0\0"sv, "UTF-32", 0, 0, 0},
      {"UTF-32 BE with its mark", "\0\0\xFE\xFF\0\0\0L"sv, "UTF-32", 0, 0, 0},
      {"UTF-16 LE without a mark", "L\0 \0""1\0,\0""2\0\r\0\n\0"sv, "UTF-16", 0, 0, 0},
      {"UTF-16 BE without a mark", "\0L\0 \0""1\0,"sv, "UTF-16", 0, 0, 0},
      {"UTF-32 LE without a mark", "L\0\0\0 \0\0\0""1\0\0\0"sv, "UTF-32", 0, 0, 0},
      {"a NUL in a label is not wide text", "P 1,1,1,0,0,0,2,a\0b\r\n"sv, "", 0, 1, 0},
      {"only NUL bytes", "\0\0\0\0\0\0"sv, "not a map file", 0, 0, 0},
      {"comments and lower-case rows", "# zone\r\nl 1,2,3,4,5,6,7,8,9\r\n"sv, "not a map file", 0, 0, 0},
      {"a mark before text that is no map", "\xEF\xBB\xBF<html>"sv, "not a map file", 0, 0, 0},
      {"blank rows", "\r\n \t\r\n\n"sv, "", 0, 0, 0},
      {"empty", ""sv, "", 0, 0, 0},
      {"a comment before the rows", "# zone\r\nL 2,0,0,1,1,0,0,0,0\r\n"sv, "", 1, 0, 2},
  };
  const std::string dir = makeTempDir();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir + "/zone.txt";
    writeFileBytes(path, std::string(c.bytes));
    MapDocument doc;
    // This line is on layer 2 while the file is read into layer 1. A refusal that clears the
    // document or adds part of the file changes the count from 1.
    ASSERT_TRUE(doc.addLineFromText("9,9,9,9,9,9,1,1,1", 2).ok());
    const Status s = readMapRows(doc, path, 1);
    if (*c.refusal) {
      ASSERT_FALSE(s.ok());
      // Searching backwards from position 0 can match at the very start alone, so this checks that
      // the message begins with the path.
      EXPECT_EQ(s.message().rfind(path + ": ", 0), 0u) << s.message();
      EXPECT_NE(s.message().find(c.refusal), std::string::npos) << s.message();
      if (std::string_view(c.refusal).starts_with("UTF")) {
        EXPECT_NE(s.message().find("Save it as ANSI or UTF-8"), std::string::npos) << s.message();
      }
      // Nothing of the file went in.
      EXPECT_EQ(doc.lineCount(), 1);
      EXPECT_EQ(doc.labelCount(), 0);
      continue;
    }
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(doc.lineCount(), 1 + c.lines);
    EXPECT_EQ(doc.labelCount(), c.labels);
    // The line added beforehand has index 0, so the file's first line is at 1. Files without lines
    // have no x to compare.
    if (c.lines > 0) {
      EXPECT_EQ(doc.lines()[1].start.x, c.firstX);
    }
  }
}

TEST(MapText, TheBytesReadLeaveTheMarkOutAndAreEmptyWhenRefused) {
  const std::string dir = makeTempDir();
  // The buffer starts with content so that a read which appends to it would fail the comparison.
  // It then holds a row when the second read is refused, which shows that a refusal empties it.
  std::string bytes = "left over";
  writeFileBytes(dir + "/marked.txt", "\xEF\xBB\xBFL 1,2,3,4,5,6,7,8,9\n");
  ASSERT_TRUE(readFileBytes(dir + "/marked.txt", bytes));
  EXPECT_EQ(bytes, "L 1,2,3,4,5,6,7,8,9\n");
  // The length is given because the text holds a NUL, at which the constructor without a length
  // would stop and drop the last byte.
  writeFileBytes(dir + "/wide.txt", std::string("\xFF\xFEL\0", 4));
  EXPECT_FALSE(readFileBytes(dir + "/wide.txt", bytes));
  EXPECT_EQ(bytes, "");
}

TEST(MapText, EscapedText) {
  struct Case {
    std::string_view text;
    const char* kept;      // with NonAscii::keep, as a message box shows it
    const char* terminal;  // with NonAscii::keepUtf8 and LineFeed::escape, as a terminal line
  };
  const Case cases[] = {
      {"plain, 1.5", "plain, 1.5", "plain, 1.5"},
      {"a\rb\tc"sv, "a\\rb\\tc", "a\\rb\\tc"},
      {"cut\0here"sv, "cut\\0here", "cut\\0here"},
      {"\x1B[2J\x7F"sv, "\\x1B[2J\\x7F", "\\x1B[2J\\x7F"},
      {"line\nbreak"sv, "line\nbreak", "line\\nbreak"},
      // Latin-1, not UTF-8: an é alone, and before an ASCII letter.
      {"caf\xE9"sv, "caf\xE9", "caf\\xE9"},
      {"\xE9t\xE9"sv, "\xE9t\xE9", "\\xE9t\\xE9"},
      // UTF-8 of two, three and four bytes.
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x97\xBA"sv, "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x97\xBA",
       "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x97\xBA"},
      // A C1 control (CSI) in UTF-8, a cut sequence, a stray continuation byte, an overlong
      // "/", a surrogate and a code point past U+10FFFF.
      {"\xC2\x9B" "2J"sv, "\xC2\x9B" "2J", "\\xC2\\x9B2J"},
      {"\xE2\x82"sv, "\xE2\x82", "\\xE2\\x82"},
      {"\x80" "a"sv, "\x80" "a", "\\x80a"},
      {"\xC0\xAF"sv, "\xC0\xAF", "\\xC0\\xAF"},
      {"\xED\xA0\x80"sv, "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"\xF4\x90\x80\x80"sv, "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escapedText(c.text, NonAscii::keep), c.kept);
    EXPECT_EQ(escapedText(c.text, NonAscii::keepUtf8, LineFeed::escape), c.terminal);
  }
}

// A sparse file: as large as asked, without taking the disk space.
std::string sparseFile(const std::string& path, off_t size) {
  // Extending a file with ftruncate fills it with zero bytes that need no disk blocks, so hundreds
  // of megabytes appear at once.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
  return path;
}

TEST(MapText, AFileTooLargeForAMapIsRefusedBeforeItIsRead) {
  const std::string dir = makeTempDir();
  const std::string path = sparseFile(dir + "/huge.txt", off_t(kLargestMapFile) + 1);
  MapDocument doc;
  ASSERT_TRUE(doc.addLineFromText("1,2,3,4,5,6,7,8,9").ok());
  const Status s = readMapRows(doc, path, 1);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.message(), path + ": not read: the file is 512 MB (536870913 bytes), larger than any map "
                                "file can be (512 MB (536870912 bytes))");
  EXPECT_EQ(doc.lineCount(), 1);
}

#ifndef _WIN32
// Runs `read` in a child process whose address space is limited to what it uses now and
// `room` more, and gives the message of its failure, or "exit N" / "killed" when it did
// not fail as a message.
template <typename Read>
std::string messageWithMemoryLimit(std::size_t room, Read read) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + room;
    const rlimit r{limit, limit};
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &r) != 0) ::_exit(3);
    const Status s = read();
    if (s.ok()) ::_exit(4);
    const std::string m = s.message();
    if (::write(pipeEnds[1], m.data(), m.size()) != ssize_t(m.size())) ::_exit(5);
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string out;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, std::size_t(n));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "killed";
  if (WEXITSTATUS(status) != 0) return "exit " + std::to_string(WEXITSTATUS(status));
  return out;
}

TEST(MapText, RunningOutOfMemoryWhileReadingIsAMessage) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves";
#endif
  const std::string dir = makeTempDir();
  // The bytes alone do not fit.
  const std::string big = sparseFile(dir + "/big.txt", off_t(200) << 20);
  EXPECT_EQ(messageWithMemoryLimit(std::size_t(64) << 20,
                                   [&] {
                                     MapDocument doc;
                                     return readMapRows(doc, big, 0);
                                   }),
            big + ": not read: there is not enough memory for the 200 MB (209715200 bytes) of the file");
  // The bytes fit, the records of their rows do not.
  std::string rows;
  while (rows.size() < (std::size_t(24) << 20)) rows += "L 1,2,3,4,5,6,7,8,9\n";
  const std::string many = dir + "/many.txt";
  writeFileBytes(many, rows);
  const std::string message = messageWithMemoryLimit(std::size_t(40) << 20, [&] {
    MapDocument doc;
    return readMapRows(doc, many, 0);
  });
  EXPECT_EQ(message.rfind(many + ": not read whole: there is not enough memory for the records", 0), 0u)
      << message;
}
#endif

}  // namespace
}  // namespace cartovane
