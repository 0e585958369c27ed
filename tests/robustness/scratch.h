#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fakes.h"

namespace cartovane::robustness {

// A fresh folder that is removed with everything in it when the test ends; these tests
// write files of many megabytes that must not pile up in the temporary folder.
class ScratchFolder {
 public:
  ScratchFolder() : path_(testing::makeTempDir()) {}
  // A folder under `base` instead of the temporary folder.
  explicit ScratchFolder(const std::string& base);
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // The names in the folder, sorted.
  std::vector<std::string> names() const;

 private:
  std::string path_;
};

inline std::vector<std::string> ScratchFolder::names() const {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(path_)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// A folder in memory (/dev/shm) when the system has one, else "": a save there costs no
// disk flush, so many saves fit in a short test.
std::string memoryFolder();

// Resident memory of this process in bytes, from /proc; 0 where there is none.
std::size_t residentBytes();

// True in a build with AddressSanitizer (GCC's flag), where the largest inputs are scaled
// down: the sanitizer makes them several times slower and larger without finding more.
#ifdef __SANITIZE_ADDRESS__
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace cartovane::robustness
