#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Files and programs for tests of every layer: the document layer's tests link this and
// the document library alone.
namespace cartovane::testing {

// The real zone maps are not in the repository, so a clone may lack them. They are read
// from $CARTOVANE_MAPS when it is set, else from the folder beside the repository.
std::string sharedMapsFolder();
// Paths of one real zone map and of one file in the test data folder.
std::string sharedMap(const std::string& name);
std::string testData(const std::string& name);
// Why a test that reads the named real maps cannot run here, naming the folder; nullopt
// when they are all there. With no names only the folder itself must be there.
std::optional<std::string> sharedMapsMissing(std::initializer_list<std::string_view> names = {});

// Skips the test when the named real maps are not there, e.g.
//   SKIP_WITHOUT_SHARED_MAPS("butcher.txt", "butcher_1.txt");
// GTEST_SKIP returns only from the function it is written in, so this belongs in the test
// body or in a fixture's SetUp, never in a helper they call.
#define SKIP_WITHOUT_SHARED_MAPS(...)                                                    \
  do {                                                                                   \
    if (const auto missingMaps = ::cartovane::testing::sharedMapsMissing({__VA_ARGS__})) \
      GTEST_SKIP() << *missingMaps;                                                      \
  } while (false)

// A fresh, empty folder for one test, removed with its content when the test program ends.
std::string makeTempDir();
std::string readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::string& bytes);

#ifndef _WIN32  // the Windows build runs the document layer's tests alone, which start no program
// Runs `program` (looked up in PATH when it has no "/") with `args` and waits for it; its
// standard output and error are caught whole. exitCode is -1 when it could not be started
// or did not exit normally. `environment` ("NAME=value" entries) replaces this process's
// environment when given, e.g. to run without a display.
struct ProgramRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      std::optional<std::vector<std::string>> environment = std::nullopt);
#endif

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace cartovane::testing
