/*
 * Gives tests that write very large files a folder of their own, on disk or in memory, and
 * measures the memory the process holds.
 */
#include "scratch.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace cartovane::robustness {

// An empty base, which memoryFolder may return, means the ordinary temporary folder. A folder made
// under a given base is removed only by the destructor, as makeTempDir's list does not know it.
ScratchFolder::ScratchFolder(const std::string& base) {
  if (base.empty()) {
    path_ = testing::makeTempDir();
    return;
  }
  std::string tmpl = base + "/cartovane-test-XXXXXX";
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed under " + base);
  path_ = tmpl;
}

std::string memoryFolder() {
  return ::access("/dev/shm", W_OK | X_OK) == 0 ? std::string("/dev/shm") : std::string();
}

std::size_t residentBytes() {
  // statm: total program size, then resident pages.
  std::ifstream statm("/proc/self/statm");
  std::size_t total = 0, resident = 0;
  if (!(statm >> total >> resident)) return 0;
  // The count is in pages: 2560 pages of 4096 bytes are 10485760 bytes.
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace cartovane::robustness
