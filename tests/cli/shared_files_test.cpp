// cartovane-tool normalize onto a file that is shared: through other names (hard links),
// or with an owner or group the user who saves cannot give a new file. Written in place,
// it stays the same file for everyone who shares it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

const std::string kLoose = "L 1, 2, 3, 4, 5, 6, 7, 8, 9\n";
const std::string kNormal = "L 1,2,3,4,5,6,7,8,9\r\n";

constexpr uid_t kNobody = 65534;  // the unprivileged user the saves run as, in its group
constexpr gid_t kNogroup = 65534;
constexpr gid_t kSharedGroup = 4242;  // a further group of that user's
constexpr gid_t kOtherGroup = 4244;   // one it is not in
constexpr uid_t kOtherUser = 4243;

std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

struct SharedCase {
  const char* what;
  bool asNobody;  // run through setpriv as the unprivileged user, else as this user
  uid_t owner;
  gid_t group;
  mode_t mode;
  bool hardLinked;
  bool folderIsNobodys;  // else the superuser's, where nobody may make no new file
  bool sameFile;         // written in place (or not at all), else replaced by a new file
  const char* failure;   // what the message says after "PATH: cannot write: ", or "" for a save
};

TEST(ToolSharedFiles, NormalizeOntoASharedFileKeepsItTheSameFile) {
  const SharedCase cases[] = {
      {"a file with a second name", false, 0, 0, 0644, true, true, true, ""},
      {"a root-owned file that everyone may write", true, 0, 0, 0666, false, true, true, ""},
      {"another user's file in a group of the saver's", true, kOtherUser, kSharedGroup, 0664, false, true, true, ""},
      {"the saver's own file in a group it is not in", true, kNobody, kOtherGroup, 0664, false, true, true, ""},
      {"another user's file with a second name", true, kOtherUser, kSharedGroup, 0664, true, true, true, ""},
      // What a new file can be made: it replaces the old one, with its mode.
      {"the saver's own file with the set-group and sticky bits", true, kNobody, kNogroup, 03664, false, true,
       false, ""},
      {"a root-owned file only root may write", true, 0, 0, 0644, false, true, true, "the file is read-only"},
      {"a root-owned file that everyone may write, in a folder where the saver can put no backup", true, 0, 0,
       0666, false, false, true, "the folder FOLDER does not allow new files: Permission denied"},
  };
  const bool superuser = ::geteuid() == 0;
  const bool haveSetpriv = ::access("/usr/bin/setpriv", X_OK) == 0;
  int run = 0;
  for (const SharedCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.asNobody && (!superuser || !haveSetpriv)) {
      std::printf("[ skipped  ] %s: %s\n", c.what,
                  !superuser ? "only the superuser can make files of other users and save as one"
                             : "there is no /usr/bin/setpriv to save as another user");
      continue;
    }
    const std::string dir = makeTempDir();
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    const std::string path = dir + "/zone.txt";
    writeFileBytes(path, kLoose);
    if (c.hardLinked) {
      ASSERT_EQ(::link(path.c_str(), (dir + "/other_name.txt").c_str()), 0);
    }
    const uid_t owner = c.asNobody ? c.owner : ::geteuid();
    const gid_t group = c.asNobody ? c.group : ::getegid();
    ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    if (c.asNobody && c.folderIsNobodys) {
      ASSERT_EQ(::chown(dir.c_str(), kNobody, kNogroup), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const std::vector<std::string> namesBefore = namesIn(dir);

    std::vector<std::string> args = {"normalize", path, "-o", path};
    std::string program = CARTOVANE_TOOL_PATH;
    if (c.asNobody) {
      args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--groups=4242", program});
      program = "/usr/bin/setpriv";
    }
    const cartovane::testing::ProgramRun r = cartovane::testing::runProgram(program, args);
    ++run;

    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    if (*c.failure) {
      std::string reason = c.failure;
      if (const auto at = reason.find("FOLDER"); at != std::string::npos) reason.replace(at, 6, dir);
      EXPECT_NE(r.exitCode, 0);
      EXPECT_TRUE(contains(r.err, path + ": cannot write: " + reason)) << r.err;
      EXPECT_EQ(readFileBytes(path), kLoose);
    } else {
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_EQ(readFileBytes(path), kNormal);
      if (c.hardLinked) {
        EXPECT_EQ(readFileBytes(dir + "/other_name.txt"), kNormal);
      }
    }
    EXPECT_EQ(after.st_ino == before.st_ino, c.sameFile);
    EXPECT_EQ(after.st_uid, owner);
    EXPECT_EQ(after.st_gid, group);
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    EXPECT_EQ(namesIn(dir), namesBefore);
  }
  if (run == 0) GTEST_SKIP() << "no case could run here";
}

}  // namespace
}  // namespace cartovane
