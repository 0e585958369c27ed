// A save killed at any moment, and saves that fail, leave the target whole.
#include <gtest/gtest.h>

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
  ASSERT_TRUE(doc.addLineFromText("1,2,3,4,5,6,7,8,9", 0).ok());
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
