#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "document/status.h"

// The file layer's calls into the system: file_replace_posix.cpp makes them on Linux and
// the other POSIX systems, file_replace_windows.cpp on Windows, and nothing else in the
// core makes any. File names are UTF-8 on every system.
namespace cartovane {

// What ends a folder's name in a path: "/", and on Windows "\" and the ":" after a drive
// letter too ("C:zone.txt" is zone.txt in the drive's working folder).
#ifdef _WIN32
inline constexpr std::string_view kFolderSeparators = "/\\:";
#else
inline constexpr std::string_view kFolderSeparators = "/";
#endif

// A regular file open for reading, closed with the object.
class FileForReading {
 public:
  FileForReading() = default;
  FileForReading(const FileForReading&) = delete;
  FileForReading& operator=(const FileForReading&) = delete;
  ~FileForReading();

  // A directory, a pipe or a device is refused, since reading it could block or never
  // end. The message names the path and the reason.
  Status open(const std::string& path);
  // The size the file had when it was opened.
  std::uint64_t size() const { return size_; }
  // Reads at most `length` bytes to `into`: how many were read, 0 at the end of the file,
  // or -1 with the message (naming the path and the reason) in `failure`.
  std::int64_t read(char* into, std::size_t length, Status& failure);

 private:
  std::string path_;
  std::intptr_t handle_ = -1;  // the descriptor, or the Windows handle
  std::uint64_t size_ = 0;
};

// The names of the regular files in a folder ("" is the working folder). A folder that
// cannot be listed has none.
std::vector<std::string> regularFileNames(const std::string& folder);

// "PATH: ACTION: the C library's reason for `error`", an errno value.
inline std::string fileFailure(const std::string& path, const char* action, int error) {
  return path + ": " + action + ": " + std::strerror(error);
}

#ifndef _WIN32
// The system calls that decide whether a replacement is safe from a power cut: the
// temporary file must be on the disk and closed before it takes the target's name, and a
// file written in place must have its old content flushed to a backup first. Each
// returns what the system call returns and leaves its reason in errno. The real ones are
// the default; a test puts its own in between to watch their order or make one fail.
class ReplaceCalls {
 public:
  virtual ~ReplaceCalls() = default;
  // Creates and opens the file the new content is written to. Where the pattern's folder
  // has unnamed files (O_TMPFILE), one of those: it has no link until nameTemporary, so a
  // save killed before then leaves nothing behind. Elsewhere, mkstemp: the file named by
  // the pattern, whose XXXXXX it fills in.
  virtual int createTemporary(char* pattern);
  // Gives an unnamed temporary file the name of the pattern, whose XXXXXX it fills in.
  virtual int nameTemporary(int fd, char* pattern);
  virtual int flush(int fd);
  virtual int close(int fd);
  virtual int rename(const char* from, const char* to);
  // Makes a rename in the folder durable; its failure costs nothing but that.
  virtual int flushFolder(const char* folder);
  // For a file written in place: mkstemp for the copy of its old content, the file's
  // truncation to nothing, and the copy's removal.
  virtual int createBackup(char* pattern);
  virtual int truncate(int fd);
  virtual int removeBackup(const char* path);

  static ReplaceCalls& system();
};

// Has `writeContent` write the new content of the file at `path` (given a descriptor
// whose offset is 0), so that after any failure or crash the old content is there, whole.
// The target is `path`, or the file a symbolic link at `path` leads to, which is created
// when it does not exist yet; the link stays.
//
// Mostly the content goes to a temporary file beside the target, flushed to the disk and
// renamed over it; a failure leaves no temporary file, and the stale ones of this target
// that killed saves left are removed. Where a new file could not be what the old one is
// (it has other hard links, or an owner or group the user cannot give a file), the old
// content is first copied to a flushed backup beside it, the file is written in place,
// and the backup is removed once the new content is flushed; a failed write puts the old
// content back, or else names the backup that holds it. Either way the file keeps its
// owner, group and mode (set-user, set-group and sticky bits included) where the user may
// give them. A file the user may not write is not replaced. The message names the path
// and the reason.
Status replaceFile(const std::string& path, const std::function<Status(int fd)>& writeContent,
                   ReplaceCalls& calls = ReplaceCalls::system());
#else
// The same on Windows, where the descriptor is the C library's for the file's handle: the
// content goes to a temporary file beside the target, flushed to the disk
// (FlushFileBuffers) and put in the target's place by ReplaceFileW, which keeps the
// target's attributes and security, or by MoveFileExW with write-through where there is
// no target yet. A failure leaves no temporary file, and the stale ones of this target
// that killed saves left (which nobody holds open) are removed. A read-only file, and a
// file another program holds open without letting it be replaced, are not replaced, and
// the message says which. Unlike Linux, the name given gets the new file whatever it was:
// a symbolic link is not followed, and other hard links of the file keep the old content.
Status replaceFile(const std::string& path, const std::function<Status(int fd)>& writeContent);
#endif

// The name pattern (before the XXXXXX that makes each unique) of the temporary files a
// save of the file called `name` makes in its folder, and of the backups of its old
// content. Long enough to tell files apart, short enough that the patterns stay within a
// name's 255 bytes: files whose names share their first 200 bytes share the patterns too.
// Appended piece by piece: GCC 12 warns of overlapping copies in "." + std::string(...)
// in optimized builds (a false -Wrestrict).
inline std::string temporaryNamePrefix(const std::string& name) {
  std::string prefix = ".";
  prefix.append(name, 0, 200);
  prefix += ".cartovane-";
  return prefix;
}
inline std::string backupNamePrefix(const std::string& name) { return name.substr(0, 200) + ".cartovane-backup-"; }

// Writes all of `bytes`, going on after interrupted calls; the reason when it cannot.
Status writeAllBytes(int fd, std::string_view bytes);
// Has the system start writing `length` bytes from `offset` to the disk, so that the
// flush at the end of a save finds less to wait for; nothing where there is no such call.
void startWritingOut(int fd, std::uint64_t offset, std::size_t length);

}  // namespace cartovane
