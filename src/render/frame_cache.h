#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

#include "document/colour.h"
#include "render/affine_map.h"
#include "render/overlays.h"
#include "render/render_options.h"
#include "render/view.h"

namespace cartovane {

class MapDocument;

// How a frame draws the selected records: in the pulsing selection colour as the window
// shows them, left out (the lines only), or in their own colour as if nothing were
// selected, which is how a picture of the map shows them.
enum class SelectedRecords : std::uint8_t { highlighted, linesLeftOut, unmarked };

// Everything a frame is drawn from, except the flash level, which only matters while a
// selected record takes its colour from it (see FrameCache). The records enter as the
// document and its revisions: the document moves them on with every change of the records
// and of the selection, so nothing needs to look at a record to know that none changed.
struct FrameInputs {
  const MapDocument* doc = nullptr;
  std::uint64_t revision = 0;
  std::uint64_t selectionRevision = 0;
  View view;
  // Whole, but for the flash level and direction (compared apart), left at their start values.
  RenderOptions options;
  Overlays overlays;
  float surfaceWidth = 0, surfaceHeight = 0;
  std::uint64_t surfaceSerial = 0;
  std::uint64_t underlayId = 0, meshId = 0;  // 0: no picture
  // The pictures lying on the map, by picture, place and opacity.
  struct Placed {
    std::uint64_t id = 0;
    AffineMap pictureToMap;
    float opacity = 1;
    friend bool operator==(const Placed&, const Placed&) = default;
  };
  std::vector<Placed> placed;
  Rgb background;
  SelectedRecords selected = SelectedRecords::highlighted;

  friend bool operator==(const FrameInputs&, const FrameInputs&) = default;
};

// The savings a frame may make, and what the last drawn frame was drawn from. Every
// saving leaves the picture exactly as a plain full redraw paints it; the switches let a
// test draw both ways and compare.
struct FrameCache {
  // A frame whose inputs are those of the last drawn frame, on a surface nobody touched
  // since, is not drawn again. Off by default: the window's main loop turns it on.
  bool skipUnchanged = false;
  // Records that cannot touch the surface are not sent to it.
  bool cullOutside = true;
  // The pen width the frames have left on the surface: its own 1 until the lines pass
  // first sets its width, which nothing sets back. Label markers are outlined with the
  // width the surface holds, so a view aid drawing with other widths restores this one.
  int surfacePenWidth = 1;

  // While skipUnchanged is on, a frame whose selection pulsed is kept by the surface
  // under its flash level, and a later frame at that level with nothing else changed
  // takes the kept one instead of drawing: the pulse has few levels, so a still
  // selection soon costs no drawing at all.
  bool keepPulseFrames = true;

  std::optional<FrameInputs> drawnFrom;  // set only while skipUnchanged is on
  bool drawnWithFlash = false;           // a drawn selected record took the flash level
  int drawnFlashLevel = 0;
  // The flash levels the surface holds a frame of, all drawn from drawnFrom's inputs.
  std::bitset<256> keptLevels;
  std::uint64_t framesDrawn = 0;
  std::uint64_t framesSkipped = 0;
  std::uint64_t framesRestored = 0;  // taken from a kept frame, not drawn

  // Whether a frame with these inputs and this flash level would draw the last one again.
  bool unchanged(const FrameInputs& inputs, int flashLevel) const {
    return drawnFrom && *drawnFrom == inputs && (!drawnWithFlash || drawnFlashLevel == flashLevel);
  }
};

}  // namespace cartovane
