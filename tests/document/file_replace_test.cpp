// Replacing a file: the order of the steps that make it safe from a power cut, the
// temporary files a save makes and those killed saves left, symbolic and hard links, the
// writing in place of a file a new one could not stand in for, and what the file's owner,
// group and mode allow.
#include <gtest/gtest.h>

#include <grp.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "document/file_replace.h"
#include "document/history.h"
#include "document/map_file.h"
#include "document/file_replace_cases.h"
#include "support/files.h"

namespace cartovane {
namespace {

using testing::makeTempDir;
using testing::readFileBytes;
using testing::writeFileBytes;
using testing::inodeOf;
using testing::kNew;
using testing::kOld;
using testing::kOtherGroup;
using testing::kOtherUser;
using testing::kSharedGroup;
using testing::namesIn;
using testing::Outcome;
using testing::writeAs;

Status writeNew(int fd) { return writeAllBytes(fd, kNew); }

// The real calls, each written down as it is made; the one named in `failing` fails once
// (or `times` times) with an input/output error, as a disk that gives up would make it.
// A call on the backup of a file written in place is named so: "flush backup".
class RecordingCalls : public ReplaceCalls {
 public:
  explicit RecordingCalls(std::string failing = "", int times = 1) : failing_(std::move(failing)), times_(times) {}

  std::vector<std::string> log;

  int createTemporary(char* pattern) override {
    fd_ = ReplaceCalls::createTemporary(pattern);
    log.push_back("create");
    return fd_;
  }
  int flush(int fd) override { return fails(note("flush", fd)) ? -1 : ReplaceCalls::flush(fd); }
  // A close that fails has still let go of the descriptor, as on Linux.
  int close(int fd) override {
    const std::string call = note("close", fd);
    const int closed = ReplaceCalls::close(fd);
    return fails(call) ? -1 : closed;
  }
  int rename(const char* from, const char* to) override {
    log.push_back("rename");
    return fails("rename") ? -1 : ReplaceCalls::rename(from, to);
  }
  int flushFolder(const char* folder) override {
    log.push_back("flush folder");
    return fails("flush folder") ? -1 : ReplaceCalls::flushFolder(folder);
  }
  int createBackup(char* pattern) override {
    log.push_back("create backup");
    if (fails("create backup")) return -1;
    backupFd_ = ReplaceCalls::createBackup(pattern);
    backup = pattern;
    return backupFd_;
  }
  // A file written in place is truncated before anything else is done to it.
  int truncate(int fd) override {
    if (fd_ < 0 && fd != backupFd_) fd_ = fd;
    return fails(note("truncate", fd)) ? -1 : ReplaceCalls::truncate(fd);
  }
  int removeBackup(const char* path) override {
    log.push_back("remove backup");
    return fails("remove backup") ? -1 : ReplaceCalls::removeBackup(path);
  }
  // What the content writer does goes into the same log.
  std::function<Status(int)> writer(std::function<Status(int)> write = writeNew) {
    return [this, write](int fd) {
      note("write", fd);
      return write(fd);
    };
  }

  std::string backup;  // the path of the backup made, if any

 protected:
  std::string note(const char* call, int fd) {
    const std::string what = fd == fd_         ? std::string(call)
                             : fd == backupFd_ ? std::string(call) + " backup"
                                               : std::string(call) + " of another descriptor";
    log.push_back(what);
    return what;
  }
  bool fails(const std::string& call) {
    if (call != failing_ || times_ == 0) return false;
    --times_;
    errno = EIO;
    return true;
  }

  int fd_ = -1;

 private:
  std::string failing_;
  int times_;
  int backupFd_ = -1;
};

TEST(ReplaceFileOrder, TheContentIsOnTheDiskAndClosedBeforeItTakesTheName) {
  const std::string dir = makeTempDir();
  const std::string path = dir + "/zone.txt";
  writeFileBytes(path, kOld);
  RecordingCalls calls;
  const Status s = replaceFile(path, calls.writer(), calls);
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(calls.log, (std::vector<std::string>{"create", "write", "flush", "close", "rename", "flush folder"}));
  EXPECT_EQ(readFileBytes(path), kNew);
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"zone.txt"});
}

struct FailingCall {
  const char* call;
  std::vector<std::string> log;  // the calls made up to the failure and after it
  bool saved;
};

TEST(ReplaceFileOrder, AFailingStepLeavesTheTargetAsItWasAndNoTemporaryFile) {
  const std::vector<std::string> upToClose = {"create", "write", "flush", "close"};
  const FailingCall cases[] = {
      // The descriptor is closed all the same, and nothing is renamed.
      {"flush", upToClose, false},
      {"close", upToClose, false},
      {"rename", {"create", "write", "flush", "close", "rename"}, false},
      // The new content is whole under the target's name by then; only the rename's
      // durability is in doubt, which is no reason to call the save failed.
      {"flush folder", {"create", "write", "flush", "close", "rename", "flush folder"}, true},
  };
  for (const FailingCall& c : cases) {
    SCOPED_TRACE(c.call);
    const std::string dir = makeTempDir();
    const std::string path = dir + "/zone.txt";
    writeFileBytes(path, kOld);
    RecordingCalls calls(c.call);
    const Status s = replaceFile(path, calls.writer(), calls);
    EXPECT_EQ(calls.log, c.log);
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"zone.txt"});
    if (c.saved) {
      EXPECT_TRUE(s.ok()) << s.message();
      EXPECT_EQ(readFileBytes(path), kNew);
    } else {
      EXPECT_EQ(s.message(), path + ": cannot write: Input/output error");
      EXPECT_EQ(readFileBytes(path), kOld);
    }
  }
}

TEST(ReplaceFileOrder, AFailingContentWriterIsNeitherFlushedNorRenamed) {
  const std::string dir = makeTempDir();
  const std::string path = dir + "/zone.txt";
  writeFileBytes(path, kOld);
  RecordingCalls calls;
  const Status s = replaceFile(path, calls.writer([](int fd) {
    (void)writeAllBytes(fd, "L 1,2");
    return Status::failure("No space left on device");
  }), calls);
  EXPECT_EQ(s.message(), path + ": cannot write: No space left on device");
  EXPECT_EQ(calls.log, (std::vector<std::string>{"create", "write", "close"}));
  EXPECT_EQ(readFileBytes(path), kOld);
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"zone.txt"});
}

// Where the filesystem has unnamed files, nothing of the save shows in the folder until
// the content is whole and on the disk; a save killed before then leaves nothing.
TEST(ReplaceFileOrder, AnUnnamedTemporaryFileGetsANameOnlyWhenItIsWholeAndFlushed) {
  class NamingCalls : public RecordingCalls {
   public:
    bool unnamed = false;
    int createTemporary(char* pattern) override {
      const int fd = RecordingCalls::createTemporary(pattern);
      struct stat st {};
      unnamed = fd >= 0 && ::fstat(fd, &st) == 0 && st.st_nlink == 0;
      return fd;
    }
    int nameTemporary(int fd, char* pattern) override {
      note("name", fd);
      return ReplaceCalls::nameTemporary(fd, pattern);
    }
  };
  const std::string dir = makeTempDir();
  const std::string path = dir + "/zone.txt";
  writeFileBytes(path, kOld);
  NamingCalls calls;
  std::vector<std::string> namesWhileWriting;
  const Status s = replaceFile(path, calls.writer([&](int fd) {
    namesWhileWriting = namesIn(dir);
    return writeNew(fd);
  }), calls);
  ASSERT_TRUE(s.ok()) << s.message();
  if (!calls.unnamed) GTEST_SKIP() << "the filesystem of " << dir << " has no unnamed files (O_TMPFILE)";
  EXPECT_EQ(calls.log,
            (std::vector<std::string>{"create", "write", "flush", "name", "close", "rename", "flush folder"}));
  EXPECT_EQ(namesWhileWriting, std::vector<std::string>{"zone.txt"});
  EXPECT_EQ(readFileBytes(path), kNew);
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"zone.txt"});
}

// A filesystem without unnamed files, as the system's mkstemp makes the temporary file there.
class NamedTemporaries : public RecordingCalls {
 public:
  int createTemporary(char* pattern) override {
    log.push_back("create");
    return fd_ = ::mkostemp(pattern, O_CLOEXEC);
  }
};

TEST(ReplaceFileOrder, WithoutUnnamedFilesTheTemporaryFileIsHiddenAndNamedAfterTheTarget) {
  const std::string dir = makeTempDir();
  const std::string path = dir + "/zone.txt";
  writeFileBytes(path, kOld);
  NamedTemporaries calls;
  std::vector<std::string> namesWhileWriting;
  const Status s = replaceFile(path, calls.writer([&](int fd) {
    namesWhileWriting = namesIn(dir);
    return writeNew(fd);
  }), calls);
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(calls.log, (std::vector<std::string>{"create", "write", "flush", "close", "rename", "flush folder"}));
  ASSERT_EQ(namesWhileWriting.size(), 2u);
  EXPECT_EQ(namesWhileWriting[0].substr(0, namesWhileWriting[0].size() - 6), temporaryNamePrefix("zone.txt"));
  EXPECT_EQ(temporaryNamePrefix("zone.txt"), ".zone.txt.cartovane-");
  EXPECT_EQ(readFileBytes(path), kNew);
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"zone.txt"});
}

// What a save of zone.txt finds beside it, and whether it removes it.
struct BesideCase {
  const char* name;
  const char* kind;  // "file", "locked file" (held by a save that is still going), "folder", "link"
  bool removed;
};

TEST(ReplaceFileStaleTemporaries, ASaveRemovesOnlyTheTemporaryFilesOfItsFileThatNoSaveHolds) {
  const BesideCase cases[] = {
      {".zone.txt.cartovane-Ab12Cd", "file", true},
      {".zone.txt.cartovane-zzzzzz", "file", true},
      {".zone.txt.cartovane-Qw34Er", "locked file", false},
      // Another file's, a backup that may be the only whole copy of the old content, and
      // names that only look alike: the user's own.
      {".zone_1.txt.cartovane-Ab12Cd", "file", false},
      {"zone.txt.cartovane-backup-Ab12Cd", "file", false},
      {".zone.txt.Ab12Cd", "file", false},
      {".zone.txt.backup", "file", false},
      {".zone.txt.cartovane-Ab12C", "file", false},
      {".zone.txt.cartovane-Ab12Cde", "file", false},
      {".zone.txt.cartovane-Ab-2Cd", "file", false},
      {"zone.txt.cartovane-Ab12Cd", "file", false},
      {".zone.txt.cartovane-Fo1der", "folder", false},
      {".zone.txt.cartovane-L1nked", "link", false},
  };
  const std::string dir = makeTempDir();
  const std::string path = dir + "/zone.txt";
  writeFileBytes(path, kOld);
  writeFileBytes(dir + "/other.txt", kOld);
  std::vector<std::string> kept = {"other.txt", "zone.txt"};
  std::vector<int> held;
  for (const BesideCase& c : cases) {
    const std::string at = dir + "/" + c.name;
    const std::string kind = c.kind;
    if (kind == "folder") {
      ASSERT_EQ(::mkdir(at.c_str(), 0700), 0);
    } else if (kind == "link") {
      ASSERT_EQ(::symlink("other.txt", at.c_str()), 0);
    } else {
      writeFileBytes(at, "L 5,5,5,5,5,5,5,5,5\r\n");
    }
    if (kind == "locked file") {
      const int fd = ::open(at.c_str(), O_RDWR | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::flock(fd, LOCK_EX), 0);
      held.push_back(fd);
    }
    if (!c.removed) kept.push_back(c.name);
  }
  std::sort(kept.begin(), kept.end());

  const Status s = replaceFile(path, writeNew);
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(namesIn(dir), kept);
  EXPECT_EQ(readFileBytes(path), kNew);
  EXPECT_EQ(readFileBytes(dir + "/other.txt"), kOld);
  for (const int fd : held) ::close(fd);
}

struct LinkCase {
  const char* what;
  // Makes the links and files in the folder; the path to write is the folder's "link.txt".
  std::function<void(const std::string& dir)> make;
  const char* written;  // the file, under the folder, that gets the new content; "" for none
  std::vector<std::string> names;  // what the folder holds afterwards
  const char* reason;  // for a write that fails
};

void makeLink(const std::string& to, const std::string& at) { ASSERT_EQ(::symlink(to.c_str(), at.c_str()), 0) << at; }

TEST(ReplaceFileLinks, ALinkStaysALinkAndItsTargetGetsTheContent) {
  const LinkCase cases[] = {
      {"a link to a file",
       [](const std::string& d) {
         writeFileBytes(d + "/real.txt", kOld);
         makeLink("real.txt", d + "/link.txt");
       },
       "real.txt", {"link.txt", "real.txt"}, ""},
      {"a link by its full path into another folder",
       [](const std::string& d) {
         std::filesystem::create_directory(d + "/maps");
         writeFileBytes(d + "/maps/real.txt", kOld);
         makeLink(d + "/maps/real.txt", d + "/link.txt");
       },
       "maps/real.txt", {"link.txt", "maps"}, ""},
      {"a link to a link to a file",
       [](const std::string& d) {
         writeFileBytes(d + "/real.txt", kOld);
         makeLink("middle.txt", d + "/link.txt");
         makeLink("real.txt", d + "/middle.txt");
       },
       "real.txt", {"link.txt", "middle.txt", "real.txt"}, ""},
      {"a link whose file does not exist yet", [](const std::string& d) { makeLink("new.txt", d + "/link.txt"); },
       "new.txt", {"link.txt", "new.txt"}, ""},
      {"a link into a folder where its file does not exist yet",
       [](const std::string& d) {
         std::filesystem::create_directory(d + "/maps");
         makeLink("maps/new.txt", d + "/link.txt");
       },
       "maps/new.txt", {"link.txt", "maps"}, ""},
      {"a link to a link whose file does not exist yet",
       [](const std::string& d) {
         makeLink("middle.txt", d + "/link.txt");
         makeLink("new.txt", d + "/middle.txt");
       },
       "new.txt", {"link.txt", "middle.txt", "new.txt"}, ""},
      {"a link that leads back to itself",
       [](const std::string& d) {
         makeLink("other.txt", d + "/link.txt");
         makeLink("link.txt", d + "/other.txt");
       },
       "", {"link.txt", "other.txt"}, "Too many levels of symbolic links"},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = makeTempDir();
    c.make(dir);
    std::vector<std::string> linksBefore;
    for (const std::string& name : namesIn(dir))
      if (std::filesystem::is_symlink(dir + "/" + name))
        linksBefore.push_back(name + " -> " + std::filesystem::read_symlink(dir + "/" + name).string());

    const mode_t oldMask = ::umask(022);
    const Status s = replaceFile(dir + "/link.txt", writeNew);
    ::umask(oldMask);

    if (*c.written) {
      ASSERT_TRUE(s.ok()) << s.message();
      EXPECT_EQ(readFileBytes(dir + "/" + c.written), kNew);
      struct stat st {};
      ASSERT_EQ(::lstat((dir + "/" + c.written).c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      // The kept file keeps its mode; the one made new has that of any new file.
      EXPECT_EQ(st.st_mode & 07777, 0644u);
    } else {
      EXPECT_EQ(s.message(), dir + "/link.txt: cannot write: " + c.reason);
    }
    EXPECT_EQ(namesIn(dir), c.names);
    if (std::filesystem::exists(dir + "/maps")) {
      EXPECT_EQ(namesIn(dir + "/maps"), std::vector<std::string>{std::filesystem::path(c.written).filename()});
    }
    std::vector<std::string> linksAfter;
    for (const std::string& name : namesIn(dir))
      if (std::filesystem::is_symlink(dir + "/" + name))
        linksAfter.push_back(name + " -> " + std::filesystem::read_symlink(dir + "/" + name).string());
    EXPECT_EQ(linksAfter, linksBefore);
  }
}

// ------------------------------------------------------------ a file written in place

// A file with a second name, the case that needs no other user: replacing it would part
// the names, so it is written where it is, behind a flushed copy of its old content.
TEST(ReplaceFileInPlace, TheOldContentIsOnTheDiskBesideItBeforeTheFileIsTouched) {
  const std::string dir = makeTempDir();
  const std::string path = dir + "/zone.txt";
  writeFileBytes(path, kOld);
  ASSERT_EQ(::link(path.c_str(), (dir + "/other.txt").c_str()), 0);
  RecordingCalls calls;
  std::string backupWhileWriting;
  const Status s = replaceFile(path, calls.writer([&](int fd) {
    backupWhileWriting = readFileBytes(calls.backup);
    return writeNew(fd);
  }), calls);
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(calls.log, (std::vector<std::string>{"create backup", "flush backup", "flush folder", "truncate", "write",
                                                 "flush", "close", "close backup", "remove backup"}));
  EXPECT_EQ(backupWhileWriting, kOld);
  EXPECT_EQ(calls.backup.substr(0, calls.backup.size() - 6), dir + "/" + backupNamePrefix("zone.txt"));
  EXPECT_EQ(readFileBytes(path), kNew);
  EXPECT_EQ(readFileBytes(dir + "/other.txt"), kNew);
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"other.txt", "zone.txt"}));
}

struct InPlaceFailure {
  const char* call;
  int times;
  std::function<Status(int)> write;
  const char* reason;        // after "PATH: cannot write: "
  bool backupKept;           // the old content could not be put back, and the message says where it is
  const char* contentAfter;  // "old" or "new"
};

TEST(ReplaceFileInPlace, AFailingStepLeavesTheOldContentInTheFileOrInTheBackupItNames) {
  const auto halfThenFull = [](int fd) {
    (void)writeAllBytes(fd, kNew.substr(0, 7));
    return Status::failure("No space left on device");
  };
  const InPlaceFailure cases[] = {
      // Before the file is touched: it stays as it was, and so does the folder.
      {"create backup", 1, writeNew, "Input/output error", false, "old"},
      {"flush backup", 1, writeNew, "Input/output error", false, "old"},
      // After: the old content is put back from the backup.
      {"truncate", 1, writeNew, "Input/output error", false, "old"},
      {"", 0, halfThenFull, "No space left on device", false, "old"},
      {"flush", 1, writeNew, "Input/output error", false, "old"},
      // Putting it back fails too (the file may hold it, but not surely on the disk): the
      // backup stays, named.
      {"flush", 1, halfThenFull, "No space left on device", true, "old"},
      {"truncate", 2, writeNew, "Input/output error", true, "old"},
      {"close", 1, writeNew, "Input/output error", true, "new"},
      // The new content is whole on the disk; a backup left behind is no failure.
      {"remove backup", 1, writeNew, "", true, "new"},
  };
  for (const InPlaceFailure& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " failing " + std::to_string(c.times) + " times");
    const std::string dir = makeTempDir();
    const std::string path = dir + "/zone.txt";
    writeFileBytes(path, kOld);
    ASSERT_EQ(::link(path.c_str(), (dir + "/other.txt").c_str()), 0);
    const ino_t inode = inodeOf(path);
    RecordingCalls calls(c.call, c.times);
    const Status s = replaceFile(path, calls.writer(c.write), calls);

    const std::string content = c.contentAfter;
    EXPECT_EQ(readFileBytes(path), content == "old" ? kOld : kNew);
    EXPECT_EQ(inodeOf(path), inode);
    EXPECT_EQ(inodeOf(dir + "/other.txt"), inode);
    std::vector<std::string> names = {"other.txt", "zone.txt"};
    if (c.backupKept) {
      ASSERT_FALSE(calls.backup.empty());
      names.push_back(std::filesystem::path(calls.backup).filename().string());
      EXPECT_EQ(readFileBytes(calls.backup), kOld);
    }
    EXPECT_EQ(namesIn(dir), names);
    if (!*c.reason) {
      EXPECT_TRUE(s.ok()) << s.message();
    } else if (c.backupKept) {
      EXPECT_EQ(s.message(), path + ": cannot write: " + c.reason + "; its old content is kept in " + calls.backup);
    } else {
      EXPECT_EQ(s.message(), path + ": cannot write: " + c.reason);
    }
  }
}

struct HardLinkCase {
  const char* what;
  std::vector<std::string> names;  // the file's names in the folder (with subfolders), the first one saved
  const char* savedThrough;        // a symbolic link to the first name, or "" to save it by that name
};

TEST(ReplaceFileInPlace, EveryNameOfAHardLinkedFileSeesTheNewContent) {
  const HardLinkCase cases[] = {
      {"two names in one folder", {"zone.txt", "copy.txt"}, ""},
      {"three names, one in another folder", {"zone.txt", "copy.txt", "maps/zone.txt"}, ""},
      {"a symbolic link to a file with two names", {"zone.txt", "maps/copy.txt"}, "link.txt"},
  };
  for (const HardLinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = makeTempDir();
    std::filesystem::create_directory(dir + "/maps");
    const std::string first = dir + "/" + c.names[0];
    writeFileBytes(first, kOld);
    ASSERT_EQ(::chmod(first.c_str(), 0640), 0);
    for (std::size_t i = 1; i < c.names.size(); ++i)
      ASSERT_EQ(::link(first.c_str(), (dir + "/" + c.names[i]).c_str()), 0);
    std::string path = first;
    if (*c.savedThrough) {
      path = dir + "/" + c.savedThrough;
      makeLink(c.names[0], path);
    }
    const ino_t inode = inodeOf(first);
    const std::vector<std::string> before = namesIn(dir), beforeInMaps = namesIn(dir + "/maps");

    const Status s = replaceFile(path, writeNew);
    ASSERT_TRUE(s.ok()) << s.message();
    for (const std::string& name : c.names) {
      EXPECT_EQ(readFileBytes(dir + "/" + name), kNew) << name;
      EXPECT_EQ(inodeOf(dir + "/" + name), inode) << name;
    }
    struct stat st {};
    ASSERT_EQ(::stat(first.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_nlink, c.names.size());
    EXPECT_EQ(namesIn(dir), before);
    EXPECT_EQ(namesIn(dir + "/maps"), beforeInMaps);
    if (*c.savedThrough) {
      EXPECT_TRUE(std::filesystem::is_symlink(path));
    }
  }
}

// A file named without its folder, in the working folder: its temporary file and its
// backup go beside it there.
TEST(ReplaceFileInPlace, AFileNamedWithoutItsFolderIsSavedInTheWorkingFolder) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "with a second name" : "with one name");
    const std::string dir = makeTempDir();
    writeFileBytes(dir + "/zone.txt", kOld);
    if (linked) {
      ASSERT_EQ(::link((dir + "/zone.txt").c_str(), (dir + "/other.txt").c_str()), 0);
    }
    writeFileBytes(dir + "/" + temporaryNamePrefix("zone.txt") + "Stale1", "L 5,5,5,5,5,5,5,5,5\r\n");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    RecordingCalls calls;
    const Status s = replaceFile("zone.txt", calls.writer(), calls);
    std::filesystem::current_path(before);
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(readFileBytes(dir + "/zone.txt"), kNew);
    if (linked) {
      EXPECT_EQ(readFileBytes(dir + "/other.txt"), kNew);
      EXPECT_EQ(calls.backup.substr(0, calls.backup.size() - 6), backupNamePrefix("zone.txt"));
    }
    const std::vector<std::string> names =
        linked ? std::vector<std::string>{"other.txt", "zone.txt"} : std::vector<std::string>{"zone.txt"};
    EXPECT_EQ(namesIn(dir), names);
  }
}

// A file that nobody may write is kept, also for a user whose rights would let the rename
// through: the user is told, and the layer keeps its unsaved changes.
// ------------------------------------------------- as a user other than the superuser

struct PermissionCase {
  const char* what;
  bool fileExists;
  uid_t owner;  // 0 stands for the saving user
  gid_t group;  // 0 stands for the saving user's group
  mode_t mode;
  mode_t folderMode;  // the folder belongs to the saving user
  bool saved;
  uid_t ownerAfter;
  gid_t groupAfter;
  mode_t modeAfter;
  const char* reason;  // after "PATH: cannot write: "; FOLDER stands for the folder
};

TEST(ReplaceFilePermissions, AsAnotherUserOwnerGroupAndModeAreKeptWhereTheyMayBe) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "these cases make files of other users and groups, which only the superuser "
                    "can; the tests run as user "
                 << ::geteuid();
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody || nobody->pw_uid == 0)
    GTEST_SKIP() << "the system has no unprivileged user \"nobody\" to save as";
  const uid_t me = nobody->pw_uid;
  const gid_t mine = nobody->pw_gid;

  const PermissionCase cases[] = {
      {"its own file", true, 0, 0, 0640, 0755, true, 0, 0, 0640, ""},
      {"its own file in a group it is a member of", true, 0, kSharedGroup, 0660, 0755, true, 0, kSharedGroup, 0660,
       ""},
      // A new file could not be given the owner or the group: the file is written in place.
      {"another user's file in a group it is a member of: owner and group are kept", true, kOtherUser,
       kSharedGroup, 0664, 0755, true, kOtherUser, kSharedGroup, 0664, ""},
      {"its own file in a group it is not a member of: the group is kept", true, 0, kOtherGroup, 0664, 0755, true,
       0, kOtherGroup, 0664, ""},
      {"another user's file that everyone may write", true, kOtherUser, kOtherGroup, 0666, 0755, true, kOtherUser,
       kOtherGroup, 0666, ""},
      {"another user's file in a group it is a member of, with the set-group bit", true, kOtherUser, kSharedGroup,
       02664, 0755, true, kOtherUser, kSharedGroup, 02664, ""},
      {"another user's file that everyone may write, in a folder that allows no new files (for its backup)", true,
       kOtherUser, kOtherGroup, 0666, 0555, false, kOtherUser, kOtherGroup, 0666,
       "the folder FOLDER does not allow new files: Permission denied"},
      {"its own file that nobody may write", true, 0, 0, 0444, 0755, false, 0, 0, 0444,
       "the file is read-only"},
      {"another user's file that only that user may write", true, kOtherUser, kOtherGroup, 0644, 0755, false,
       kOtherUser, kOtherGroup, 0644, "the file is read-only"},
      {"a writable file in a folder that allows no new files", true, 0, 0, 0644, 0555, false, 0, 0, 0644,
       "the folder FOLDER does not allow new files: Permission denied"},
      {"a new file in a folder that allows no new files", false, 0, 0, 0, 0555, false, 0, 0, 0,
       "the folder FOLDER does not allow new files: Permission denied"},
  };
  const std::string base = makeTempDir();
  ASSERT_EQ(::chmod(base.c_str(), 0755), 0);
  int caseNumber = 0;
  for (const PermissionCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = base + "/" + std::to_string(++caseNumber);
    const std::string path = folder + "/zone.txt";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    if (c.fileExists) {
      writeFileBytes(path, kOld);
      ASSERT_EQ(::chown(path.c_str(), c.owner ? c.owner : me, c.group ? c.group : mine), 0);
      ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    }
    ASSERT_EQ(::chown(folder.c_str(), me, mine), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);

    const Outcome out = writeAs(me, mine, [&] { return replaceFile(path, writeNew); });
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    if (!out.skipped.empty()) GTEST_SKIP() << "cannot save as user " << me << ": " << out.skipped;

    EXPECT_EQ(out.saved, c.saved) << out.message;
    EXPECT_EQ(namesIn(folder), c.fileExists || c.saved ? std::vector<std::string>{"zone.txt"}
                                                        : std::vector<std::string>{});
    if (c.saved) {
      EXPECT_EQ(readFileBytes(path), kNew);
    } else {
      std::string reason = c.reason;
      if (const auto at = reason.find("FOLDER"); at != std::string::npos) reason.replace(at, 6, folder);
      EXPECT_EQ(out.message, path + ": cannot write: " + reason);
      if (c.fileExists) {
        EXPECT_EQ(readFileBytes(path), kOld);
      }
    }
    if (!c.fileExists) continue;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.ownerAfter ? c.ownerAfter : me);
    EXPECT_EQ(st.st_gid, c.groupAfter ? c.groupAfter : mine);
    EXPECT_EQ(st.st_mode & 07777, c.modeAfter);
  }
}

// The window's save of a layer whose file is shared: through another name, or with an
// owner or group the saving user cannot give. It stays the same file, saved.
// A file of each of these modes, saved by replacing it and, with a second name, in place,
// by the user `run` saves as, who owns the file and its folder: the mode is kept whole.
// Returns why the saves could not be made, or "".
std::string expectModesKept(uid_t owner, gid_t group, const std::function<Outcome(const std::function<Status()>&)>& run) {
  const mode_t modes[] = {0644, 0600, 03664, 04755, 02755, 06775, 01666, 07777};
  for (const bool linked : {false, true}) {
    for (const mode_t mode : modes) {
      SCOPED_TRACE((linked ? "in place, mode 0" : "replaced, mode 0") + ([mode] {
        char text[8];
        std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(mode));
        return std::string(text);
      })());
      const std::string dir = makeTempDir();
      const std::string path = dir + "/zone.txt";
      writeFileBytes(path, kOld);
      if (linked) {
        EXPECT_EQ(::link(path.c_str(), (dir + "/copy.txt").c_str()), 0);
      }
      EXPECT_EQ(::chown(dir.c_str(), owner, group), 0);
      EXPECT_EQ(::chown(path.c_str(), owner, group), 0);
      EXPECT_EQ(::chmod(path.c_str(), mode), 0);
      const ino_t inode = inodeOf(path);

      const Outcome out = run([&] { return replaceFile(path, writeNew); });
      if (!out.skipped.empty()) return out.skipped;
      EXPECT_TRUE(out.saved) << out.message;
      EXPECT_EQ(readFileBytes(path), kNew);
      struct stat st {};
      EXPECT_EQ(::stat(path.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, mode);
      EXPECT_EQ(st.st_uid, owner);
      EXPECT_EQ(st.st_gid, group);
      if (linked) {
        EXPECT_EQ(st.st_ino, inode);
        EXPECT_EQ(readFileBytes(dir + "/copy.txt"), kNew);
      }
      const std::vector<std::string> names =
          linked ? std::vector<std::string>{"copy.txt", "zone.txt"} : std::vector<std::string>{"zone.txt"};
      EXPECT_EQ(namesIn(dir), names);
    }
  }
  return "";
}

Outcome inThisProcess(const std::function<Status()>& write) {
  const Status s = write();
  return {"", s.ok(), s.message()};
}

TEST(ReplaceFileModes, TheOwnerKeepsTheSetUserSetGroupAndStickyBits) {
  // The superuser may set any bits; the owner's own writes clear the set-user and
  // set-group bits unless they are put back.
  if (::geteuid() != 0) {
    const std::string skipped = expectModesKept(::geteuid(), ::getegid(), inThisProcess);
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    return;
  }
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody || nobody->pw_uid == 0) GTEST_SKIP() << "the system has no unprivileged user \"nobody\" to save as";
  const uid_t me = nobody->pw_uid;
  const gid_t mine = nobody->pw_gid;
  const std::string skipped = expectModesKept(me, mine, [&](const std::function<Status()>& write) {
    return writeAs(me, mine, write);
  });
  if (!skipped.empty()) GTEST_SKIP() << "cannot save as user " << me << ": " << skipped;
}

TEST(ReplaceFileModes, TheSuperuserKeepsTheSetUserSetGroupAndStickyBitsOfAnotherUsersFile) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "only the superuser may save a file as another user's; the tests run as user " << ::geteuid();
  EXPECT_EQ(expectModesKept(kOtherUser, kOtherGroup, inThisProcess), "");
}

// The superuser saving someone else's file, as when editing a shared map pack: the file
// stays that user's, in that group, with its mode.
TEST(ReplaceFilePermissions, TheSuperuserKeepsTheOwnerAndGroupOfTheFile) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "only the superuser may save a file as another user's; the tests run as user " << ::geteuid();
  const std::string dir = makeTempDir();
  const std::string path = dir + "/zone.txt";
  writeFileBytes(path, kOld);
  ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherGroup), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  const Status s = replaceFile(path, writeNew);
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(readFileBytes(path), kNew);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kOtherUser);
  EXPECT_EQ(st.st_gid, kOtherGroup);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

}  // namespace
}  // namespace cartovane
