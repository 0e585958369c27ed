#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <grp.h>

#include "document/status.h"

// What the tests of replacing a file, and of the window's saves through it, share: the
// contents written, the names and inodes of a folder, and a write made as another user.
namespace cartovane::testing {

inline const std::string kOld = "L 9,9,9,9,9,9,9,9,9\r\n";
inline const std::string kNew = "L 1,2,3,4,5,6,7,8,9\r\nP 1,2,3,0,0,0,2,gate\r\n";

inline std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

inline ino_t inodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

inline constexpr gid_t kSharedGroup = 4242;  // a group the saving user is a member of
inline constexpr gid_t kOtherGroup = 4244;   // one it is not
inline constexpr uid_t kOtherUser = 4243;

struct Outcome {
  std::string skipped;  // why the write could not be made as the other user
  bool saved = false;
  std::string message;
};

// Runs `write` in a child that has become `uid` in group `gid` and member of
// `kSharedGroup`, and reports what it returned.
inline Outcome writeAs(uid_t uid, gid_t gid, const std::function<Status()>& write) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {"no pipe to the child", false, ""};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    const gid_t groups[] = {kSharedGroup};
    std::string message;
    int code = 77;
    if (::setgroups(1, groups) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
      message = std::string("cannot switch user: ") + std::strerror(errno);
    } else {
      const Status s = write();
      message = s.ok() ? "" : s.message();
      code = s.ok() ? 0 : 1;
    }
    (void)!::write(pipeFds[1], message.data(), message.size());
    ::_exit(code);
  }
  ::close(pipeFds[1]);
  Outcome out;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    out.message.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status)) return {"the child ended by a signal", false, out.message};
  if (WEXITSTATUS(status) == 77) return {out.message, false, ""};
  out.saved = WEXITSTATUS(status) == 0;
  return out;
}

}  // namespace cartovane::testing
