#pragma once

#include <array>
#include <string>

#include "document/colour.h"
#include "document/map_document.h"

namespace cartovane {

enum class MousePointer { Default, Move };

struct ControlRect {
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
};

inline constexpr int kToolCount = 7;
inline constexpr int kPresetCount = 24;

// The state of the window's controls as the core sees them: ticks, slider values,
// captions, colours, positions (twips) and visibility. The shell mirrors this into its
// widgets after every event and reports user changes back through the handlers.
struct Controls {
  std::string windowTitle;

  // Layout, in twips (Form_Resize writes these).
  ControlRect map{0, 0, 6795, 7155};
  float frmToolsLeft = 6840;
  float frmStuffLeft = 6840;

  // Tool panel.
  std::array<bool, kToolCount> toolSunken{true, false, false, false, false, false, false};
  MousePointer mapPointer = MousePointer::Default;
  bool autoSizePressed = false;
  std::string scaleCaption = "1";  // lblScale
  float scaleMarkerX = 180;        // lnScale X1 = X2, in tool-panel twips
  static constexpr float kScaleStripLeft = 60;
  static constexpr float kScaleStripWidth = 3615;

  // Layer panel.
  std::array<bool, kLayerCount> layerTicked{true, false, false, false};
  std::array<std::string, kLayerCount> layerCaption{"Base Layer", "Layer 1", "Layer 2", "Layer 3"};
  std::array<Rgb, kLayerCount> activeLayerMarker{kPureRed, kWhite, kWhite, kWhite};

  // Option panel.
  bool chkLines = true;
  bool chkLabels = true;
  bool chkHeight = false;
  bool chkFlash = true;
  bool chkInvert = true;
  bool chkStereo = false;
  bool chkAspect = true;
  int sldStereo = 30;
  int sldStereoZ = 40;
  int sldBrightness = 0;

  // Palette.
  Rgb activeColourSwatch = kBlack;                          // lblActiveColor
  std::array<std::string, 3> sliderCaption{"0", "0", "0"};  // sldColor(0..2)
  std::array<Rgb, kPresetCount> swatch{};                   // lblColor(0..23)
  Rgb backgroundSwatch = kWhite;                            // lblBkgColor

  // Readouts.
  std::string lblX = "0";
  std::string lblY = "0";
  std::string lblZ = "0";
  std::string lblLoc = "Loc: ";

  // Children of the map surface, positions relative to it.
  bool selectBoxVisible = false;
  ControlRect selectBox{600, 2040, 4515, 2535};
  Rgb selectBoxOutline = kBlack;

  bool captionVisible = false;  // txtCaption
  float captionLeft = 1020;
  float captionTop = 780;
  std::string captionText;  // what the core put in the box; the shell reports edits back
  int captionResetCount = 0;  // bumped when the box is (re)opened: select all, take focus

  bool crosshairVisible = false;  // lnCHx / lnCHy
  float crosshairX = 0;
  float crosshairY = 0;

  // Bumped whenever a handler gives the keyboard focus back to the map surface.
  int mapFocusRequests = 0;
};

}  // namespace cartovane
