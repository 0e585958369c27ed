#include "palette/palette.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/field_text.h"
#include "editor/editor.h"

namespace cartovane {
namespace {

constexpr const char* kPresetSection = "colorPresets";

// Halves go to the even neighbour; nearbyint follows the default rounding mode,
// which is round-to-nearest-even.
double roundHalfEven(double v) { return std::nearbyint(v); }

std::uint8_t& channel(Rgb& c, int index) {
  return index == 0 ? c.red : index == 1 ? c.green : c.blue;
}

bool isChannelIndex(int index) { return index >= 0 && index < 3; }
bool isSwatchIndex(int index) { return index >= 0 && index < kPresetCount; }

void focusMap(Editor& ed) { ++ed.controls.mapFocusRequests; }

std::string colourText(Rgb c) {
  return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

std::vector<std::string_view> splitAtCommas(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto comma = text.find(',');
    parts.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return parts;
    text.remove_prefix(comma + 1);
  }
}

// A preset channel: the part as a number, rounded; anything that does not fit a byte is
// refused so the channel keeps what it had.
std::optional<std::uint8_t> presetChannel(std::string_view part) {
  const std::optional<float> n = parseNumberField(part);
  if (!n || !std::isfinite(*n)) return std::nullopt;
  const double r = roundHalfEven(*n);
  if (r < 0 || r > 255) return std::nullopt;
  return static_cast<std::uint8_t>(r);
}

// A swatch channel: the part as a whole number, where anything above 255 paints as 255.
std::optional<std::uint8_t> swatchChannel(std::string_view part) {
  const std::optional<float> n = parseNumberField(part);
  if (!n || std::isnan(*n)) return std::nullopt;
  const double r = roundHalfEven(*n);
  if (r < 0) return std::nullopt;
  return static_cast<std::uint8_t>(r > 255 ? 255 : r);
}

}  // namespace

void sldColor_MouseMove(Editor& ed, int index, int button, int /*shift*/, float x,
                        float sliderWidth) {
  // A slider of no width (or a nonsense position) has no value under the mouse.
  if (button == 1 && isChannelIndex(index) && sliderWidth > 0 && std::isfinite(x)) {
    double p = std::floor(static_cast<double>(x) * 100.0 / sliderWidth);
    p = p < 0 ? 0 : p > 100 ? 100 : p;
    // p within 0..100 keeps v within 0..255; p = 50 gives 127.5, which rounds to 128.
    const double v = p * 255.0 / 100.0;
    channel(ed.palette.sliderColor, index) = static_cast<std::uint8_t>(roundHalfEven(v));
    // The moves of one drag recolour the same records again and again: one step.
    StepScope step(ed.history, {}, MergeKey::colourSlider);
    applySliderColor(ed);
  } else {
    ed.history.breakMerge();  // the drag is over
  }
  focusMap(ed);
}

void sldColor_DblClick(Editor& ed, int index) {
  if (!isChannelIndex(index)) return;
  const std::string proposed = std::to_string(channel(ed.palette.activeColor, index));
  const std::string answer =
      ed.dialogs->input("Set new value (0-255)", "Enter Color value", proposed);
  // A cancelled box gives "", which reads as 0 and so sets the channel to 0.
  const double typed = readLeadingNumber(answer);
  if (typed >= 0 && typed <= 255) {  // written this way round so NaN is refused too
    channel(ed.palette.sliderColor, index) = static_cast<std::uint8_t>(roundHalfEven(typed));
    applySliderColor(ed);
  }
  focusMap(ed);
}

void applySliderColor(Editor& ed) {
  const Rgb c = ed.palette.activeColor = ed.palette.sliderColor;
  ed.controls.activeColourSwatch = c;
  ed.controls.sliderCaption = {std::to_string(c.red), std::to_string(c.green),
                               std::to_string(c.blue)};
  recolorSelection(ed);
}

void recolorSelection(Editor& ed) {
  StepScope step(ed.history);
  const Rgb c = ed.palette.activeColor;
  std::size_t changed = 0;
  for (int i = 0; i < ed.doc.lineCount(); ++i)
    if (ed.doc.lines[static_cast<std::size_t>(i)].selected) changed += ed.doc.setLineColour(i, c);
  for (int i = 0; i < ed.doc.labelCount(); ++i)
    if (ed.doc.labels[static_cast<std::size_t>(i)].selected) changed += ed.doc.setLabelColour(i, c);
  if (changed) ed.history.nameStep(countedName("Recolor", changed, "record"));
}

void lblColor_MouseDown(Editor& ed, int index, int button, int /*shift*/) {
  if (!isSwatchIndex(index)) return;
  if (button == 1) {
    ed.palette.sliderColor = ed.palette.presetColors[index];
    applySliderColor(ed);
  } else {
    ed.palette.presetColors[index] = ed.palette.sliderColor;
    ed.controls.swatch[index] = ed.palette.sliderColor;
    saveColorPresets(ed);
  }
  focusMap(ed);
}

void lblBkgColor_Click(Editor& ed) {
  ed.surface->setBackgroundColour(ed.palette.activeColor);
  ed.controls.backgroundSwatch = ed.surface->backgroundColour();
  focusMap(ed);
}

void saveColorPresets(Editor& ed) {
  for (int i = 0; i < kPresetCount; ++i)
    ed.settings->set(kPresetSection, std::to_string(i), colourText(ed.palette.presetColors[i]));
}

void loadColorPresets(Editor& ed) {
  for (int i = 0; i < kPresetCount; ++i) {
    const std::string value = ed.settings->get(kPresetSection, std::to_string(i), "0,0,0");
    const std::vector<std::string_view> parts = splitAtCommas(value);

    // Each channel of the preset on its own: a bad part leaves only that channel as it was.
    Rgb& preset = ed.palette.presetColors[i];
    for (int c = 0; c < 3 && c < static_cast<int>(parts.size()); ++c)
      if (const auto v = presetChannel(parts[c])) channel(preset, c) = *v;

    // The swatch is painted from all three parts at once, or not at all.
    if (parts.size() < 3) continue;
    const auto r = swatchChannel(parts[0]), g = swatchChannel(parts[1]),
               b = swatchChannel(parts[2]);
    if (r && g && b) ed.controls.swatch[i] = {*r, *g, *b};
  }
}

}  // namespace cartovane
