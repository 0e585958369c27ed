#pragma once

#include <cstddef>
#include <optional>

#include "render/view.h"

namespace cartovane {

class History;
class MapDocument;
struct ControlRect;
struct MapFeedback;
struct RenderOptions;

// Selects the lines and labels drawn near a surface point (lines of every shown layer,
// labels of the active one, as the Lines and Labels options allow), toggling each with
// `toggle`. Near is within 4 pixels, and never less than 2 map units. Whether anything was
// hit.
bool hitTestSelect(MapDocument& doc, const View& view, const RenderOptions& options,
                   SurfacePoint at, float z, bool toggle);
// The label a press there takes (of several, the nearest to it), by the same rules,
// without changing the selection.
std::optional<std::size_t> labelAt(const MapDocument& doc, const View& view,
                                   const RenderOptions& options, SurfacePoint at, float z);
// Whether a press there would take a record that is selected now, by the same rules.
bool selectedRecordUnder(const MapDocument& doc, const View& view, const RenderOptions& options,
                         SurfacePoint at, float z);
// How near, in map units, a press at the view's scale must come to what it takes.
float clickReach(const View& view);
// The select box spanning two surface points, shown.
void updateRubberBand(MapFeedback& feedback, SurfacePoint from, SurfacePoint to);
// Adds the records of the active layer with an end inside the box to the selection.
void selectInBox(MapDocument& doc, const View& view, const RenderOptions& options,
                 const ControlRect& box);
// Deletes every selected record as one step; false, and no step, when none is selected.
bool deleteSelection(MapDocument& doc, History& history);

}  // namespace cartovane
