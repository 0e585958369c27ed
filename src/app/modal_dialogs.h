#pragma once

#include <functional>
#include <utility>

#include "editor/services.h"

namespace cartovane {

// The window's dialog services: another's, with a step run before every modal box opens.
// No frame runs while a box is up, so the window shows the editor as it is at that moment
// first (a question must not sit over marks the command has already taken down).
class ModalDialogs final : public Dialogs {
 public:
  ModalDialogs(Dialogs& inner, std::function<void()> beforeModal)
      : inner_(inner), beforeModal_(std::move(beforeModal)) {}

  std::optional<std::string> openFile(const FileRequest& request) override {
    aboutToAsk();
    return inner_.openFile(request);
  }
  std::optional<std::string> saveFile(const FileRequest& request) override {
    aboutToAsk();
    return inner_.saveFile(request);
  }
  std::optional<SaveChoice> saveFileChoice(const FileRequest& request) override {
    aboutToAsk();
    return inner_.saveFileChoice(request);
  }
  void message(const std::string& text) override {
    aboutToAsk();
    inner_.message(text);
  }
  std::string input(const std::string& prompt, const std::string& title,
                    const std::string& proposed) override {
    aboutToAsk();
    return inner_.input(prompt, title, proposed);
  }
  std::string inputWithChoices(const std::string& prompt, const std::string& title,
                               const std::vector<std::string>& choices, std::size_t current) override {
    aboutToAsk();
    return inner_.inputWithChoices(prompt, title, choices, current);
  }
  std::optional<std::vector<UnderlayRow>> editUnderlays(const std::vector<UnderlayRow>& rows) override {
    aboutToAsk();
    return inner_.editUnderlays(rows);
  }
  SaveAnswer askSaveDiscardCancel(const std::string& question) override {
    aboutToAsk();
    return inner_.askSaveDiscardCancel(question);
  }
  void setClipboardText(const std::string& text) override { inner_.setClipboardText(text); }
  std::string clipboardText() override { return inner_.clipboardText(); }
  bool startProgram(const std::string& program, const std::vector<std::string>& args) override {
    return inner_.startProgram(program, args);
  }
  std::unique_ptr<Picture> loadPicture(const std::string& path, std::string& error) override {
    return inner_.loadPicture(path, error);
  }
  // The guide is a window of its own, not a modal box: nothing to show first.
  bool showGuide(const std::string& path, std::string& error) override {
    return inner_.showGuide(path, error);
  }
  void processEvents() override { inner_.processEvents(); }

 private:
  void aboutToAsk() {
    if (beforeModal_) beforeModal_();
  }

  Dialogs& inner_;
  std::function<void()> beforeModal_;
};

}  // namespace cartovane
