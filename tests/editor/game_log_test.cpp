// Following the game's log: one that grows, is started afresh by the game, or is not there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "editor/game_log.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

// The path is just a name at first: no file is there until append or replaceWith runs, which the
// test of a missing log relies on.
class GameLogReaderTest : public ::testing::Test {
 protected:
  std::string path = testing::makeTempDir() + "/eqlog_Tester_test.txt";

  // The stream is closed on return, so the bytes are in the file before the next poll. Binary mode
  // keeps CR and LF as given on platforms that would translate them.
  void append(const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << bytes;
  }
  void replaceWith(const std::string& bytes) { testing::writeFileBytes(path, bytes); }
};

::testing::AssertionResult isAt(const GameLogReader::Poll& p, float x, float y, float z) {
  if (!p.error.empty()) return ::testing::AssertionFailure() << "error: " << p.error;
  if (!p.location) return ::testing::AssertionFailure() << "no location";
  if (p.location->x != x || p.location->y != y || p.location->z != z)
    return ::testing::AssertionFailure() << "at " << p.location->x << ", " << p.location->y << ", "
                                         << p.location->z;
  return ::testing::AssertionSuccess();
}

TEST_F(GameLogReaderTest, AGrowingLogGivesTheNewestLocationOnceItsRowIsWhole) {
  append("[Mon Dec 18 20:00:00 2026] Welcome to EverQuest!\r\n"
         "[Mon Dec 18 20:00:01 2026] Your Location is 10, 20, 30\r\n"
         "[Mon Dec 18 20:00:02 2026] Your Location is 11, 21, 31\r\n");
  // One reader serves the whole test, since what it has read and the half row it waits on carry
  // over from poll to poll.
  GameLogReader reader(path);
  EXPECT_TRUE(isAt(reader.poll(), -21, -11, 31)) << "the newest of the rows there";
  EXPECT_FALSE(reader.poll().location) << "nothing new";

  append("[Mon Dec 18 20:00:03 2026] Your Loc");
  EXPECT_FALSE(reader.poll().location) << "half a row waits";
  // Read now, the row would give z 3; the rest of it makes that 32.5.
  append("ation is 12, 22, 3");
  EXPECT_FALSE(reader.poll().location) << "a row is whole only at its end: the z may go on";
  // The three pieces join into one row, 12, 22, 32.5, and the chat row after it in the same poll
  // does not take the location away.
  append("2.5\r\n[Mon Dec 18 20:00:04 2026] You say, 'hail'\r\n");
  EXPECT_TRUE(isAt(reader.poll(), -22, -12, 32.5f));

  append("[Mon Dec 18 20:00:05 2026] Your Location is 1, 2, 3\n[Mon Dec 18 20:00:06 2026] Your Location is 4, 5, 6\n");
  EXPECT_TRUE(isAt(reader.poll(), -5, -4, 6)) << "rows ended by LF alone count as well";
  append("[Mon Dec 18 20:00:07 2026] Bob tells you, 'Your Location is 7, 8, 9'\n");
  EXPECT_FALSE(reader.poll().location);
}

// Record Trail draws the whole walk, so a poll gives every location, not just the newest.
TEST_F(GameLogReaderTest, APollGivesEveryLocationOfItsRowsInOrder) {
  const auto xs = [](const GameLogReader::Poll& p) {
    std::vector<float> out;
    for (const MapVertex& v : p.locations) out.push_back(v.x);
    return out;
  };
  append("[Mon Dec 18 20:00:01 2026] Your Location is 0, 1, 0\r\n"
         "[Mon Dec 18 20:00:02 2026] Bob tells you, 'Your Location is 0, 99, 0'\r\n"
         "[Mon Dec 18 20:00:03 2026] Your Location is 0, 2, 0\r\n"
         "[Mon Dec 18 20:00:04 2026] Your Location is 0, 3, 0\r\n");
  GameLogReader reader(path);
  GameLogReader::Poll p = reader.poll();
  EXPECT_EQ(xs(p), (std::vector<float>{-1, -2, -3}));
  EXPECT_TRUE(isAt(p, -3, 0, 0));
  append("[Mon Dec 18 20:00:05 2026] Your Location is 0, 4, 0\r\n[Mon Dec 18 20:00:06 2026] Your Locat");
  EXPECT_EQ(xs(reader.poll()), (std::vector<float>{-4}));
  append("ion is 0, 5, 0\r\n[Mon Dec 18 20:00:07 2026] Your Location is 0, 6, 0\r\n");
  EXPECT_EQ(xs(reader.poll()), (std::vector<float>{-5, -6}));
  EXPECT_TRUE(reader.poll().locations.empty());
}

TEST_F(GameLogReaderTest, ALogStartedAfreshIsReadFromItsStart) {
  append("[Mon Dec 18 20:00:00 2026] Your Location is 10, 20, 30\r\n"
         "[Mon Dec 18 20:00:01 2026] a long row of chat that makes the old log longer than the new\r\n");
  // The first poll takes the reader 146 bytes into the log, and the log that replaces it has 53,
  // so reading on from the old place would miss its row.
  GameLogReader reader(path);
  EXPECT_TRUE(isAt(reader.poll(), -20, -10, 30));
  append("[Mon Dec 18 20:00:02 2026] Your Loc");  // half a row, then the log is cut short
  replaceWith("[Tue Dec 19 08:00:00 2026] Your Location is 1, 2, 3\r\n");
  EXPECT_TRUE(isAt(reader.poll(), -2, -1, 3)) << "the new log's row, without the old half row";
  append("[Tue Dec 19 08:00:01 2026] Your Location is 4, 5, 6\r\n");
  EXPECT_TRUE(isAt(reader.poll(), -5, -4, 6));
}

// A half row already read when the game starts the log afresh belongs to the old log: the
// new log's first row is read as it stands, not as the end of that half.
TEST_F(GameLogReaderTest, AHalfRowReadBeforeTheLogIsStartedAfreshIsDropped) {
  append("[Mon Dec 18 20:00:00 2026] Your Location is 10, 20, 30\r\n"
         "[Mon Dec 18 20:00:01 2026] a long row of chat that makes the old log longer than the new\r\n");
  GameLogReader reader(path);
  EXPECT_TRUE(isAt(reader.poll(), -20, -10, 30));
  append("[Mon Dec 18 20:00:02 2026] You say, 'Your Loc");
  EXPECT_FALSE(reader.poll().location) << "half a row waits";
  replaceWith("[Tue Dec 19 08:00:00 2026] Your Location is 1, 2, 3\r\n");
  EXPECT_TRUE(isAt(reader.poll(), -2, -1, 3)) << "the new log's first row, whole";
  append("[Tue Dec 19 08:00:01 2026] Your Location is 4, 5, 6\r\n");
  EXPECT_TRUE(isAt(reader.poll(), -5, -4, 6));
}

TEST_F(GameLogReaderTest, AMissingFileOrAFolderIsAnErrorAndALaterFileIsRead) {
  GameLogReader reader(path);
  GameLogReader::Poll p = reader.poll();
  EXPECT_FALSE(p.location);
  EXPECT_EQ(p.error, "the file is not there");

  const std::string folder = testing::makeTempDir();
  GameLogReader onFolder(folder);
  EXPECT_EQ(onFolder.poll().error, "it is a folder, not a file");

  // The reader that reported the error is polled again, so an error must not stop it for good.
  append("Your Location is 1, 2, 3\n");
  EXPECT_TRUE(isAt(reader.poll(), -2, -1, 3));
  std::filesystem::remove(path);
  EXPECT_EQ(reader.poll().error, "the file is not there") << "a log taken away while followed";
}

TEST_F(GameLogReaderTest, ALongLogIsReadFromItsLastPartOn) {
  // An old location at the very start, then more than the first read takes of chat, a row
  // cut in two by where the read begins, and a location near the end.
  std::string log = "[Mon Dec 18 20:00:00 2026] Your Location is 99, 99, 99\n";
  const std::string chat = "[Mon Dec 18 20:00:01 2026] Someone shouts, 'a row of chat'\n";
  while (log.size() < GameLogReader::kFirstReadBytes + 100) log += chat;
  log += "[Mon Dec 18 20:10:00 2026] Your Location is 1, 2, 3\n";
  append(log);
  // The first poll of a reader starts at most kFirstReadBytes before the end, so 99, 99, 99 at the
  // front is out of its reach.
  GameLogReader reader(path);
  EXPECT_TRUE(isAt(reader.poll(), -2, -1, 3));

  // Without a newer location in the last part nothing older counts, and the rest of the
  // row the read begins inside of is no row of its own: here the read begins at "Your".
  const std::string quoted = "Your Location is 5, 6, 7\n";
  // Fills with chat rows as long as one more stays below the room left by quoted, then pads with x
  // up to the exact size. As the loop stops below that room, the subtraction stays above zero and
  // cannot wrap around.
  std::string after = chat;
  while (after.size() + chat.size() < GameLogReader::kFirstReadBytes - quoted.size()) after += chat;
  after = std::string(GameLogReader::kFirstReadBytes - quoted.size() - after.size(), 'x') + after;
  // A byte more or less would start the read at another place than "Your", and the checks below
  // would pass or fail for the wrong reason.
  ASSERT_EQ(quoted.size() + after.size(), GameLogReader::kFirstReadBytes);
  replaceWith("Your Location is 99, 99, 99\n" + chat + chat + "[Mon Dec 18 20:10:00 2026] Bob says, " +
              quoted + after);
  GameLogReader later(path);
  const GameLogReader::Poll p = later.poll();
  EXPECT_TRUE(p.error.empty()) << p.error;
  EXPECT_FALSE(p.location);
}

// The first read of a long log takes its last kFirstReadBytes: a location row that begins
// exactly where that part begins is in it, one that begins a byte before is cut and left
// out, as any row the part begins inside of.
TEST_F(GameLogReaderTest, ALocationRowAtTheBoundOfTheFirstReadIsFoundWhenItBeginsThere) {
  const std::string chat = "[Mon Dec 18 20:00:01 2026] Someone shouts, 'a row of chat'\n";
  const std::string location = "[Mon Dec 18 20:10:00 2026] Your Location is 1, 2, 3\n";
  const struct {
    const char* name;
    long fromBound;  // where the location row begins, in bytes after the first read's bound
    bool found;
  } cases[] = {
      {"a byte before the bound", -1, false},
      {"at the bound", 0, true},
      {"a byte after the bound", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string before = "[Mon Dec 18 20:00:00 2026] Your Location is 99, 99, 99\n";
    while (before.size() < 300) before += chat;
    // The rows after the location, to the end of the log, padded at the front of the first.
    const std::size_t tail =
        static_cast<std::size_t>(static_cast<long>(GameLogReader::kFirstReadBytes) - c.fromBound);
    std::string after;
    while (after.size() + chat.size() < tail - location.size()) after += chat;
    after = std::string(tail - location.size() - after.size(), 'x') + after;
    replaceWith(before + location + after);
    ASSERT_EQ(location.size() + after.size(), tail);

    GameLogReader reader(path);
    const GameLogReader::Poll p = reader.poll();
    EXPECT_TRUE(p.error.empty()) << p.error;
    if (c.found)
      EXPECT_TRUE(isAt(p, -2, -1, 3));
    else
      EXPECT_FALSE(p.location);
  }
}

TEST_F(GameLogReaderTest, ARowWithoutAnEndIsDroppedOnceItIsLongerThanAnyLocation) {
  append("Your Location is 1, 2, 3\n");
  GameLogReader reader(path);
  EXPECT_TRUE(isAt(reader.poll(), -2, -1, 3));
  // No LF ends these bytes, so they are a half row the reader would otherwise keep and let grow.
  append(std::string(GameLogReader::kLongestRow + 10, 'y'));
  EXPECT_FALSE(reader.poll().location);
  // This text ends the long row of y. Had the reader merely emptied its store, the piece would
  // look like a whole row of the game and give -8, -8, 8.
  append("Your Location is 8, 8, 8\n");
  EXPECT_FALSE(reader.poll().location) << "the long row's end is not read as a row";
  append("Your Location is 4, 5, 6\n");
  EXPECT_TRUE(isAt(reader.poll(), -5, -4, 6));
}

}  // namespace
}  // namespace cartovane
