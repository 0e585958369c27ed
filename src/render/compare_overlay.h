#pragma once

#include "document/colour.h"
#include "render/overlays.h"
#include "render/surface.h"
#include "render/view.h"

namespace cartovane {

// The colours of what a comparison shows, each inverted where it is the background's.
inline constexpr Rgb kAddedColour{0, 180, 0};
inline constexpr Rgb kRemovedColour{230, 0, 0};
inline constexpr Rgb kChangedColour{0, 110, 255};
// Lines are drawn this wide, over the map's own, and labels marked by a disc.
inline constexpr int kComparedLinePixels = 4;

// Paints the records over the map: lines in their kind's colour, a disc at each label's
// point, and the text of a removed label beside it, which the map no longer shows. The
// pen width is left at `penWidthAfter`, the width the frame had left.
void paintComparison(Surface& surface, const View& view, const ComparedRecords& records, int penWidthAfter);

}  // namespace cartovane
