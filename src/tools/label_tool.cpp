#include "tools/label_tool.h"

#include <string_view>

#include "document/number_text.h"
#include "editor/editor.h"
#include "tools/input_codes.h"

namespace cartovane {

namespace {

constexpr std::string_view kDefaultCaption = "(New Label)";

// ASCII only: the text is Latin-1 bytes, and only ASCII letters can match the default.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool isDefaultCaption(std::string_view text) {
  if (text.size() != kDefaultCaption.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (asciiLower(text[i]) != asciiLower(kDefaultCaption[i])) return false;
  return true;
}

void closeCaption(Editor& ed) {
  ed.controls.captionVisible = false;
  // The box had the focus; give it back to the map so its keys work again at once.
  ++ed.controls.mapFocusRequests;
}

}  // namespace

void beginLabel(Editor& ed, float x, float y) {
  Controls& c = ed.controls;
  c.captionLeft = x;
  c.captionTop = y;
  c.captionText = std::string(kDefaultCaption);
  c.captionVisible = true;
  // The shell selects the whole text and focuses the box when this changes, so the first
  // typed character replaces the default.
  ++c.captionResetCount;
}

void txtCaption_KeyPress(Editor& ed, int code, const std::string& boxText) {
  if (code == kKeyEscape) {
    closeCaption(ed);
    return;
  }
  if (code != kKeyEnter) return;  // ordinary editing, done by the box itself

  // The anchor is the map point under the box now, whatever the view did while it was open.
  const MapVertex a = ed.view.screenToWorld(ed.controls.captionLeft, ed.controls.captionTop);
  closeCaption(ed);
  if (boxText.empty() || isDefaultCaption(boxText)) return;

  std::string text;
  for (float v : {a.x, a.y, ed.view.getCurrentZ()}) {
    appendNumberText(text, v);
    text += ',';
  }
  const Rgb colour = ed.palette.activeColor;
  text += std::to_string(colour.red) + ',' + std::to_string(colour.green) + ',' +
          std::to_string(colour.blue);
  // Size 1; the text is the last field, so whatever follows a comma in it is dropped.
  text += ",1, ";
  text += spacesToUnderscores(boxText);
  StepScope step(ed.history, "Place label");
  (void)ed.doc.addLabelFromText(text, 0);
}

}  // namespace cartovane
