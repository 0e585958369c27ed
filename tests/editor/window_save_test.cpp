/*
 * Saves a layer with the editor's "save all" into real files whose mode, owner, group or second
 * name must survive. Both tests tie layer 1 to a prepared file, add one line so that it counts as
 * unsaved, save, and compare the file and its folder with what is expected. A refused save must
 * leave the old bytes and the unsaved state, while a successful one must write into the same
 * inode. Cases that save as another user run only under the superuser.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "document/file_replace_cases.h"
#include "document/history.h"
#include "document/map_file.h"
#include "editor/editor.h"
#include "editor/layers.h"
#include "editor/save_map.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::inodeOf;
using testing::kOld;
using testing::kOtherGroup;
using testing::kOtherUser;
using testing::kSharedGroup;
using testing::makeTempDir;
using testing::namesIn;
using testing::Outcome;
using testing::readFileBytes;
using testing::writeAs;
using testing::writeFileBytes;

TEST(ReplaceFileReadOnly, ASaveOfAReadOnlyFileIsRefusedAndTheLayerStaysUnsaved) {
  const std::string dir = makeTempDir();
  const std::string path = dir + "/zone_1.txt";
  writeFileBytes(path, kOld);
  // The superuser may open even a 0444 file for writing, so when run as root this test passes only
  // if the mode itself is checked.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  testing::EditorFixture f;
  nameLayer(f.ed, 1, path);
  f.ed.doc.setActiveLayer(1);
  ASSERT_TRUE(f.ed.doc.addLineFromText("1,2,3,4,5,6,7,8,9").ok());
  // Confirmed before the save, so that the same check at the end shows the refusal did not mark
  // the layer as saved.
  ASSERT_TRUE(f.ed.history.layerChanged(1, path));
  f.dialogs.messages.clear();

  EXPECT_FALSE(saveAllLayers(f.ed));

  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_NE(f.dialogs.messages[0].find(path + ": cannot write: the file is read-only"), std::string::npos)
      << f.dialogs.messages[0];
  EXPECT_EQ(readFileBytes(path), kOld);
  // The listing would also reveal a temporary file left behind.
  EXPECT_EQ(namesIn(dir), std::vector<std::string>{"zone_1.txt"});
  EXPECT_TRUE(f.ed.history.layerChanged(1, path));
}

// The saver's user id depends on the case, so these are turned into real ids only inside the loop.
enum class Owner { saver, superuser, otherUser };

struct SharedFileCase {
  const char* what;
  bool asAnotherUser;  // saved by the unprivileged user, else by this one
  Owner owner;
  gid_t group;  // 0 stands for the saving user's group
  mode_t mode;
  bool hardLinked;
};

// What "Save all layers" does with one line added to Layer 1 tied to `path`; "" when it saved.
std::string saveLayerWithOneLine(const std::string& path) {
  // Failures are returned as text instead of being asserted here, so that the caller can pass them
  // out of writeAs in a Status.
  testing::EditorFixture f;
  nameLayer(f.ed, 1, path);
  f.ed.doc.setActiveLayer(1);
  if (Status s = f.ed.doc.addLineFromText("1,2,3,4,5,6,7,8,9"); !s) return s.message();
  f.dialogs.messages.clear();
  if (!saveAllLayers(f.ed)) return f.dialogs.messages.empty() ? "not saved" : f.dialogs.messages[0];
  if (f.ed.history.layerChanged(1, path)) return "the layer still counts as unsaved";
  return "";
}

TEST(ReplaceFileWindowSave, ASharedFileStaysTheSameFileWithTheLayersContent) {
  const SharedFileCase cases[] = {
      {"a file with a second name", false, Owner::saver, 0, 0644, true},
      {"a root-owned file that everyone may write", true, Owner::superuser, 0, 0666, false},
      {"another user's file in a group the saver is a member of", true, Owner::otherUser, kSharedGroup, 0664, false},
      // (Its set-group bit, were it set, would go: the system lets no one outside the group keep it.)
      {"the saver's own file in a group it is not a member of", true, Owner::saver, kOtherGroup, 0664, false},
      {"another user's file with a second name", true, Owner::otherUser, kSharedGroup, 0664, true},
  };
  // The layer is tied to the path without loading it, so the saved file must hold this one line
  // and nothing of kOld.
  const std::string expected = [] {
    MapDocument doc;
    EXPECT_TRUE(doc.addLineFromText("1,2,3,4,5,6,7,8,9", 1).ok());
    return layerFileText(doc, 1);
  }();
  for (const SharedFileCase& c : cases) {
    SCOPED_TRACE(c.what);
    uid_t saver = ::geteuid();
    gid_t saverGroup = ::getegid();
    if (c.asAnotherUser) {
      if (::geteuid() != 0) {
        std::printf("[ skipped  ] %s: only the superuser can make the files of other users\n", c.what);
        continue;
      }
      const passwd* nobody = ::getpwnam("nobody");
      // A "nobody" with user id 0 would have the superuser's rights, and the case would prove
      // nothing about permissions.
      if (!nobody || nobody->pw_uid == 0) {
        std::printf("[ skipped  ] %s: the system has no unprivileged user \"nobody\"\n", c.what);
        continue;
      }
      saver = nobody->pw_uid;
      saverGroup = nobody->pw_gid;
    }
    const uid_t owner = c.owner == Owner::saver ? saver : c.owner == Owner::superuser ? 0 : kOtherUser;
    const gid_t group = c.group ? c.group : saverGroup;
    const std::string dir = makeTempDir();
    const std::string path = dir + "/zone_1.txt";
    writeFileBytes(path, kOld);
    if (c.hardLinked) {
      ASSERT_EQ(::link(path.c_str(), (dir + "/shared_1.txt").c_str()), 0);
    }
    ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
    // The mode is set after the owner, because chown may clear the set-user and set-group bits.
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    // The saver gets the folder, so an unprivileged one can reach the file and create others
    // beside it.
    ASSERT_EQ(::chown(dir.c_str(), saver, saverGroup), 0);
    // Taken before the save: a new file renamed over the path would have another inode.
    const ino_t inode = inodeOf(path);

    std::string failure;
    if (c.asAnotherUser) {
      const Outcome out = writeAs(saver, saverGroup, [&] {
        const std::string message = saveLayerWithOneLine(path);
        return message.empty() ? Status::success() : Status::failure(message);
      });
      // Unlike the continue statements above, this ends the whole test, including the cases still
      // to come.
      if (!out.skipped.empty()) GTEST_SKIP() << "cannot save as user " << saver << ": " << out.skipped;
      failure = out.saved ? "" : out.message;
    } else {
      failure = saveLayerWithOneLine(path);
    }
    EXPECT_EQ(failure, "");
    EXPECT_EQ(readFileBytes(path), expected);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    // Had the save put a new file under the first name, the second name would still show kOld.
    if (c.hardLinked) {
      EXPECT_EQ(readFileBytes(dir + "/shared_1.txt"), expected);
    }
    const std::vector<std::string> names = c.hardLinked ? std::vector<std::string>{"shared_1.txt", "zone_1.txt"}
                                                        : std::vector<std::string>{"zone_1.txt"};
    EXPECT_EQ(namesIn(dir), names);
  }
}

}  // namespace
}  // namespace cartovane
