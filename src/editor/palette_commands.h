#pragma once

#include "interaction/input.h"

namespace cartovane {

class SettingsStore;
struct Editor;
struct PaletteState;

// A move over a colour slider (channel 0 red, 1 green, 2 blue) at x twips of its width:
// with the left button held the channel takes the value there and the selection the new
// colour, the moves of one drag being one step; any other move ends the drag.
void moveOnColourSlider(Editor& ed, int channel, MouseButton held, float x, float sliderWidth);
// A key on a colour slider that has the keyboard: the channel moves by `delta` (within 0
// to 255) and the selection takes the new colour; presses in a row are one step.
void stepColourSlider(Editor& ed, int channel, int delta);
// Asks for the channel's value (0 to 255); a cancelled box sets it to 0.
void askChannelValue(Editor& ed, int channel);
// A press on a preset swatch: the left button takes its colour, the others store the
// slider colour in it (and in the settings store).
void pressPreset(Editor& ed, int index, MouseButton button);
// The map's background takes the active colour.
void setBackgroundToActiveColour(Editor& ed);
// The presets in the settings store and back: a store without any preset gives the
// first-run colours, one with some gives every swatch as stored (black where missing).
void saveColourPresets(const PaletteState& palette, SettingsStore& settings);
void loadColourPresets(PaletteState& palette, const SettingsStore& settings);

}  // namespace cartovane
