#include "document/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "document/map_file.h"

namespace cartovane {

FileForReading::~FileForReading() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

Status FileForReading::open(const std::string& path) {
  path_ = path;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Status::failure(fileFailure(path, "cannot open", errno));
  handle_ = fd;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Status::failure(fileFailure(path, "cannot read", errno));
  if (!S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return Status::failure(fileFailure(path, "cannot read", EISDIR));
    return Status::failure(path + ": cannot read: not a regular file");
  }
  size_ = static_cast<std::uint64_t>(st.st_size);
  return Status::success();
}

std::int64_t FileForReading::read(char* into, std::size_t length, Status& failure) {
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(handle_), into, length);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    failure = Status::failure(fileFailure(path_, "cannot read", errno));
    return -1;
  }
}

std::vector<std::string> regularFileNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::error_code typeEc;
    if (it->is_regular_file(typeEc)) names.push_back(it->path().filename().string());
  }
  return names;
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

void startWritingOut([[maybe_unused]] int fd, [[maybe_unused]] std::uint64_t offset,
                     [[maybe_unused]] std::size_t length) {
#ifdef __linux__
  (void)::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
#endif
}

namespace {

constexpr char kNameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kUniqueLength = 6;  // the XXXXXX of a name pattern

// The folder part of a path, as the system takes it: "." for none.
std::string folderForCalls(const std::string& folder) { return folder.empty() ? "." : folder; }

}  // namespace

int ReplaceCalls::createTemporary(char* pattern) {
#ifdef O_TMPFILE
  // Naming the file later goes through /proc (linkat with AT_EMPTY_PATH would need a
  // privilege); without it an unnamed file could never get its name.
  if (::access("/proc/self/fd", X_OK) == 0) {
    const int fd = ::open(folderForCalls(folderOfPath(pattern)).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // Any failure here (a filesystem or a kernel without them, a folder that allows no
    // new file) is met again by mkstemp, which reports it.
  }
#endif
  return ::mkostemp(pattern, O_CLOEXEC);
}

int ReplaceCalls::nameTemporary(int fd, char* pattern) {
  const std::string from = "/proc/self/fd/" + std::to_string(fd);
  const std::size_t length = std::strlen(pattern);
  if (length < kUniqueLength) {
    errno = EINVAL;
    return -1;
  }
  char* unique = pattern + length - kUniqueLength;
  // linkat never overwrites nor follows an existing name, so a guessable name is no risk.
  thread_local std::minstd_rand random(static_cast<unsigned>(::getpid()) ^
                                 static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t i = 0; i < kUniqueLength; ++i) unique[i] = kNameLetters[random() % (sizeof kNameLetters - 1)];
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, pattern, AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != EEXIST) return -1;
  }
  return -1;
}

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

int ReplaceCalls::createBackup(char* pattern) { return ::mkostemp(pattern, O_CLOEXEC); }
int ReplaceCalls::truncate(int fd) { return ::ftruncate(fd, 0); }
int ReplaceCalls::removeBackup(const char* path) { return ::unlink(path); }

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

// The message for a new file (the temporary one or the backup) that cannot be made.
Status cannotCreateBeside(const std::string& path, const std::string& folder, int error) {
  // The file itself may be writable: what is refused is a new file beside it.
  if (error == EACCES || error == EPERM || error == EROFS)
    return Status::failure(path + ": cannot write: the folder " + folderName(folder) +
                           " does not allow new files: " + std::strerror(error));
  return Status::failure(fileFailure(path, "cannot write", error));
}

bool isUniquePart(std::string_view part) {
  return part.size() == kUniqueLength &&
         std::all_of(part.begin(), part.end(), [](char c) { return c != 0 && std::strchr(kNameLetters, c) != nullptr; });
}

// Removes the temporary files of `name` that saves killed part-way left in the folder.
// One that a save still writes is locked by it (the lock goes with the process), so only
// those nobody holds are taken; anything else, of another pattern or another file, stays.
void removeStaleTemporaries(const std::string& folder, const std::string& name) {
  const std::string prefix = temporaryNamePrefix(name);
  DIR* dir = ::opendir(folderForCalls(folder).c_str());
  if (!dir) return;
  const int dirFd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entryName = entry->d_name;
    if (!entryName.starts_with(prefix) || !isUniquePart(entryName.substr(prefix.size()))) continue;
    // Opening a device could do something to it.
    struct stat seen {};
    if (::fstatat(dirFd, entry->d_name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode)) continue;
    int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) fd = ::openat(dirFd, entry->d_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat opened {}, named {};
    // Still the same file under that name once it is locked, and not a live save's.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino)
      (void)::unlinkat(dirFd, entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

enum class Given { yes, notAllowed, failed };

// Gives the new file the old one's owner, group and mode. Only a privileged user may
// give a file away, and a user may give a file only a group it is a member of.
Given keepOwnerAndMode(int fd, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return Given::failed;
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
    return errno == EPERM || errno == EINVAL ? Given::notAllowed : Given::failed;
  // After the change of owner, which clears the set-user and set-group bits.
  return ::fchmod(fd, old.st_mode & 07777) == 0 ? Given::yes : Given::failed;
}

// Writing clears the set-user and set-group bits of a file for a user without the
// privilege to keep them: the owner puts them back. 0, or the reason.
int keepModeAfterWrites(int fd, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return errno;
  if ((now.st_mode & 07777) == (old.st_mode & 07777)) return 0;
  return ::fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
}

// Copies the whole content of `from` to `to` at its offset; 0, or the reason.
int copyContent(int from, int to) {
  std::vector<char> buffer(1 << 18);
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(from, buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    if (Status s = writeAllBytes(to, std::string_view(buffer.data(), static_cast<std::size_t>(n))); !s)
      return errno ? errno : EIO;
    at += n;
  }
}

// Writes the file itself, for one that a replacement would turn into another file: the
// other names of a hard-linked file would keep the old content, and a file the user
// cannot give its owner or group would become the user's. The old content is on the disk
// in a backup beside it before the file is touched.
Status writeInPlace(const std::string& path, const std::string& target, const std::string& folder,
                    const std::string& name, const struct stat& old,
                    const std::function<Status(int fd)>& writeContent, ReplaceCalls& calls) {
  const int fd = ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Status::failure(fileFailure(path, "cannot write", errno));
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || opened.st_dev != old.st_dev || opened.st_ino != old.st_ino) {
    ::close(fd);
    return Status::failure(path + ": cannot write: the file was replaced while it was being saved");
  }

  std::string backup = folder + backupNamePrefix(name) + "XXXXXX";
  const int copy = calls.createBackup(backup.data());
  if (copy < 0) {
    const int error = errno;
    ::close(fd);
    return cannotCreateBeside(path, folder, error);
  }
  // Until the file is written, a failure leaves it untouched and the backup goes.
  auto giveUp = [&](int error) {
    calls.close(copy);
    calls.removeBackup(backup.c_str());
    ::close(fd);
    return Status::failure(fileFailure(path, "cannot write", error));
  };
  if (const int error = copyContent(fd, copy)) return giveUp(error);
  if (calls.flush(copy) != 0) return giveUp(errno);
  // The backup's name as durable as its content: a power cut in what follows must find it.
  (void)calls.flushFolder(folderForCalls(folder).c_str());

  // Only the owner may put the bits back; the content matters more than they do.
  auto keepMode = [&] { (void)keepModeAfterWrites(fd, old); };
  // After a failure that touched the file: the old content goes back from the backup, and
  // if even that fails the backup stays and the message says where it is.
  auto putBack = [&](const std::string& reason) {
    const bool restored = ::lseek(fd, 0, SEEK_SET) == 0 && calls.truncate(fd) == 0 && copyContent(copy, fd) == 0 &&
                          calls.flush(fd) == 0;
    if (restored) keepMode();
    const bool closed = calls.close(fd) == 0;
    calls.close(copy);
    if (restored && closed) {
      calls.removeBackup(backup.c_str());
      return Status::failure(path + ": cannot write: " + reason);
    }
    return Status::failure(path + ": cannot write: " + reason + "; its old content is kept in " + backup);
  };

  if (::lseek(fd, 0, SEEK_SET) != 0 || calls.truncate(fd) != 0) return putBack(std::strerror(errno));
  if (Status s = writeContent(fd); !s) return putBack(s.message());
  if (calls.flush(fd) != 0) return putBack(std::strerror(errno));
  keepMode();
  if (calls.close(fd) != 0) {
    const int error = errno;
    calls.close(copy);
    return Status::failure(fileFailure(path, "cannot write", error) + "; its old content is kept in " + backup);
  }
  calls.close(copy);
  // The new content is on the disk; a backup that stays despite this is only a spare copy.
  (void)calls.removeBackup(backup.c_str());
  return Status::success();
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
  removeStaleTemporaries(folder, name);
  if (exists && old.st_nlink > 1) return writeInPlace(path, target, folder, name, old, writeContent, calls);

  std::string temp = folder + temporaryNamePrefix(name) + "XXXXXX";
  const int fd = calls.createTemporary(temp.data());
  if (fd < 0) return cannotCreateBeside(path, folder, errno);
  struct stat made {};
  // An unnamed file has no link; a named one has the one it was made with.
  bool named = ::fstat(fd, &made) != 0 || made.st_nlink > 0;
  // Held until the file is closed, so that another save's clean-up leaves it be.
  (void)::flock(fd, LOCK_EX | LOCK_NB);

  auto fail = [&](int error, bool open) {
    if (open) calls.close(fd);
    if (named) ::unlink(temp.c_str());
    return Status::failure(fileFailure(path, "cannot write", error));
  };

  // The temporary file is private; give it the old file's owner and permissions, or
  // those of any newly created file.
  if (exists) {
    const Given given = keepOwnerAndMode(fd, old);
    if (given == Given::failed) return fail(errno, true);
    if (given == Given::notAllowed) {
      calls.close(fd);
      if (named) ::unlink(temp.c_str());
      return writeInPlace(path, target, folder, name, old, writeContent, calls);
    }
  } else if (::fchmod(fd, newFileMode()) != 0) {
    return fail(errno, true);
  }

  if (Status s = writeContent(fd); !s) {
    calls.close(fd);
    if (named) ::unlink(temp.c_str());
    return Status::failure(path + ": cannot write: " + s.message());
  }
  if (exists) {
    if (const int error = keepModeAfterWrites(fd, old)) return fail(error, true);
  }
  // The content on the disk before it takes the target's name: renamed first, a power cut
  // could leave the name on a file that is still empty.
  if (calls.flush(fd) != 0) return fail(errno, true);
  if (!named) {
    if (calls.nameTemporary(fd, temp.data()) != 0) return fail(errno, true);
    named = true;
  }
  if (calls.close(fd) != 0) return fail(errno, false);
  if (calls.rename(temp.c_str(), target.c_str()) != 0) return fail(errno, false);

  // Make the rename itself durable; the content is safe either way, so failure is no error.
  (void)calls.flushFolder(folder.empty() ? "." : folder.c_str());
  return Status::success();
}

}  // namespace cartovane
