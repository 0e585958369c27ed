#include "interaction/label_tool.h"

#include <string_view>

#include "document/history.h"
#include "document/map_document.h"
#include "document/record_text.h"
#include "interaction/map_feedback.h"

namespace cartovane {

namespace {

constexpr std::string_view kDefaultCaption = "(New Label)";
constexpr int kNewLabelSize = 1;

// ASCII only: the text is Latin-1 bytes, and only ASCII letters can match the default.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool isDefaultCaption(std::string_view text) {
  if (text.size() != kDefaultCaption.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (asciiLower(text[i]) != asciiLower(kDefaultCaption[i])) return false;
  return true;
}

}  // namespace

void LabelTool::press(ToolContext& ctx, SurfacePoint at) {
  MapFeedback& f = ctx.feedback;
  f.labelBoxLeft = at.x;
  f.labelBoxTop = at.y;
  f.labelBoxText = std::string(kDefaultCaption);
  f.labelBoxVisible = true;
  // The shell selects the whole text and focuses the box when this changes, so the first
  // typed character replaces the default.
  ++f.labelBoxOpenings;
}

void closeLabelBox(MapFeedback& feedback) {
  feedback.labelBoxVisible = false;
  // The box had the focus; give it back to the map so its keys work again at once.
  feedback.focusMap();
}

void placeLabelFromBox(ToolContext& ctx, const std::string& boxText) {
  // The anchor is the map point under the box now, whatever the view did while it was open.
  const MapVertex a = ctx.view.screenToWorld(ctx.feedback.labelBoxLeft, ctx.feedback.labelBoxTop);
  closeLabelBox(ctx.feedback);
  if (boxText.empty() || isDefaultCaption(boxText)) return;
  // The text is the last field, so whatever follows a comma in it is dropped.
  const std::string text =
      labelFieldText(a, ctx.view.currentZ, ctx.activeColour, kNewLabelSize, spacesToUnderscores(boxText));
  StepScope step(ctx.history, "Place label");
  (void)ctx.doc.addLabelFromText(text, 0);
}

}  // namespace cartovane
