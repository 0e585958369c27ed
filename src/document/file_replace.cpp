#include "document/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

namespace {

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The file that replacing `path` must change: a symbolic link is followed, so the link
// stays a link to the new content.
std::string replacementTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return path;  // a dangling link: the new file takes the link's place
  std::string target = resolved;
  std::free(resolved);
  return target;
}

}  // namespace

Status replaceFile(const std::string& path, const std::function<Status(int fd)>& writeContent) {
  const std::string target = replacementTarget(path);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return Status::failure(fileFailure(path, "cannot write", errno));
  if (exists && S_ISDIR(old.st_mode)) return Status::failure(fileFailure(path, "cannot write", EISDIR));
  // Renaming over a device or a pipe would remove it instead of writing to it.
  if (exists && !S_ISREG(old.st_mode)) return Status::failure(path + ": cannot write: not a regular file");

  const std::string folder = folderOfPath(target);
  const std::string name = folder.empty() ? target : fileNameOfPath(target);
  std::string temp = folder + "." + name.substr(0, 100) + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Status::failure(fileFailure(path, "cannot write", errno));

  auto fail = [&](const std::string& reason, bool open) {
    if (open) ::close(fd);
    ::unlink(temp.c_str());
    return Status::failure(path + ": cannot write: " + reason);
  };

  // mkstemp makes the file private; give it the old file's permissions and owner, or
  // those of any newly created file. The owner can only be kept by a privileged user.
  if (::fchmod(fd, exists ? (old.st_mode & 07777) : newFileMode()) != 0)
    return fail(std::strerror(errno), true);
  if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
    (void)!::fchown(fd, old.st_uid, old.st_gid);

  if (Status s = writeContent(fd); !s) return fail(s.message(), true);
  if (::fsync(fd) != 0) return fail(std::strerror(errno), true);
  if (::close(fd) != 0) return fail(std::strerror(errno), false);
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail(std::strerror(errno), false);

  // Make the rename itself durable; the content is safe either way, so failure is no error.
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return Status::success();
}

}  // namespace cartovane
