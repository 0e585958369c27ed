#pragma once

#include <string>

#include "render/view.h"

namespace cartovane {

class MapDocument;
class Surface;
class UserPrompts;
struct PointerState;

// The zoom strip's range.
inline constexpr float kMinScale = 0.5f;
inline constexpr float kMaxScale = 100.0f;
// How far below the strip the fit and the wheel may go, so that a zone larger than a small
// map area still fits it; the keyboard zoom stops there too.
inline constexpr float kLowestScale = 0.01f;

// What the zoom strip and the fit button show: the scale's caption, the strip's marker
// (twips in the tool panel) and whether the fit button is held down.
struct ScaleReadout {
  static constexpr float kScaleStripLeft = 60;
  static constexpr float kScaleStripWidth = 3615;

  std::string scaleCaption = "1";
  float scaleMarkerX = 180;
  // The scale setCurrentScale last placed the marker for: below the strip the marker
  // stands at the strip's left end, and only this tells that it shows that scale.
  float markerScale = 0;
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
  // The surface itself, when there is one: the fit measures it again after it let the
  // events in, which may have resized it.
  const Surface* surface = nullptr;
};

// The requested scale within the strip's range, kMinScale..kMaxScale.
float clampScale(float requested);
std::string scaleCaption(float scale);
// The scale, clamped to lowest..kMaxScale, with the caption and the strip's marker
// following it (at the strip's left end for a scale below kMinScale).
void setCurrentScale(const Navigation& nav, float newScale, float lowest = kMinScale);
// A drag on the zoom strip at x twips from its left edge: zooms about the last press.
void dragZoomStrip(const Navigation& nav, float x);
// The zoom the strip's marker shows, applied again (after records came or went). A scale
// below the strip that the marker was placed for (by a fit or the wheel) stays.
void reapplyStripZoom(const Navigation& nav);
// The scale straight from the keyboard, past the strip's limits (but not below
// kLowestScale) and without moving its marker; the offset stays, so the map origin keeps
// its place.
void zoomByKey(const Navigation& nav, float step);
// The view's start scale and offset (scale 1, origin at the top-left corner).
void resetView(const Navigation& nav);
// The view and the readout as a fresh window has them: the strip's marker applied once and
// the view reset, so that the marker stands where a zoom from the strip starts.
void startView(const Navigation& nav);
// Scale 1 with the lines' extent centred; nothing without lines.
void centreOnContent(const Navigation& nav);
// Centres, then steps the scale up by halves while every record stays in sight. Content
// still partly outside at the strip's lowest scale is centred at the largest scale below
// it at which it fits (not below kLowestScale). When the events the fit lets in resized
// the surface, the fit is made again for the new size.
void fitToContent(const Navigation& nav);

}  // namespace cartovane
