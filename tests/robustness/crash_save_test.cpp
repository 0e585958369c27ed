// A save killed at any moment, and saves that fail, leave the target whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "document/file_replace.h"
#include "document/map_file.h"
#include "scratch.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using Clock = std::chrono::steady_clock;
using robustness::kSanitized;
using robustness::ScratchFolder;

// A layer of `lines` lines whose text depends on `seed`, so two of them differ throughout.
MapDocument bigLayer(int lines, int seed) {
  MapDocument doc;
  doc.reserveLines(static_cast<std::size_t>(lines));
  for (int i = 0; i < lines; ++i) {
    MapLine l;
    l.start = {static_cast<float>(i % 9973) * 1.25f + static_cast<float>(seed), -static_cast<float>(i % 7919) * 0.5f,
               static_cast<float>(seed)};
    l.end = {l.start.x + 12.75f, l.start.y - 3.5f, -4.25f};
    l.setColour({static_cast<std::uint8_t>(i * seed), static_cast<std::uint8_t>(i >> 8), 240});
    doc.addLine(l);
  }
  return doc;
}

// Forks a child that saves `doc` to `path` and exits 0 when the save succeeded.
pid_t startSave(const MapDocument& doc, const std::string& path) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(writeLayerFile(doc, 0, path).ok() ? 0 : 1);
  return pid;
}

int waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

TEST(CrashDuringSave, KilledAtAnyMomentTheTargetIsOldOrNewWhole) {
  const int lines = kSanitized ? 50000 : 150000;
  const MapDocument docs[2] = {bigLayer(lines, 1), bigLayer(lines, 2)};
  const std::string texts[2] = {layerFileText(docs[0], 0), layerFileText(docs[1], 0)};
  ASSERT_NE(texts[0], texts[1]);

  // What is under test is the order of the writer's steps, not the disk: in memory the
  // flush costs nothing and sixty saves take seconds rather than minutes.
  ScratchFolder folder(robustness::memoryFolder());
  const std::string target = folder.file("zone.txt");
  testing::writeFileBytes(target, texts[0]);
  int current = 0;  // which text the target holds

  // The save time, from the fork to the child's end: the slowest of three.
  double saveSeconds = 0;
  for (int i = 0; i < 3; ++i) {
    const auto start = Clock::now();
    const int status = waitFor(startSave(docs[1 - current], target));
    saveSeconds = std::max(saveSeconds, std::chrono::duration<double>(Clock::now() - start).count());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    current = 1 - current;
    ASSERT_TRUE(testing::readFileBytes(target) == texts[current]);
  }

  // Kill points spread over the whole save and a little past it. A machine under load may
  // save more slowly than measured: while no kill has come after a save's end, the window
  // widens every twenty kills.
  std::mt19937 random(20240611);
  double window = saveSeconds * 1.2;
  int killPoints = 0, oldContent = 0, newContent = 0, strayFiles = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  while (killPoints < 60 || (newContent == 0 && Clock::now() < deadline)) {
    const double delay = std::uniform_real_distribution<double>(0, window)(random);
    const pid_t child = startSave(docs[1 - current], target);
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    ::kill(child, SIGKILL);
    waitFor(child);
    ++killPoints;

    const std::string now = testing::readFileBytes(target);
    if (now == texts[1 - current]) {
      ++newContent;
      current = 1 - current;
    } else {
      ASSERT_TRUE(now == texts[current]) << "kill point " << killPoints << " at " << delay * 1000
                                         << " ms left " << now.size() << " bytes that are neither old nor new";
      if (++oldContent % 20 == 0 && newContent == 0) window *= 1.5;
    }

    // A save cut short may leave its temporary file; it never takes the target's name and
    // is hidden, so no open dialog offers it as a map.
    for (const std::string& name : folder.names()) {
      if (name == "zone.txt") continue;
      EXPECT_EQ(name[0], '.') << name;
      EXPECT_EQ(name.find("zone.txt"), 1u) << name;
      ++strayFiles;
      std::remove(folder.file(name).c_str());
    }
  }
  std::printf("[ figures  ] save of %zu bytes takes %.0f ms; %d kill points within %.0f ms: %d left the old "
              "content, %d the new, %d left a temporary file\n",
              texts[0].size(), saveSeconds * 1000, killPoints, window * 1000, oldContent, newContent, strayFiles);
  EXPECT_GT(oldContent, 0) << "no kill landed before the save's end";
  EXPECT_GT(newContent, 0) << "no kill landed after the save's end";
}

// ------------------------------------------------ what a killed save leaves beside the file

// A filesystem without unnamed files, as the system's mkstemp makes the temporary file there.
class NamedTemporaries : public ReplaceCalls {
 public:
  int createTemporary(char* pattern) override { return ::mkostemp(pattern, O_CLOEXEC); }
};

bool hasUnnamedFiles(const std::string& folder) {
#ifdef O_TMPFILE
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
#else
  (void)folder;
  return false;
#endif
}

// Starts a save of `text` to `path` in a child that stops half-way through the content and
// waits to be killed; returns once it has stopped there.
pid_t startStoppedSave(const std::string& path, const std::string& text, ReplaceCalls& calls) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    (void)replaceFile(path, [&](int fd) {
      (void)writeAllBytes(fd, std::string_view(text).substr(0, text.size() / 2));
      (void)!::write(pipeFds[1], "w", 1);
      for (;;) ::pause();
      return Status::success();
    }, calls);
    ::_exit(1);
  }
  ::close(pipeFds[1]);
  char got = 0;
  while (::read(pipeFds[0], &got, 1) < 0 && errno == EINTR) {
  }
  ::close(pipeFds[0]);
  return pid;
}

void killSave(pid_t pid) {
  ::kill(pid, SIGKILL);
  waitFor(pid);
}

const std::string kOldText = "L 9,9,9,9,9,9,9,9,9\r\n";

// Text large enough that half of it is more than any buffer holds back.
std::string newText() {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "L " + std::to_string(i) + ",2,3,4,5,6,7,8,9\r\n";
  return text;
}

TEST(KilledSave, WhereFilesCanBeUnnamedAKilledSaveLeavesNothingBehind) {
  const std::string folders[] = {testing::makeTempDir(), robustness::memoryFolder()};
  int tried = 0;
  for (const std::string& base : folders) {
    if (base.empty()) continue;
    SCOPED_TRACE(base);
    ScratchFolder folder(base);
    if (!hasUnnamedFiles(folder.path())) {
      std::printf("[ skipped  ] %s: its filesystem has no unnamed files (O_TMPFILE)\n", base.c_str());
      continue;
    }
    ++tried;
    const std::string target = folder.file("zone.txt");
    testing::writeFileBytes(target, kOldText);
    for (int kill = 0; kill < 3; ++kill) {
      const pid_t pid = startStoppedSave(target, newText(), ReplaceCalls::system());
      ASSERT_GT(pid, 0);
      EXPECT_EQ(folder.names(), std::vector<std::string>{"zone.txt"}) << "while the save is under way";
      killSave(pid);
      EXPECT_EQ(folder.names(), std::vector<std::string>{"zone.txt"});
      EXPECT_EQ(testing::readFileBytes(target), kOldText);
    }
  }
  if (tried == 0) GTEST_SKIP() << "no folder here has unnamed files (O_TMPFILE)";
}

TEST(KilledSave, ElsewhereTheNextSaveOfTheFileRemovesTheTemporariesKilledSavesOfItLeft) {
  ScratchFolder folder;
  const std::string zone = folder.file("zone.txt"), other = folder.file("zone_1.txt");
  testing::writeFileBytes(zone, kOldText);
  testing::writeFileBytes(other, kOldText);
  NamedTemporaries calls;
  // The one name in the folder that is neither file nor one of the given names.
  const auto newName = [&](const std::vector<std::string>& known) {
    std::vector<std::string> found;
    for (const std::string& name : folder.names())
      if (name != "zone.txt" && name != "zone_1.txt" && std::find(known.begin(), known.end(), name) == known.end())
        found.push_back(name);
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? std::string() : found[0];
  };
  const auto sorted = [](std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  };

  pid_t pid = startStoppedSave(zone, newText(), calls);
  ASSERT_GT(pid, 0);
  killSave(pid);
  const std::string killed = newName({});
  EXPECT_EQ(killed.substr(0, killed.size() - 6), temporaryNamePrefix("zone.txt"));
  pid = startStoppedSave(other, newText(), calls);
  ASSERT_GT(pid, 0);
  killSave(pid);
  const std::string otherKilled = newName({killed});
  EXPECT_EQ(otherKilled.substr(0, otherKilled.size() - 6), temporaryNamePrefix("zone_1.txt"));

  // The next save of zone.txt takes its stale temporary file and no other: here one that
  // is still under way, and stays so, while one more is killed.
  const pid_t running = startStoppedSave(zone, newText(), calls);
  ASSERT_GT(running, 0);
  const std::string live = newName({killed, otherKilled});
  EXPECT_EQ(folder.names(), sorted({live, otherKilled, "zone.txt", "zone_1.txt"}));
  pid = startStoppedSave(zone, newText(), calls);
  ASSERT_GT(pid, 0);
  killSave(pid);
  const std::string killedAgain = newName({live, otherKilled});
  EXPECT_EQ(folder.names(), sorted({killedAgain, live, otherKilled, "zone.txt", "zone_1.txt"}));
  EXPECT_EQ(testing::readFileBytes(zone), kOldText);

  ASSERT_TRUE(writeLayerFile(MapDocument(), 0, zone).ok());
  EXPECT_EQ(testing::readFileBytes(zone), "");
  EXPECT_EQ(folder.names(), sorted({live, otherKilled, "zone.txt", "zone_1.txt"}));
  killSave(running);

  ASSERT_TRUE(writeLayerFile(MapDocument(), 0, other).ok());
  EXPECT_EQ(folder.names(), sorted({live, "zone.txt", "zone_1.txt"}));
  ASSERT_TRUE(writeLayerFile(MapDocument(), 0, zone).ok());
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"zone.txt", "zone_1.txt"}));
}

// A file written in place (here one with a second name) is broken by a kill part-way; its
// old content is whole in the backup beside it, which no later save removes.
TEST(KilledSave, AFileKilledWhileWrittenInPlaceHasItsOldContentInTheBackup) {
  ScratchFolder folder;
  const std::string zone = folder.file("zone.txt");
  testing::writeFileBytes(zone, kOldText);
  ASSERT_EQ(::link(zone.c_str(), folder.file("linked.txt").c_str()), 0);
  const std::string text = newText();
  const pid_t pid = startStoppedSave(zone, text, ReplaceCalls::system());
  ASSERT_GT(pid, 0);
  killSave(pid);

  EXPECT_EQ(testing::readFileBytes(zone), text.substr(0, text.size() / 2));
  const std::vector<std::string> names = folder.names();
  ASSERT_EQ(names.size(), 3u);
  const std::string backup = names[2];
  EXPECT_EQ(backup.substr(0, backup.size() - 6), backupNamePrefix("zone.txt"));
  EXPECT_EQ(testing::readFileBytes(folder.file(backup)), kOldText);

  ASSERT_TRUE(writeLayerFile(MapDocument(), 0, zone).ok());
  EXPECT_EQ(testing::readFileBytes(folder.file("linked.txt")), "");
  EXPECT_EQ(folder.names(), names);
  EXPECT_EQ(testing::readFileBytes(folder.file(backup)), kOldText);
}

// Kills at random moments of the real save: on a filesystem with unnamed files a kill can
// leave a temporary file only in the instant between its naming and its rename, when it
// is already whole; the next save removes it.
TEST(KilledSave, KilledAtAnyMomentWhereFilesCanBeUnnamedNoPartOfATemporaryFileIsLeft) {
  ScratchFolder folder(robustness::memoryFolder());
  if (!hasUnnamedFiles(folder.path())) GTEST_SKIP() << folder.path() << " has no unnamed files (O_TMPFILE)";
  const int lines = kSanitized ? 30000 : 100000;
  const MapDocument docs[2] = {bigLayer(lines, 1), bigLayer(lines, 2)};
  const std::string texts[2] = {layerFileText(docs[0], 0), layerFileText(docs[1], 0)};
  const std::string target = folder.file("zone.txt");
  testing::writeFileBytes(target, texts[0]);
  int current = 0;

  double saveSeconds = 0;
  for (int i = 0; i < 3; ++i) {
    const auto start = Clock::now();
    ASSERT_EQ(waitFor(startSave(docs[1 - current], target)), 0);
    saveSeconds = std::max(saveSeconds, std::chrono::duration<double>(Clock::now() - start).count());
    current = 1 - current;
  }
  std::mt19937 random(20261219);
  int leftWhole = 0;
  for (int kill = 0; kill < 25; ++kill) {
    const double delay = std::uniform_real_distribution<double>(0, saveSeconds * 1.2)(random);
    const pid_t child = startSave(docs[1 - current], target);
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    killSave(child);
    if (testing::readFileBytes(target) == texts[1 - current]) current = 1 - current;
    for (const std::string& name : folder.names()) {
      if (name == "zone.txt") continue;
      EXPECT_EQ(name.substr(0, name.size() - 6), temporaryNamePrefix("zone.txt"));
      EXPECT_TRUE(testing::readFileBytes(folder.file(name)) == texts[1 - current]) << "kill " << kill << " left a part of a save in " << name;
      ++leftWhole;
    }
    // The next save takes what a kill left.
    ASSERT_EQ(waitFor(startSave(docs[1 - current], target)), 0);
    current = 1 - current;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"zone.txt"});
  }
  std::printf("[ figures  ] 25 kills within %.0f ms; %d left a whole temporary file\n", saveSeconds * 1200, leftWhole);
}

struct FailedWrite {
  const char* what;
  // Prepares the folder and returns the path to save to.
  std::function<std::string(const ScratchFolder&)> make;
  const char* reason;
};

TEST(CrashDuringSave, FailedWriteLeavesEverythingAsItWas) {
  const FailedWrite cases[] = {
      {"the target is a folder",
       [](const ScratchFolder& f) {
         EXPECT_EQ(::mkdir(f.file("zone.txt").c_str(), 0755), 0);
         testing::writeFileBytes(f.file("zone.txt/inside.txt"), "inside");
         return f.file("zone.txt");
       },
       "Is a directory"},
      {"the target is a link to a folder",
       [](const ScratchFolder& f) {
         EXPECT_EQ(::mkdir(f.file("real_folder").c_str(), 0755), 0);
         EXPECT_EQ(::symlink(f.file("real_folder").c_str(), f.file("zone.txt").c_str()), 0);
         return f.file("zone.txt");
       },
       "Is a directory"},
      {"the folder is missing", [](const ScratchFolder& f) { return f.file("gone/zone.txt"); },
       "No such file or directory"},
      {"the folder is a regular file",
       [](const ScratchFolder& f) {
         testing::writeFileBytes(f.file("plain"), "plain");
         return f.file("plain/zone.txt");
       },
       "Not a directory"},
  };
  MapDocument doc;
  ASSERT_TRUE(doc.addLineFromText("1,2,3,4,5,6,7,8,9").ok());
  for (const FailedWrite& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    testing::writeFileBytes(folder.file("other.txt"), "L 9,9,9,9,9,9,9,9,9\r\n");
    const std::string path = c.make(folder);
    const std::vector<std::string> before = folder.names();

    const Status s = writeLayerFile(doc, 0, path);
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message().find(path), std::string::npos) << s.message();
    EXPECT_NE(s.message().find(c.reason), std::string::npos) << s.message();
    EXPECT_EQ(folder.names(), before);
    EXPECT_EQ(testing::readFileBytes(folder.file("other.txt")), "L 9,9,9,9,9,9,9,9,9\r\n");
  }
}

// A disk that fills up part-way through the save: the write itself fails (here through the
// file size limit, in a child so the limit stays there). The old file keeps its content and
// the half-written temporary file is gone.
TEST(CrashDuringSave, WriteFailingPartWayKeepsTheOldFile) {
  ScratchFolder folder;
  const std::string target = folder.file("zone.txt");
  const std::string old = "L 1,2,3,4,5,6,7,8,9\r\n";
  testing::writeFileBytes(target, old);
  const MapDocument doc = bigLayer(20000, 3);

  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const Status s = writeLayerFile(doc, 0, target);
    const std::string message = s.ok() ? std::string("saved") : s.message();
    (void)!::write(pipeFds[1], message.data(), message.size());
    ::_exit(s.ok() ? 0 : 1);
  }
  ::close(pipeFds[1]);
  std::string message;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  const int status = waitFor(child);

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << message;
  EXPECT_NE(message.find(target), std::string::npos) << message;
  EXPECT_NE(message.find("File too large"), std::string::npos) << message;
  EXPECT_EQ(testing::readFileBytes(target), old);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"zone.txt"});
}

}  // namespace
}  // namespace cartovane
