#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "document/status.h"

namespace cartovane {

// "PATH: ACTION: the system's reason".
std::string fileFailure(const std::string& path, const char* action, int error);

// The system calls that decide whether a replacement is safe from a power cut: the
// temporary file must be on the disk and closed before it takes the target's name. Each
// returns what the system call returns and leaves its reason in errno. The real ones are
// the default; a test puts its own in between to watch their order or make one fail.
class ReplaceCalls {
 public:
  virtual ~ReplaceCalls() = default;
  // mkstemp: creates and opens the file named by the pattern, whose XXXXXX it fills in.
  virtual int createTemporary(char* pattern);
  virtual int flush(int fd);
  virtual int close(int fd);
  virtual int rename(const char* from, const char* to);
  // Makes a rename in the folder durable; its failure costs nothing but that.
  virtual int flushFolder(const char* folder);

  static ReplaceCalls& system();
};

// Has `writeContent` write to a temporary file beside the target (given its descriptor),
// flushes that to the disk and renames it over the target, so that after any failure or
// crash the target holds its old content or the new one, whole, and no temporary file is
// left behind by a failure. The target is `path`, or the file a symbolic link at `path`
// leads to, which is created when it does not exist yet; the link stays. A replaced file
// keeps its owner and group where the user may give them, and its mode. A file the user
// may not write is not replaced. The message names the path and the reason.
Status replaceFile(const std::string& path, const std::function<Status(int fd)>& writeContent,
                   ReplaceCalls& calls = ReplaceCalls::system());
// Writes all of `bytes`, going on after interrupted calls; the reason when it cannot.
Status writeAllBytes(int fd, std::string_view bytes);

}  // namespace cartovane
