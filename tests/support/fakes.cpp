#include "support/fakes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>


namespace cartovane::testing {

SurfaceCall RecordingSurface::base(SurfaceCall::Kind k) const {
  SurfaceCall c;
  c.kind = k;
  c.pen = pen_;
  c.fill = fill_;
  c.background = background_;
  c.penWidth = penWidth_;
  c.fontPoints = font_;
  c.bold = bold_;
  return c;
}

std::vector<SurfaceCall> RecordingSurface::ofKind(SurfaceCall::Kind kind) const {
  std::vector<SurfaceCall> out;
  for (const auto& c : calls)
    if (c.kind == kind) out.push_back(c);
  return out;
}

void RecordingSurface::setBackgroundColour(Rgb c) {
  background_ = c;
  calls.push_back(base(SurfaceCall::SetBackground));
}

void RecordingSurface::clear() { calls.push_back(base(SurfaceCall::Clear)); }

void RecordingSurface::paintPicture(const cartovane::Picture& p, float left, float top, float w,
                                    float h, PaintMode mode) {
  SurfaceCall c = base(SurfaceCall::Picture);
  c.x1 = left, c.y1 = top, c.x2 = w, c.y2 = h;
  c.picture = &p;
  c.mode = mode;
  calls.push_back(c);
}

void RecordingSurface::line(float x1, float y1, float x2, float y2) {
  SurfaceCall c = base(SurfaceCall::Line);
  c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2;
  calls.push_back(c);
}

void RecordingSurface::circle(float cx, float cy, float r, Rgb outline) {
  SurfaceCall c = base(SurfaceCall::Circle);
  c.x1 = cx, c.y1 = cy, c.x2 = r;
  c.outline = outline;
  calls.push_back(c);
}

void RecordingSurface::text(float x, float y, std::string_view s) {
  SurfaceCall c = base(SurfaceCall::Text);
  c.x1 = x, c.y1 = y;
  c.text = std::string(s);
  calls.push_back(c);
}

void RecordingSurface::show() { calls.push_back(base(SurfaceCall::Show)); }

Status RecordingSurface::writePicture(const std::string& path, PictureFormat format) const {
  pictureWrites.push_back({path, format, calls.size()});
  return writeAnswer;
}

std::optional<std::string> FakeDialogs::openFile(const FileRequest& request) {
  openRequests.push_back(request);
  if (openAnswers.empty()) return std::nullopt;
  auto a = openAnswers.front();
  openAnswers.pop_front();
  return a;
}

std::optional<std::string> FakeDialogs::saveFile(const FileRequest& request) {
  saveRequests.push_back(request);
  if (saveAnswers.empty()) return std::nullopt;
  auto a = saveAnswers.front();
  saveAnswers.pop_front();
  return a;
}

std::string FakeDialogs::input(const std::string& prompt, const std::string& title,
                               const std::string& proposed) {
  prompts.push_back({prompt, title, proposed});
  if (inputAnswers.empty()) return "";
  std::string a = inputAnswers.front();
  inputAnswers.pop_front();
  return a;
}

SaveAnswer FakeDialogs::askSaveDiscardCancel(const std::string& question) {
  saveQuestions.push_back(question);
  if (saveQuestionAnswers.empty()) return SaveAnswer::cancel;
  const SaveAnswer a = saveQuestionAnswers.front();
  saveQuestionAnswers.pop_front();
  return a;
}

std::unique_ptr<Picture> FakeDialogs::loadPicture(const std::string& path, std::string& error) {
  auto it = pictures.find(path);
  if (it == pictures.end()) {
    error = "not a picture";
    return nullptr;
  }
  return std::make_unique<FakePicture>(it->second.first, it->second.second, path);
}

std::string MemorySettings::get(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
  auto it = values.find({section, key});
  return it == values.end() ? fallback : it->second;
}

std::string sharedMapsFolder() {
  const char* chosen = std::getenv("CARTOVANE_MAPS");
  return chosen && *chosen ? chosen : CARTOVANE_SHARED_MAPS;
}

std::string sharedMap(const std::string& name) { return sharedMapsFolder() + "/" + name; }

std::optional<std::string> sharedMapsMissing(std::initializer_list<std::string_view> names) {
  const std::string folder = sharedMapsFolder();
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
  pid_t owner_ = getpid();
  std::vector<std::string> dirs_;
};
TempDirs& tempDirs() {
  static TempDirs dirs;
  return dirs;
}
}  // namespace

std::string makeTempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "cartovane-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  tempDirs().add(tmpl);
  return tmpl;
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

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      std::optional<std::vector<std::string>> environment) {
  const std::string dir = makeTempDir();
  const std::string outPath = dir + "/out", errPath = dir + "/err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  std::vector<char*> envp;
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
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.out = readFileBytes(outPath);
  run.err = readFileBytes(errPath);
  std::filesystem::remove_all(dir);
  return run;
}

}  // namespace cartovane::testing
