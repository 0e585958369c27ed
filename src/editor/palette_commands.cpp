#include "editor/palette_commands.h"

#include <string>

#include "document/history.h"
#include "editor/editor.h"
#include "interaction/palette.h"

namespace cartovane {

namespace {

constexpr const char* kPresetSection = "colorPresets";

void applySliderColour(Editor& ed) {
  applySliderColour(ed.palette, ed.controls, ed.doc, ed.history);
}

}  // namespace

void moveOnColourSlider(Editor& ed, int index, MouseButton held, float x, float sliderWidth) {
  const std::optional<std::uint8_t> value =
      held == MouseButton::left && isChannelIndex(index) ? sliderValueAt(x, sliderWidth) : std::nullopt;
  if (value) {
    channel(ed.palette.sliderColor, index) = *value;
    // The moves of one drag recolour the same records again and again: one step.
    StepScope step(ed.history, {}, MergeKey::colourSlider);
    applySliderColour(ed);
  } else {
    ed.history.breakMerge();  // the drag is over
  }
  ed.controls.focusMap();
}

void askChannelValue(Editor& ed, int index) {
  if (!isChannelIndex(index)) return;
  const std::string proposed = std::to_string(channel(ed.palette.activeColor, index));
  const std::string answer =
      ed.dialogs->input("Set new value (0-255)", "Enter Color value", proposed);
  if (const auto typed = typedChannelValue(answer)) {
    channel(ed.palette.sliderColor, index) = *typed;
    applySliderColour(ed);
  }
  ed.controls.focusMap();
}

void pressPreset(Editor& ed, int index, MouseButton button) {
  if (!isSwatchIndex(index)) return;
  if (button == MouseButton::left) {
    ed.palette.sliderColor = ed.palette.presetColors[index];
    applySliderColour(ed);
  } else {
    ed.palette.presetColors[index] = ed.palette.sliderColor;
    ed.controls.swatch[index] = ed.palette.sliderColor;
    saveColourPresets(ed);
  }
  ed.controls.focusMap();
}

void setBackgroundToActiveColour(Editor& ed) {
  ed.surface->setBackgroundColour(ed.palette.activeColor);
  ed.controls.backgroundSwatch = ed.surface->backgroundColour();
  ed.controls.focusMap();
}

void saveColourPresets(Editor& ed) {
  for (int i = 0; i < kPresetCount; ++i)
    ed.settings->set(kPresetSection, std::to_string(i), presetText(ed.palette.presetColors[i]));
}

void loadColourPresets(Editor& ed) {
  for (int i = 0; i < kPresetCount; ++i) {
    const std::string value = ed.settings->get(kPresetSection, std::to_string(i), "0,0,0");
    readPresetText(value, ed.palette.presetColors[i], ed.controls.swatch[i]);
  }
}

}  // namespace cartovane
