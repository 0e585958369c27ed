#pragma once

#include "interaction/input.h"

namespace cartovane {

struct Controls;
struct Editor;
struct ToolBench;
struct Viewport;
struct Zone;

// A move over the zoom strip at x twips from its left edge: with the left button held,
// zooms about the last press on the map.
void zoomStripMoved(Editor& ed, MouseButton held, float x);
// The fit button: fits the view to the content while it is held down.
void fitButtonPressed(Editor& ed);
void fitButtonReleased(Editor& ed);
// One turn of the wheel, wherever the mouse is in the window: zooms about the mouse, or
// with Z held steps the Z level, and lets the toolkit catch up. A step that would leave
// the float range turns the wheel off.
void wheelTurned(Editor& ed, int delta);
// Pans, at the current scale, so that the map point (x, y) lies at the centre of the map
// area. A point so far out that the offset would leave the float range moves nothing
// (false).
bool centreViewOn(Viewport& viewport, const Controls& controls, float x, float y);
// View > Zoom In and Zoom Out: the scale times `factor`, within the zoom strip's range,
// about the centre of the map area. A step the range would turn round does nothing.
inline constexpr float kZoomFactor = 1.25f;
void zoomAboutCentre(Editor& ed, float factor);
// View > Zoom to Selection: the selected records, of every layer, fill the map area (with
// a margin) at their centre; one selected point is centred at the scale there is.
void zoomToSelection(Editor& ed);
// The same without the frame: false when nothing is selected, and nothing moved.
bool zoomToSelected(const Zone& zone, Viewport& viewport, ToolBench& bench, Controls& controls);
// The map area from (minX, minY) to (maxX, maxY) as large as the map area holds it (with
// the same margin), at its centre; a single point is centred at the scale there is.
void zoomToArea(const Zone& zone, Viewport& viewport, ToolBench& bench, Controls& controls, float minX, float minY,
                float maxX, float maxY);

}  // namespace cartovane
