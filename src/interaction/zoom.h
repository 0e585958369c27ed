#pragma once

#include <string>

#include "render/view.h"

namespace cartovane {

class MapDocument;
class UserPrompts;
struct PointerState;

inline constexpr float kMinScale = 0.5f;
inline constexpr float kMaxScale = 100.0f;

// What the zoom strip and the fit button show: the scale's caption, the strip's marker
// (twips in the tool panel) and whether the fit button is held down.
struct ScaleReadout {
  static constexpr float kScaleStripLeft = 60;
  static constexpr float kScaleStripWidth = 3615;

  std::string scaleCaption = "1";
  float scaleMarkerX = 180;
  bool autoSizePressed = false;
};

// What zooming and fitting read and change. `prompts` may be null (nothing to let run
// during a fit).
struct Navigation {
  View& view;
  const MapDocument& doc;
  ScaleReadout& readout;
  PointerState& pointer;
  float surfaceWidth = 0;
  float surfaceHeight = 0;
  UserPrompts* prompts = nullptr;
};

// The scale setCurrentScale stores for a request: within kMinScale..kMaxScale.
float clampScale(float requested);
std::string scaleCaption(float scale);
// The scale, clamped, with the caption and the strip's marker following it.
void setCurrentScale(const Navigation& nav, float newScale);
// A drag on the zoom strip at x twips from its left edge: zooms about the last press.
void dragZoomStrip(const Navigation& nav, float x);
// The zoom the strip's marker shows, applied again (after records came or went).
void reapplyStripZoom(const Navigation& nav);
// The scale straight from the keyboard, past the strip's limits (but not below 0.01) and
// without moving its marker; the offset stays, so the map origin keeps its place.
void zoomByKey(const Navigation& nav, float step);
// The view's start scale and offset (scale 1, origin at the top-left corner).
void resetView(const Navigation& nav);
// The view and the readout as a fresh window has them: the strip's marker applied once and
// the view reset, so that the marker stands where a zoom from the strip starts.
void startView(const Navigation& nav);
// Scale 1 with the lines' extent centred; nothing without lines.
void centreOnContent(const Navigation& nav);
// Centres, then steps the scale up by halves while every record stays in sight.
void fitToContent(const Navigation& nav);

}  // namespace cartovane
