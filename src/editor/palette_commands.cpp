#include "editor/palette_commands.h"

#include <algorithm>
#include <array>
#include <string>

#include "document/history.h"
#include "editor/editor.h"
#include "interaction/palette.h"

namespace cartovane {

namespace {

constexpr const char* kPresetSection = "colorPresets";

// The swatches of a first run, before the user has stored any: the colours zone maps are
// commonly drawn in, six to a row as the panel shows them, so a new user can draw walls,
// water, lava and zone lines at once instead of mixing each colour first.
constexpr std::array<Rgb, kPresetCount> kFirstRunPresets{{
    // walls, ledges and floors; white labels for dark underlays; wooden things
    {0, 0, 0}, {64, 64, 64}, {128, 128, 128}, {192, 192, 192}, {255, 255, 255}, {128, 64, 0},
    // deep and shallow water, ice; magic and portals
    {0, 0, 128}, {0, 0, 255}, {0, 128, 255}, {0, 255, 255}, {0, 128, 128}, {128, 0, 128},
    // lava and fire, danger, light sources; pink for points of interest
    {128, 0, 0}, {255, 0, 0}, {255, 128, 0}, {255, 192, 0}, {255, 255, 0}, {255, 128, 192},
    // trees and grass; zone lines in magenta; sand and paths
    {0, 96, 0}, {0, 192, 0}, {0, 255, 0}, {128, 128, 0}, {255, 0, 255}, {192, 160, 96},
}};

// A key is absent when the store answers each of two different fallbacks with itself; a
// stored value, even an empty one, cannot equal both.
bool anyPresetStored(const SettingsStore& settings) {
  for (int i = 0; i < kPresetCount; ++i) {
    const std::string key = std::to_string(i);
    if (settings.get(kPresetSection, key, "0") != "0" || settings.get(kPresetSection, key, "1") != "1")
      return true;
  }
  return false;
}

void applySliderColour(ToolBench& bench, Zone& zone) {
  applySliderColour(bench.palette, zone.doc, zone.history);
}

}  // namespace

void moveOnColourSlider(Editor& ed, int index, MouseButton held, float x, float sliderWidth) {
  const std::optional<std::uint8_t> value =
      held == MouseButton::left && isChannelIndex(index) ? sliderValueAt(x, sliderWidth) : std::nullopt;
  if (value) {
    channel(ed.palette.sliderColor, index) = *value;
    // The moves of one drag recolour the same records again and again: one step.
    StepScope step(ed.history, {}, MergeKey::colourSlider);
    applySliderColour(ed, ed);
  } else {
    ed.history.breakMerge();  // the drag is over
  }
  ed.controls.focusMap();
}

void stepColourSlider(Editor& ed, int index, int delta) {
  if (!isChannelIndex(index) || delta == 0) return;
  std::uint8_t& value = channel(ed.palette.sliderColor, index);
  const int stepped = std::clamp(int(value) + delta, 0, 255);
  if (stepped == value) return;
  value = static_cast<std::uint8_t>(stepped);
  // Held down, an arrow key repeats: the presses in a row are one step, as a drag is.
  StepScope step(ed.history, {}, MergeKey::colourSlider);
  applySliderColour(ed, ed);
  // The keys stay with the slider, unlike after a drag.
}

void askChannelValue(Editor& ed, int index) {
  if (!isChannelIndex(index)) return;
  const std::string proposed = std::to_string(channel(ed.palette.activeColor, index));
  const std::string answer =
      ed.dialogs->input("Set new value (0-255)", "Enter Color value", proposed);
  if (const auto typed = typedChannelValue(answer)) {
    channel(ed.palette.sliderColor, index) = *typed;
    applySliderColour(ed, ed);
  }
  ed.controls.focusMap();
}

void pressPreset(Editor& ed, int index, MouseButton button) {
  if (!isSwatchIndex(index)) return;
  if (button == MouseButton::left) {
    ed.palette.sliderColor = ed.palette.presetColors[index];
    applySliderColour(ed, ed);
  } else {
    ed.palette.presetColors[index] = ed.palette.presetSwatch[index] = ed.palette.sliderColor;
    saveColourPresets(ed.palette, *ed.settings);
  }
  ed.controls.focusMap();
}

void setBackgroundToActiveColour(Editor& ed) {
  ed.palette.background = ed.palette.activeColor;
  ed.surface->setBackgroundColour(ed.palette.background);
  ed.controls.focusMap();
}

void saveColourPresets(const PaletteState& palette, SettingsStore& settings) {
  for (int i = 0; i < kPresetCount; ++i)
    settings.set(kPresetSection, std::to_string(i), presetText(palette.presetColors[i]));
}

void loadColourPresets(PaletteState& palette, const SettingsStore& settings) {
  // Only a store without a single preset gets the first-run colours; once the user has
  // stored one, every swatch loads as stored (a missing entry reads as black, as before).
  if (!anyPresetStored(settings)) {
    palette.presetColors = palette.presetSwatch = kFirstRunPresets;
    return;
  }
  for (int i = 0; i < kPresetCount; ++i) {
    const std::string value = settings.get(kPresetSection, std::to_string(i), "0,0,0");
    readPresetText(value, palette.presetColors[i], palette.presetSwatch[i]);
  }
}

}  // namespace cartovane
