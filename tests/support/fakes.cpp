/*
 * Records what the code under test asks of its surface and dialogs, and answers from what a test
 * has scripted. Drawing calls go into one ordered log, each with a copy of the drawing state at
 * that moment. Dialog requests are logged first, then answered from the front of a queue, with a
 * cancelling answer once it is empty. Tests therefore fill the queues before running a command and
 * read the logs after it.
 */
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

// Copying the state keeps logged calls unaffected by later pen, fill or font changes.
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

// The colour is stored before base() runs, so the logged call carries the new background, not the
// old.
void RecordingSurface::setBackgroundColour(Rgb c) {
  background_ = c;
  calls.push_back(base(SurfaceCall::SetBackground));
}

void RecordingSurface::clear() { calls.push_back(base(SurfaceCall::Clear)); }

// Only the picture's address is kept, so the picture must outlive any use of it through the log.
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

// The colour replaces the fill in this entry only; fill_ keeps its value for later calls.
void RecordingSurface::fillRect(float left, float top, float w, float h, Rgb colour) {
  SurfaceCall c = base(SurfaceCall::FillRect);
  c.x1 = left, c.y1 = top, c.x2 = w, c.y2 = h;
  c.fill = colour;
  calls.push_back(c);
}

void RecordingSurface::text(float x, float y, std::string_view s) {
  SurfaceCall c = base(SurfaceCall::Text);
  c.x1 = x, c.y1 = y;
  c.text = std::string(s);
  calls.push_back(c);
}

void RecordingSurface::show() { calls.push_back(base(SurfaceCall::Show)); }

// Nothing reaches the disk. After three logged calls callsBefore is 3, so entries 0 to 2 came
// before the write; reset() starts that count again.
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

// inputWithChoices ends here too, so plain inputs and choices share one queue in the order they
// are asked.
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

// The path must match a key exactly. An entry of {7, 5} yields a picture 7 wide and 5 high, and
// error is left untouched on success.
std::unique_ptr<Picture> FakeDialogs::loadPicture(const std::string& path, std::string& error) {
  auto it = pictures.find(path);
  if (it == pictures.end()) {
    error = "not a picture";
    return nullptr;
  }
  return std::make_unique<FakePicture>(it->second.first, it->second.second, path);
}

// A stored empty value is returned as it is; the fallback is for absent keys only.
std::string MemorySettings::get(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
  auto it = values.find({section, key});
  return it == values.end() ? fallback : it->second;
}

}  // namespace cartovane::testing
