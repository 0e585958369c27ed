#pragma once

#include <array>
#include <string>

#include "document/colour.h"
#include "document/map_document.h"
#include "interaction/palette.h"
#include "interaction/tool.h"

namespace cartovane {

struct Editor;

// What the window shows that follows from the editor's state alone. The window computes it
// after every command and every frame and shows it; nothing else writes any of it, and
// computing it changes nothing.
struct ShownControls {
  std::string windowTitle;
  // Per layer: its file's name, or "Base Layer", "Layer N" for one without a file.
  std::array<std::string, kLayerCount> layerCaption;
  std::array<Rgb, kLayerCount> activeLayerMarker;  // red beside the active layer, else white
  std::array<bool, kToolCount> toolSunken{};       // the chosen tool's button is down
  // The colour new records take, and the sliders' captions of its channels.
  Rgb activeColourSwatch;
  std::array<std::string, 3> sliderCaption;
  // The presets' swatches as the palette paints them (PaletteState::presetSwatch), and
  // the user's background, also while stereo draws on black.
  std::array<Rgb, kPresetCount> presetSwatch{};
  Rgb backgroundSwatch;
  // The status bar: the chosen tool's hint (the calibration's steps while an underlay is
  // calibrated), the selection's count ("3 lines, 1 label
  // selected"; "" with nothing selected), the comparison's counts while one is shown, and
  // what the last command that reports did.
  std::string toolHint;
  std::string selection;
  std::string comparison;
  std::string lastCommand;
};

ShownControls shownControls(const Editor& ed);

// A layer's caption as its box shows it.
std::string layerCaption(const MapDocument& doc, MapLayer layer);

}  // namespace cartovane
