#include "document/file_replace.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "document/map_file.h"

namespace cartovane {

std::string fileFailure(const std::string& path, const char* action, int error) {
  return path + ": " + action + ": " + std::strerror(error);
}

Status writeAllBytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Status::failure(std::strerror(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return Status::success();
}

int ReplaceCalls::createTemporary(char* pattern) { return ::mkstemp(pattern); }
int ReplaceCalls::flush(int fd) { return ::fsync(fd); }
int ReplaceCalls::close(int fd) { return ::close(fd); }
int ReplaceCalls::rename(const char* from, const char* to) { return ::rename(from, to); }

int ReplaceCalls::flushFolder(const char* folder) {
  const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return -1;
  const int flushed = ::fsync(dir);
  const int error = errno;
  ::close(dir);
  errno = error;
  return flushed;
}

ReplaceCalls& ReplaceCalls::system() {
  static ReplaceCalls calls;
  return calls;
}

namespace {

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The file that replacing `path` must change: symbolic links are followed, so a link
// stays a link to the new content, also a link whose file does not exist yet. 0, or the
// reason there is none.
int replacementTarget(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    char to[PATH_MAX];
    const ssize_t n = ::readlink(target.c_str(), to, sizeof to);
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) == sizeof to) return ENAMETOOLONG;
    const std::string next(to, static_cast<std::size_t>(n));
    target = !next.empty() && next.front() == '/' ? next : folderOfPath(target) + next;
  }
  return ELOOP;
}

// Whether the user is not to replace the file: its mode lets nobody write it (which the
// superuser would otherwise overrule without a word), or it does not let this user.
bool readOnly(const std::string& target, const struct stat& st) {
  if ((st.st_mode & 0222) == 0) return true;
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0) return false;
  return errno == EACCES || errno == EPERM || errno == EROFS;
}

// The folder as the user would name it: without the slash that ends it, "." for none.
std::string folderName(const std::string& folder) {
  if (folder.empty()) return ".";
  if (folder.size() == 1) return folder;
  return folder.substr(0, folder.size() - 1);
}

// Gives the new file the old one's owner, group and mode. Only a privileged user may
// give a file away; any member of the group may give it that group. Where the group
// cannot be kept, the group's permissions would reach another group (the user's own, or
// the folder's): that group gets no more than everyone has.
int keepOwnerAndMode(int fd, const struct stat& old) {
  mode_t mode = old.st_mode & 07777;
  struct stat now {};
  if (::fstat(fd, &now) != 0) return -1;
  if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && now.st_gid != old.st_gid &&
        ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
      mode = (mode & ~mode_t{070}) | (mode & 070 & ((mode & 07) << 3));
  }
  // After the change of owner, which clears the set-user and set-group bits.
  return ::fchmod(fd, mode);
}

}  // namespace

Status replaceFile(const std::string& path, const std::function<Status(int fd)>& writeContent,
                   ReplaceCalls& calls) {
  std::string target;
  if (const int error = replacementTarget(path, target))
    return Status::failure(fileFailure(path, "cannot write", error));
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return Status::failure(fileFailure(path, "cannot write", errno));
  if (exists && S_ISDIR(old.st_mode)) return Status::failure(fileFailure(path, "cannot write", EISDIR));
  // Renaming over a device or a pipe would remove it instead of writing to it.
  if (exists && !S_ISREG(old.st_mode)) return Status::failure(path + ": cannot write: not a regular file");
  // The rename would go past the file's permissions, which only the folder's decide.
  if (exists && readOnly(target, old)) return Status::failure(path + ": cannot write: the file is read-only");

  const std::string folder = folderOfPath(target);
  const std::string name = folder.empty() ? target : fileNameOfPath(target);
  std::string temp = folder + "." + name.substr(0, 100) + ".XXXXXX";
  const int fd = calls.createTemporary(temp.data());
  if (fd < 0) {
    const int error = errno;
    // The file itself may be writable: what is refused is a new file beside it.
    if (error == EACCES || error == EPERM || error == EROFS)
      return Status::failure(path + ": cannot write: the folder " + folderName(folder) +
                             " does not allow new files: " + std::strerror(error));
    return Status::failure(fileFailure(path, "cannot write", error));
  }

  auto fail = [&](int error, bool open) {
    if (open) calls.close(fd);
    ::unlink(temp.c_str());
    return Status::failure(fileFailure(path, "cannot write", error));
  };

  // mkstemp makes the file private; give it the old file's owner and permissions, or
  // those of any newly created file.
  if ((exists ? keepOwnerAndMode(fd, old) : ::fchmod(fd, newFileMode())) != 0) return fail(errno, true);

  if (Status s = writeContent(fd); !s) {
    calls.close(fd);
    ::unlink(temp.c_str());
    return Status::failure(path + ": cannot write: " + s.message());
  }
  // The content on the disk before it takes the target's name: renamed first, a power cut
  // could leave the name on a file that is still empty.
  if (calls.flush(fd) != 0) return fail(errno, true);
  if (calls.close(fd) != 0) return fail(errno, false);
  if (calls.rename(temp.c_str(), target.c_str()) != 0) return fail(errno, false);

  // Make the rename itself durable; the content is safe either way, so failure is no error.
  (void)calls.flushFolder(folder.empty() ? "." : folder.c_str());
  return Status::success();
}

}  // namespace cartovane
