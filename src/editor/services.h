#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "interaction/user_prompts.h"
#include "render/surface.h"

namespace cartovane {

enum class SaveAnswer { save, discard, cancel };

// A file name chosen in a save dialog and the filter it was chosen under: the index of its
// description and pattern pair in the filter list, 0 for the first.
struct SaveChoice {
  std::string path;
  std::size_t filter = 0;
};

// What a file dialog shows when it opens: its title (the service's name for an empty one),
// the folder it starts in, the file name it proposes (save dialogs; "" for none) and the
// file types, description and pattern pairs joined by "|", the first one chosen.
struct FileRequest {
  std::string title;
  std::string startFolder;
  std::string startName;
  std::string filterList;
};

// One picture of the underlay as the "Underlays" list shows it, and as the user leaves it.
struct UnderlayRow {
  std::string name;         // the file's name
  std::string path;         // the whole path
  bool calibrated = false;  // only a calibrated picture lies on the map at its opacity
  int opacityPercent = 100;
  bool removed = false;
  friend bool operator==(const UnderlayRow&, const UnderlayRow&) = default;
};

// The platform services the core talks to the user through. The Qt shell implements them;
// tests use scripted fakes. Every box is modal and titled "Cartovane" unless a title is given.
class Dialogs : public UserPrompts {
 public:
  // The chosen file's path; nullopt when cancelled.
  virtual std::optional<std::string> openFile(const FileRequest& request) = 0;
  virtual std::optional<std::string> saveFile(const FileRequest& request) = 0;
  // The same dialog, telling which filter was left selected. A service that cannot tell
  // reports the first, the one every save dialog opens with.
  virtual std::optional<SaveChoice> saveFileChoice(const FileRequest& request) {
    std::optional<std::string> path = saveFile(request);
    if (!path) return std::nullopt;
    return SaveChoice{std::move(*path), 0};
  }
  virtual void message(const std::string& text) = 0;
  // A one-line question whose answer may also be picked from `choices`, the one at
  // `current` proposed; the typed or picked text, or "" on Cancel. A service without such
  // a list asks the plain question with that choice proposed.
  virtual std::string inputWithChoices(const std::string& prompt, const std::string& title,
                                       const std::vector<std::string>& choices, std::size_t current) {
    return input(prompt, title, current < choices.size() ? choices[current] : std::string());
  }
  // The text on the clipboard as 8-bit bytes, like the text setClipboardText puts there;
  // "" when it holds none or the service has no clipboard.
  virtual std::string clipboardText() { return {}; }
  // Starts a program with the given arguments (never through a shell) without waiting.
  virtual bool startProgram(const std::string& program, const std::vector<std::string>& args) = 0;
  // nullptr and a reason when the file is not a picture the loader knows.
  virtual std::unique_ptr<Picture> loadPicture(const std::string& path, std::string& error) = 0;
  // The "Underlays" list: each picture with its opacity, 0 to 100, and a way to remove it.
  // The rows as the user left them (in the same order, removed ones marked), or nullopt
  // on Cancel. A service without such a list changes nothing.
  virtual std::optional<std::vector<UnderlayRow>> editUnderlays(const std::vector<UnderlayRow>& /*rows*/) {
    return std::nullopt;
  }
  // A question with the buttons Save, Discard and Cancel. A service that cannot ask keeps
  // the editor as it is: Cancel loses nothing.
  virtual SaveAnswer askSaveDiscardCancel(const std::string& /*question*/) { return SaveAnswer::cancel; }
  // Shows the user's guide (a text file) in a window of the program, without waiting for
  // it to close. False, with the reason in `error`, when it cannot be shown.
  virtual bool showGuide(const std::string& /*path*/, std::string& error) {
    error = "this program has no window to show it in";
    return false;
  }
};

// Per-user string values by section and key, under the application name "Cartovane".
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::string get(const std::string& section, const std::string& key,
                          const std::string& fallback) const = 0;
  virtual void set(const std::string& section, const std::string& key,
                   const std::string& value) = 0;
};

}  // namespace cartovane
