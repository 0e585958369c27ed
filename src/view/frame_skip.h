#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "document/colour.h"
#include "document/map_document.h"
#include "view/renderer_state.h"

namespace cartovane {
struct Editor;

// A fingerprint of everything in the records that a frame is drawn from: drawing
// positions, heights, colours, selection, layers and label texts, in list order. Each
// field of a record feeds its own multiply-xor chain, and every step of a chain is a
// bijection, so a change confined to one record always changes the fingerprint (a label's
// text enters as its 64-bit hash); changes spread over several records could only cancel
// out by a 64-bit coincidence.
struct DocumentSignature {
  std::array<std::uint64_t, 4> lines{};
  std::array<std::uint64_t, 4> labels{};
  std::size_t lineCount = 0;
  std::size_t labelCount = 0;

  friend bool operator==(const DocumentSignature&, const DocumentSignature&) = default;
};

DocumentSignature documentSignature(const MapDocument& doc);

// Everything drawLines reads, except the flash level, which only matters while a
// selected record takes its colour from it (see FrameCache). An input drawLines comes to
// read must be added here, or a change of it alone would not reach the screen.
struct FrameInputs {
  DocumentSignature doc;
  // Whole, but for the flash (compared apart) and redrawSuspended (a suspended frame is
  // never drawn), which are left at their start values.
  RendererState render;
  float offsetX = 0, offsetY = 0, scale = 0, currentZ = 0;
  float surfaceWidth = 0, surfaceHeight = 0;
  std::uint64_t surfaceSerial = 0;
  std::uint64_t underlayId = 0, meshId = 0;  // 0: no picture
  Rgb background;
  int sldStereo = 0, sldStereoZ = 0, sldBrightness = 0;
  std::array<bool, kLayerCount> layerTicked{};
  bool chkInvert = false, chkFlash = false, chkStereo = false, chkAspect = false,
       noSelected = false;

  friend bool operator==(const FrameInputs&, const FrameInputs&) = default;
};

// With `records` given, the records' fingerprint is taken to be that one.
FrameInputs frameInputs(const Editor& ed, bool noSelected,
                        const DocumentSignature* records = nullptr);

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

  // Set by a caller that knows no record changed since the last frame (the window's loop,
  // when nothing but its own timer came in between): the next frame then takes the
  // records' fingerprint from the last drawn one instead of reading every record. Each
  // frame clears it.
  bool recordsAsBefore = false;

  std::optional<FrameInputs> drawnFrom;  // set only while skipUnchanged is on
  bool drawnWithFlash = false;           // a drawn selected record took the flash level
  int drawnFlashLevel = 0;
  std::uint64_t framesDrawn = 0;
  std::uint64_t framesSkipped = 0;

  // Whether a frame with these inputs and this flash level would draw the last one again.
  bool unchanged(const FrameInputs& inputs, int flashLevel) const {
    return drawnFrom && *drawnFrom == inputs && (!drawnWithFlash || drawnFlashLevel == flashLevel);
  }
};

}  // namespace cartovane
