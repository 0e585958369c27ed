/*
 * Words the status bar's short texts: how many lines and labels are selected, and what the last
 * command did.
 */
#include "editor/status_text.h"

#include <utility>

#include "document/map_document.h"
#include "editor/controls.h"
#include "interaction/tool_hints.h"

namespace cartovane {

namespace {

std::string counted(std::size_t n, const char* noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

}  // namespace

std::string selectionText(std::size_t lines, std::size_t labels) {
  // With 0 lines and 2 labels the comma is skipped, giving "2 labels selected"; without this
  // return an empty selection would read " selected".
  if (lines == 0 && labels == 0) return "";
  std::string text;
  if (lines) text = counted(lines, "line");
  if (lines && labels) text += ", ";
  if (labels) text += counted(labels, "label");
  return text + " selected";
}

std::string selectionText(const MapDocument& doc) {
  return selectionText(doc.selectedLineCount(), doc.selectedLabelCount());
}

void reportDone(Controls& controls, std::string text) { controls.status.lastCommand = std::move(text); }

}  // namespace cartovane
