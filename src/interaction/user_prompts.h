#pragma once

#include <string>

namespace cartovane {

// What the tools, the navigation and the palette ask of the user's desktop. The editor's
// dialog services provide it; tests script it.
class UserPrompts {
 public:
  virtual ~UserPrompts() = default;
  // A modal one-line question; the typed text, or "" on Cancel.
  virtual std::string input(const std::string& prompt, const std::string& title,
                            const std::string& proposed) = 0;
  virtual void setClipboardText(const std::string& text) = 0;
  // Lets the toolkit handle pending events once (the fit and the wheel ask for it).
  virtual void processEvents() = 0;
};

}  // namespace cartovane
