/*
 * Picks, box-selects, clears and deletes records; selectInBox reads the rectangle updateRubberBand
 * last stored.
 */
#pragma once

#include "view/view.h"

namespace cartovane {
struct Editor;

bool hitTestSelect(Editor& ed, float x, float y, float z, bool toggle);
void clearSelection(Editor& ed);
void updateRubberBand(Editor& ed, SurfacePoint from, SurfacePoint to);
void selectInBox(Editor& ed);
bool deleteSelection(Editor& ed);

}  // namespace cartovane
