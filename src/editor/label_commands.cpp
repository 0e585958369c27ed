/*
 * Keeps the size for new labels in the pointer state and in the settings, so that it outlasts a
 * run.
 */
#include "editor/label_commands.h"

#include <string>

#include "editor/editor.h"

namespace cartovane {

namespace {

constexpr const char* kSettingsSection = "settings";
constexpr const char* kLabelSizeKey = "labelSize";

}  // namespace

void setLabelSize(Editor& ed, int size) {
  if (size < 1 || size > 3) return;
  ed.pointer.labelSize = size;
  ed.settings->set(kSettingsSection, kLabelSizeKey, std::to_string(size));
}

void restoreLabelSize(Editor& ed) {
  const std::string stored = ed.settings->get(kSettingsSection, kLabelSizeKey, "1");
  // Compared as text, so "02" or "big" gives 1 without any parsing.
  ed.pointer.labelSize = stored == "2" ? 2 : stored == "3" ? 3 : 1;
}

}  // namespace cartovane
