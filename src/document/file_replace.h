#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "document/status.h"

namespace cartovane {

// "PATH: ACTION: the system's reason".
std::string fileFailure(const std::string& path, const char* action, int error);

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
// The name pattern (before the XXXXXX that makes each unique) of the temporary files a
// save of the file called `name` makes in its folder, and of the backups of its old
// content.
std::string temporaryNamePrefix(const std::string& name);
std::string backupNamePrefix(const std::string& name);
// Writes all of `bytes`, going on after interrupted calls; the reason when it cannot.
Status writeAllBytes(int fd, std::string_view bytes);

}  // namespace cartovane
