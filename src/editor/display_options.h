#pragma once

#include "document/map_document.h"
#include "interaction/input.h"

namespace cartovane {

struct Editor;
struct Viewport;

// The display switches of the option panel and the View menu. Each redraws the map; the
// panel's switches also give the keyboard back to the map.
void setShowLines(Editor& ed, bool on);
void setShowLabels(Editor& ed, bool on);
void setHeightFilter(Editor& ed, bool on);
void setFlash(Editor& ed, bool on);
void setInvert(Editor& ed, bool on);
// Entering stereo mode needs a black background and no underlay for the red and cyan
// images to read; leaving it puts back the background the swatch shows and the underlay
// as it was before (unless it was switched on in the meantime). No redraw: the next frame
// of the loop shows it.
void setStereo(Editor& ed, bool on);
void setKeepAspect(Viewport& viewport, bool on);
void setStereoSeparation(Viewport& viewport, int value);
void setStereoDepth(Viewport& viewport, int value);
void setBrightness(Viewport& viewport, int value);
// A press on the height filter's box: the right button asks for the filter's range.
void heightBoxPressed(Editor& ed, MouseButton button);
void toggleFadeByHeight(Editor& ed);
void toggleGrid(Editor& ed);

}  // namespace cartovane
