#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "document/colour.h"

namespace cartovane {

class History;
class MapDocument;

inline constexpr int kPresetCount = 24;

struct PaletteState {
  Rgb sliderColor = kBlack;  // what the three sliders show
  Rgb activeColor = kBlack;  // what new records take
  std::array<Rgb, kPresetCount> presetColors{};
  // What each preset's swatch is painted in. It is the preset's colour, except after a
  // stored preset that read only in part (readPresetText): the preset takes each channel
  // that reads, the swatch all three or none, so the two can differ until the next store.
  std::array<Rgb, kPresetCount> presetSwatch{};
  // The map's background as the user chose it. Stereo draws on black meanwhile and puts
  // this one back when it ends.
  Rgb background = kWhite;
};

// Channel 0 is red, 1 green, 2 blue.
bool isChannelIndex(int index);
bool isSwatchIndex(int index);
std::uint8_t& channel(Rgb& c, int index);

// The value a slider of `sliderWidth` twips shows at x twips from its left edge: whole
// percent steps of 0..255; nothing for a slider of no width or a position that is no number.
std::optional<std::uint8_t> sliderValueAt(float x, float sliderWidth);
// A typed channel value: the leading number, rounded halves to even; nothing outside 0..255.
// A cancelled box gives "", which reads as 0.
std::optional<std::uint8_t> typedChannelValue(std::string_view answer);

// The slider colour becomes the active colour, shown on the swatch and the sliders, and
// recolours the selection.
void applySliderColour(PaletteState& palette, MapDocument& doc, History& history);
// Every selected record takes the colour, as one step named by how many changed.
void recolourSelection(MapDocument& doc, History& history, Rgb colour);

// A preset as the settings store keeps it: "r,g,b".
std::string presetText(Rgb c);
// A stored preset: each channel that reads as a byte replaces the preset's; the swatch
// is painted from all three parts at once or not at all (parts above 255 paint as 255).
void readPresetText(std::string_view value, Rgb& preset, Rgb& swatch);

}  // namespace cartovane
