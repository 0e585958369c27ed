/*
 * Supplies tests with file paths, temporary folders, whole-file reads and writes and, outside
 * Windows, a way to run a program and capture what it prints. Folders come from makeTempDir, which
 * registers them in one process-wide list whose destructor deletes them at normal exit. runProgram
 * builds on the same pieces: it sends the child's output into files in such a folder, waits, then
 * reads them back with readFileBytes.
 */
#include "support/files.h"

#include <unistd.h>
#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace cartovane::testing {

std::string sharedMapsFolder() {
  // A variable that is set but empty counts as unset; otherwise map paths would start at the root,
  // as in "/name".
  const char* chosen = std::getenv("CARTOVANE_MAPS");
  return chosen && *chosen ? chosen : CARTOVANE_SHARED_MAPS;
}

std::string sharedMap(const std::string& name) { return sharedMapsFolder() + "/" + name; }

std::optional<std::string> sharedMapsMissing(std::initializer_list<std::string_view> names) {
  const std::string folder = sharedMapsFolder();
  // With an error_code these checks return false instead of throwing, so a folder that cannot be
  // examined is reported as missing too.
  std::error_code ignored;
  if (!std::filesystem::is_directory(folder, ignored))
    return "the real zone maps are missing: " + folder + " is not a folder (CARTOVANE_MAPS chooses another)";
  for (std::string_view name : names) {
    if (!std::filesystem::is_regular_file(std::filesystem::path(folder) / name, ignored))
      return "the real zone map " + std::string(name) + " is not in " + folder +
             " (CARTOVANE_MAPS chooses another folder)";
  }
  return std::nullopt;
}

std::string testData(const std::string& name) { return std::string(CARTOVANE_TEST_DATA) + "/" + name; }

namespace {
// Removes the folders a test program made when it ends. Only the process that made them
// does so: a forked child that exits normally must not take its parent's files away.
class TempDirs {
 public:
  ~TempDirs() {
    if (getpid() != owner_) return;
    std::error_code ignored;
    for (const std::string& d : dirs_) std::filesystem::remove_all(d, ignored);
  }
  void add(std::string dir) { dirs_.push_back(std::move(dir)); }

 private:
  // Recorded when the object is built, so a forked child inherits the parent's number and fails
  // the comparison in the destructor.
  pid_t owner_ = getpid();
  std::vector<std::string> dirs_;
};
TempDirs& tempDirs() {
  static TempDirs dirs;
  return dirs;
}
}  // namespace

std::string makeTempDir() {
#ifdef _WIN32
  // Windows has no mkdtemp: create_directory makes only a folder that is not there yet.
  std::minstd_rand random(static_cast<unsigned>(getpid()) ^
                          static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string tmpl =
        (std::filesystem::temp_directory_path() / ("cartovane-test-" + std::to_string(random()))).string();
    std::error_code ec;
    // Also false for a name already taken, which sends the loop on to the next random number.
    if (std::filesystem::create_directory(tmpl, ec)) {
      tempDirs().add(tmpl);
      return tmpl;
    }
  }
  throw std::runtime_error("no temporary folder could be made");
#else
  std::string tmpl = (std::filesystem::temp_directory_path() / "cartovane-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so tmpl holds the real folder name afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  tempDirs().add(tmpl);
  return tmpl;
#endif
}

std::string readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

#ifndef _WIN32
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      std::optional<std::vector<std::string>> environment) {
  const std::string dir = makeTempDir();
  // Files rather than pipes: a child with much output cannot block on a full pipe while waitpid
  // waits for it.
  const std::string outPath = dir + "/out", errPath = dir + "/err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so words must not grow after this.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  std::vector<char*> envp;
  // A list that is given but empty still yields a lone null pointer: the child then gets no
  // variables instead of inheriting this process's.
  if (environment) {
    for (std::string& e : *environment) envp.push_back(e.data());
    envp.push_back(nullptr);
  }

  ProgramRun run;
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(),
                                   environment ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    run.err = program + ": cannot start";
    return run;
  }
  int status = 0;
  // A child ended by a signal leaves exitCode at -1, but what it wrote until then is still read.
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.out = readFileBytes(outPath);
  run.err = readFileBytes(errPath);
  std::filesystem::remove_all(dir);
  return run;
}
#endif

}  // namespace cartovane::testing
