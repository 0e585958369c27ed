#include "interaction/palette.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/field_text.h"
#include "document/history.h"
#include "document/map_document.h"

namespace cartovane {
namespace {

// Halves go to the even neighbour; nearbyint follows the default rounding mode,
// which is round-to-nearest-even.
double roundHalfEven(double v) { return std::nearbyint(v); }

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

std::uint8_t& channel(Rgb& c, int index) {
  return index == 0 ? c.red : index == 1 ? c.green : c.blue;
}

bool isChannelIndex(int index) { return index >= 0 && index < 3; }
bool isSwatchIndex(int index) { return index >= 0 && index < kPresetCount; }

std::optional<std::uint8_t> sliderValueAt(float x, float sliderWidth) {
  if (!(sliderWidth > 0) || !std::isfinite(x)) return std::nullopt;
  double p = std::floor(static_cast<double>(x) * 100.0 / sliderWidth);
  p = p < 0 ? 0 : p > 100 ? 100 : p;
  // p within 0..100 keeps v within 0..255; p = 50 gives 127.5, which rounds to 128.
  const double v = p * 255.0 / 100.0;
  return static_cast<std::uint8_t>(roundHalfEven(v));
}

std::optional<std::uint8_t> typedChannelValue(std::string_view answer) {
  const double typed = readLeadingNumber(answer);
  // Written this way round so that NaN is refused too.
  if (!(typed >= 0 && typed <= 255)) return std::nullopt;
  return static_cast<std::uint8_t>(roundHalfEven(typed));
}

void applySliderColour(PaletteState& palette, MapDocument& doc, History& history) {
  const Rgb c = palette.activeColor = palette.sliderColor;
  recolourSelection(doc, history, c);
}

void recolourSelection(MapDocument& doc, History& history, Rgb c) {
  StepScope step(history);
  std::size_t changed = 0;
  for (int i = 0; i < doc.lineCount(); ++i)
    if (doc.lineSelected(static_cast<std::size_t>(i))) changed += doc.setLineColour(i, c);
  for (int i = 0; i < doc.labelCount(); ++i)
    if (doc.labelSelected(static_cast<std::size_t>(i))) changed += doc.setLabelColour(i, c);
  if (changed) history.nameStep(countedName("Recolor", changed, "record"));
}

std::string presetText(Rgb c) {
  return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

void readPresetText(std::string_view value, Rgb& preset, Rgb& swatch) {
  const std::vector<std::string_view> parts = splitAtCommas(value);
  // Each channel of the preset on its own: a bad part leaves only that channel as it was.
  for (int c = 0; c < 3 && c < static_cast<int>(parts.size()); ++c)
    if (const auto v = presetChannel(parts[c])) channel(preset, c) = *v;
  if (parts.size() < 3) return;
  const auto r = swatchChannel(parts[0]), g = swatchChannel(parts[1]), b = swatchChannel(parts[2]);
  if (r && g && b) swatch = {*r, *g, *b};
}

}  // namespace cartovane
