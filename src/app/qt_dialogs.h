#pragma once

#include <QPointer>
#include <QStringList>
#include <string>

#include "editor/services.h"

class QDialog;
class QWidget;

namespace cartovane {

// "desc|pattern|desc|pattern" as Qt name filters, in order: "desc (patterns)". A pattern
// "*.*" becomes "*" (on Linux "*.*" would hide files without a dot), and each pattern is
// offered in upper case as well, since file names here are case-sensitive.
QStringList qtNameFilters(const std::string& filterList);

// A message for a message box: CR LF as a line break, other control bytes escaped as in
// the terminal (\r, \0), and bytes above 127 as UTF-8 where they are valid UTF-8 (file
// names) and as Latin-1 where they are not (label text read from a map file).
QString messageText(const std::string& text);

// The dialog services on Qt's standard dialogs, modal to `parent`. Paths are UTF-8; the
// answers of input boxes are Latin-1 bytes, like the label text they are compared with.
class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr);

  std::optional<std::string> openFile(const FileRequest& request) override;
  std::optional<std::string> saveFile(const FileRequest& request) override;
  std::optional<SaveChoice> saveFileChoice(const FileRequest& request) override;
  void message(const std::string& text) override;
  std::string input(const std::string& prompt, const std::string& title,
                    const std::string& proposed) override;
  // An editable list: the user picks a choice or types over it.
  std::string inputWithChoices(const std::string& prompt, const std::string& title,
                               const std::vector<std::string>& choices, std::size_t current) override;
  void setClipboardText(const std::string& text) override;
  // Latin-1, as setClipboardText puts it there; a character outside it becomes "?".
  std::string clipboardText() override;
  bool startProgram(const std::string& program, const std::vector<std::string>& args) override;
  std::unique_ptr<Picture> loadPicture(const std::string& path, std::string& error) override;
  std::optional<std::vector<UnderlayRow>> editUnderlays(const std::vector<UnderlayRow>& rows) override;
  SaveAnswer askSaveDiscardCancel(const std::string& question) override;
  // One guide window, opened on first use and raised again after; it closes with `parent`.
  bool showGuide(const std::string& path, std::string& error) override;
  void processEvents() override;

 private:
  // Runs a box modal to the window, centred over it.
  int execOverParent(QDialog& box);

  QPointer<QWidget> parent_;
  QPointer<QWidget> guide_;
};

}  // namespace cartovane
