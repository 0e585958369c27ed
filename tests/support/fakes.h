#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/editor.h"
#include "editor/mirror.h"
#include "editor/services.h"
#include "render/surface.h"
#include "support/files.h"

namespace cartovane::testing {

class FakePicture : public Picture {
 public:
  FakePicture(int w, int h, std::string name = {}) : w_(w), h_(h), name_(std::move(name)) {}
  int width() const override { return w_; }
  int height() const override { return h_; }
  const std::string& name() const { return name_; }

 private:
  int w_, h_;
  std::string name_;
};

// One drawing call as the surface received it, with the drawing state of that moment.
struct SurfaceCall {
  enum Kind { Clear, Picture, Line, Circle, Text, Show, SetBackground, FillRect } kind = Clear;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // line ends; circle centre and radius in x2;
                                         // picture and filled rectangle left, top, width,
                                         // height (a filled one's colour in fill)
  Rgb pen, fill, outline, background;
  int penWidth = 1;
  float fontPoints = 0;
  bool bold = false;
  std::string text;
  const cartovane::Picture* picture = nullptr;
  PaintMode mode = PaintMode::Copy;
};

// Records every call; lines() expands batched calls so tests see one entry per line.
class RecordingSurface : public Surface {
 public:
  RecordingSurface(float widthTwips = 15000, float heightTwips = 10500)
      : width_(widthTwips), height_(heightTwips) {}

  std::vector<SurfaceCall> calls;

  std::vector<SurfaceCall> ofKind(SurfaceCall::Kind kind) const;
  void reset() { calls.clear(); }
  void resize(float w, float h) { width_ = w, height_ = h; }

  Rgb backgroundColour() const override { return background_; }
  void setBackgroundColour(Rgb c) override;
  float width() const override { return width_; }
  float height() const override { return height_; }
  void clear() override;
  void paintPicture(const cartovane::Picture& p, float left, float top, float w, float h,
                    PaintMode mode) override;
  void setPenColour(Rgb c) override { pen_ = c; }
  void setPenWidth(int px) override { penWidth_ = px; }
  void setFillColour(Rgb c) override { fill_ = c; }
  void line(float x1, float y1, float x2, float y2) override;
  void circle(float cx, float cy, float r, Rgb outline) override;
  void fillRect(float left, float top, float w, float h, Rgb colour) override;
  void setFont(float points, bool bold) override { font_ = points, bold_ = bold; }
  void text(float x, float y, std::string_view s) override;
  void show() override;
  // Records the request (with the number of calls drawn before it) and answers with
  // writeAnswer.
  Status writePicture(const std::string& path, PictureFormat format) const override;
  struct PictureWrite {
    std::string path;
    PictureFormat format;
    std::size_t callsBefore;
  };
  mutable std::vector<PictureWrite> pictureWrites;
  Status writeAnswer;

  Rgb pen() const { return pen_; }
  int penWidth() const { return penWidth_; }

 private:
  SurfaceCall base(SurfaceCall::Kind k) const;
  float width_, height_;
  Rgb background_ = kWhite, pen_ = kBlack, fill_ = kBlack;
  int penWidth_ = 1;
  float font_ = 8.25f;
  bool bold_ = false;
};

// Scripted answers; every prompt and message is recorded in order.
class FakeDialogs : public Dialogs {
 public:
  std::deque<std::optional<std::string>> openAnswers;  // nullopt = cancel
  std::deque<std::optional<std::string>> saveAnswers;
  std::deque<std::string> inputAnswers;  // "" = cancel
  std::deque<SaveAnswer> saveQuestionAnswers;  // none left = Cancel
  std::vector<std::string> saveQuestions;
  std::vector<std::string> messages;
  struct Prompt {
    std::string prompt, title, proposed;
  };
  std::vector<Prompt> prompts;
  // Every file dialog asked for, in order: title, start folder and name, filter list.
  std::vector<FileRequest> openRequests, saveRequests;
  std::string clipboard;
  std::vector<std::pair<std::string, std::vector<std::string>>> started;
  int processEventsCalls = 0;
  std::vector<std::string> guidesShown;  // paths, in order
  std::string guideError;                // when set, showGuide fails with it
  // Pictures the fake loader knows, by path; any other path fails.
  std::map<std::string, std::pair<int, int>> pictures;

  std::optional<std::string> openFile(const FileRequest& request) override;
  std::optional<std::string> saveFile(const FileRequest& request) override;
  // Runs while a message is up, as the user would look at the window behind it.
  std::function<void(const std::string&)> duringMessage;
  void message(const std::string& text) override {
    messages.push_back(text);
    if (duringMessage) duringMessage(text);
  }
  std::string input(const std::string& prompt, const std::string& title,
                    const std::string& proposed) override;
  // Every list offered, in order; the answer is scripted as a plain input's is, and the
  // offer is recorded among the prompts as well, with its proposed choice.
  struct ChoiceOffer {
    std::vector<std::string> choices;
    std::size_t current = 0;
  };
  std::vector<ChoiceOffer> choiceOffers;
  std::string inputWithChoices(const std::string& prompt, const std::string& title,
                               const std::vector<std::string>& choices, std::size_t current) override {
    choiceOffers.push_back({choices, current});
    return input(prompt, title, current < choices.size() ? choices[current] : std::string());
  }
  // Every "Underlays" list offered, in order, and what the user does with each: an edit
  // of its rows, then OK; with none left, Cancel.
  std::vector<std::vector<UnderlayRow>> underlayLists;
  std::deque<std::function<void(std::vector<UnderlayRow>&)>> underlayEdits;
  std::optional<std::vector<UnderlayRow>> editUnderlays(const std::vector<UnderlayRow>& rows) override {
    underlayLists.push_back(rows);
    if (underlayEdits.empty()) return std::nullopt;
    std::vector<UnderlayRow> edited = rows;
    underlayEdits.front()(edited);
    underlayEdits.pop_front();
    return edited;
  }
  void setClipboardText(const std::string& text) override { clipboard = text; }
  // What was last put there, or what a test scripts as the clipboard's text.
  std::string clipboardText() override { return clipboard; }
  bool startProgram(const std::string& program, const std::vector<std::string>& args) override {
    started.emplace_back(program, args);
    return true;
  }
  std::unique_ptr<Picture> loadPicture(const std::string& path, std::string& error) override;
  SaveAnswer askSaveDiscardCancel(const std::string& question) override;
  bool showGuide(const std::string& path, std::string& error) override {
    guidesShown.push_back(path);
    error = guideError;
    return guideError.empty();
  }
  // Runs where the toolkit would let its events through (the window's tests let Qt's in).
  std::function<void()> duringEvents;
  void processEvents() override {
    ++processEventsCalls;
    if (duringEvents) duringEvents();
  }
};

class MemorySettings : public SettingsStore {
 public:
  std::map<std::pair<std::string, std::string>, std::string> values;
  std::string get(const std::string& section, const std::string& key,
                  const std::string& fallback) const override;
  void set(const std::string& section, const std::string& key, const std::string& value) override {
    values[{section, key}] = value;
  }
};

// The surface, the built-in pictures and the services the shell lends a viewport and the
// services, here the fakes.
void lendFakes(Viewport& viewport, Services& services, RecordingSurface& surface, FakeDialogs& dialogs,
               MemorySettings& settings);

// An editor wired to the fakes, in the state the window has after start-up.
struct EditorFixture {
  RecordingSurface surface;
  FakeDialogs dialogs;
  MemorySettings settings;
  Editor ed;

  explicit EditorFixture(bool runStartUp = true);
};

// The editor's parts on their own, wired to the fakes as an editor is and started as the
// window starts them, with no editor holding them: a test of a command that takes parts
// hands it these, so that the command can reach nothing else.
struct PartsFixture {
  RecordingSurface surface;
  FakeDialogs dialogs;
  MemorySettings settings;
  Zone zone;
  Viewport viewport;
  ToolBench bench;
  GameLink game;
  Services services;
  Controls controls;

  explicit PartsFixture(bool runStartUp = true);
  // The navigation the window's commands make of these parts.
  Navigation navigation() { return cartovane::navigation(zone, viewport, bench, controls, services.dialogs); }
};

}  // namespace cartovane::testing
