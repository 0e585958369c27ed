/*
 * Presses chain straight segments and moves extend freehand strokes; both store each segment
 * through addSegment.
 */
#pragma once

#include "document/map_document.h"

namespace cartovane {
struct Editor;

void lineToolPress(Editor& ed, float x, float y);
void drawLineRubberBand(Editor& ed, float x, float y);
void freehandMove(Editor& ed, float x, float y);
void addSegment(Editor& ed, const MapVertex& a, const MapVertex& b);

}  // namespace cartovane
