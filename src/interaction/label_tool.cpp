#include "interaction/label_tool.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "document/history.h"
#include "document/map_document.h"
#include "document/record_text.h"
#include "interaction/map_feedback.h"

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

// A size the file's field cannot have (a hand-edited setting) falls back to the smallest.
int newLabelSize(const PointerState& pointer) {
  return pointer.labelSize >= 1 && pointer.labelSize <= 3 ? pointer.labelSize : 1;
}

// The text as a label row stores it: the row is made and read back, so a typed comma
// ends it and outer spaces go exactly as they do for a new label.
std::optional<std::string> storedText(const MapLabel& label, const std::string& typed) {
  MapLabel read = label;
  const std::string row =
      labelFieldText(label.position, label.position.z, label.colour(), label.size, spacesToUnderscores(typed));
  if (!readLabelFields(row, read).ok()) return std::nullopt;
  return read.text;
}

// The label the open box edits: at its index while it is still there as it was, otherwise
// wherever an undo or a deletion moved it.
std::optional<std::size_t> editedLabel(const MapDocument& doc, const MapFeedback::LabelEdit& edit) {
  const auto same = [&](const MapLabel& l) {
    return l.text == edit.text && l.position.x == edit.x && l.position.y == edit.y && l.position.z == edit.z;
  };
  const std::vector<MapLabel>& labels = doc.labels();
  if (edit.index < labels.size() && same(labels[edit.index])) return edit.index;
  const auto found = std::find_if(labels.begin(), labels.end(), same);
  if (found == labels.end()) return std::nullopt;
  return static_cast<std::size_t>(found - labels.begin());
}

void replaceLabelText(ToolContext& ctx, const MapFeedback::LabelEdit& edit, const std::string& typed) {
  const std::optional<std::size_t> index = editedLabel(ctx.doc, edit);
  if (!index) return;
  MapLabel now = ctx.doc.label(*index);
  const std::optional<std::string> text = storedText(now, typed);
  if (!text || text->empty()) return;
  now.text = *text;
  StepScope step(ctx.history, "Edit label");
  (void)ctx.doc.replaceLabel(*index, now);
}

}  // namespace

void LabelTool::press(ToolContext& ctx, SurfacePoint at) {
  MapFeedback& f = ctx.feedback;
  f.labelBoxLeft = at.x;
  f.labelBoxTop = at.y;
  f.labelBoxText = std::string(kDefaultCaption);
  f.labelBoxVisible = true;
  f.labelBoxEdit.reset();
  // The shell selects the whole text and focuses the box when this changes, so the first
  // typed character replaces the default.
  ++f.labelBoxOpenings;
}

void openLabelBoxToEdit(ToolContext& ctx, std::size_t labelIndex) {
  if (labelIndex >= ctx.doc.labels().size()) return;
  const MapLabel& label = ctx.doc.label(labelIndex);
  MapFeedback& f = ctx.feedback;
  const SurfacePoint at = ctx.view.toSurface(label.position);
  f.labelBoxLeft = at.x;
  f.labelBoxTop = at.y;
  f.labelBoxText = label.text;
  std::replace(f.labelBoxText.begin(), f.labelBoxText.end(), '_', ' ');
  f.labelBoxVisible = true;
  f.labelBoxEdit = MapFeedback::LabelEdit{labelIndex, label.text, label.position.x, label.position.y,
                                          label.position.z};
  ++f.labelBoxOpenings;
}

void closeLabelBox(MapFeedback& feedback) {
  feedback.labelBoxVisible = false;
  feedback.labelBoxEdit.reset();
  // The box had the focus; give it back to the map so its keys work again at once.
  feedback.focusMap();
}

void placeLabelAt(ToolContext& ctx, const MapVertex& at, const std::string& typed) {
  if (typed.empty() || isDefaultCaption(typed)) return;
  // The text is the last field, so whatever follows a comma in it is dropped.
  const std::string text =
      labelFieldText(at, at.z, ctx.activeColour, newLabelSize(ctx.pointer), spacesToUnderscores(typed));
  StepScope step(ctx.history, "Place label");
  (void)ctx.doc.addLabelFromText(text);
}

void placeLabelFromBox(ToolContext& ctx, const std::string& boxText) {
  const std::optional<MapFeedback::LabelEdit> edit = ctx.feedback.labelBoxEdit;
  // The anchor is the map point under the box now, whatever the view did while it was open.
  MapVertex a = ctx.view.screenToWorld(ctx.feedback.labelBoxLeft, ctx.feedback.labelBoxTop);
  a.z = ctx.view.currentZ;
  closeLabelBox(ctx.feedback);
  if (edit)
    replaceLabelText(ctx, *edit, boxText);
  else
    placeLabelAt(ctx, a, boxText);
}

}  // namespace cartovane
