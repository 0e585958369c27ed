// The test files' support (support/files.h) on Windows, where the Windows build runs the
// document layer's tests; tests/support/files.cpp is its POSIX half. Names are UTF-8, as
// in the core. No test built for Windows starts a program, so runProgram is not here.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "support/files.h"

namespace cartovane::testing {

namespace {

std::filesystem::path pathOf(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string textOf(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Removes the folders the test program made when it ends.
class TempDirs {
 public:
  ~TempDirs() {
    std::error_code ignored;
    for (const std::string& d : dirs_) std::filesystem::remove_all(pathOf(d), ignored);
  }
  void add(std::string dir) { dirs_.push_back(std::move(dir)); }

 private:
  std::vector<std::string> dirs_;
};

TempDirs& tempDirs() {
  static TempDirs dirs;
  return dirs;
}

}  // namespace

std::string sharedMapsFolder() {
  const char* chosen = std::getenv("CARTOVANE_MAPS");
  return chosen && *chosen ? chosen : CARTOVANE_SHARED_MAPS;
}

std::string sharedMap(const std::string& name) { return sharedMapsFolder() + "/" + name; }

std::optional<std::string> sharedMapsMissing(std::initializer_list<std::string_view> names) {
  const std::string folder = sharedMapsFolder();
  std::error_code ignored;
  if (!std::filesystem::is_directory(pathOf(folder), ignored))
    return "the real zone maps are missing: " + folder + " is not a folder (CARTOVANE_MAPS chooses another)";
  for (std::string_view name : names) {
    if (!std::filesystem::is_regular_file(pathOf(folder) / pathOf(name), ignored))
      return "the real zone map " + std::string(name) + " is not in " + folder +
             " (CARTOVANE_MAPS chooses another folder)";
  }
  return std::nullopt;
}

std::string testData(const std::string& name) { return std::string(CARTOVANE_TEST_DATA) + "/" + name; }

std::string makeTempDir() {
  // There is no mkdtemp: a name no folder has yet is one that CreateDirectoryW makes.
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string name = "cartovane-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                             std::to_string(::GetTickCount64()) + "-" + std::to_string(attempt);
    const std::filesystem::path dir = temp / name;
    if (::CreateDirectoryW(dir.c_str(), nullptr)) {
      tempDirs().add(textOf(dir));
      return textOf(dir);
    }
  }
  throw std::runtime_error("no new folder could be made in " + textOf(temp));
}

std::string readFileBytes(const std::string& path) {
  std::ifstream in(pathOf(path), std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(pathOf(path), std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace cartovane::testing
