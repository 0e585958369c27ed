/*
 * Bundles the editor's separate parts into what a tool or a zoom works on, and draws one frame
 * from them. The bundles carry the parts' current values, so a caller builds one when it needs it.
 */
#include "editor/parts.h"

#include "editor/controls.h"
#include "editor/trail_commands.h"
#include "render/renderer.h"

namespace cartovane {

ToolContext toolContext(Zone& zone, Viewport& viewport, ToolBench& bench, Services& services,
                        MapFeedback& feedback) {
  // The dialogs pointer is dereferenced here, so it must be set before a tool context is asked
  // for.
  return {zone.doc,      zone.history,  viewport.view, viewport.render, bench.palette.activeColor,
          bench.pointer, feedback,      *services.dialogs};
}

Navigation navigation(const Zone& zone, Viewport& viewport, ToolBench& bench, ScaleReadout& readout,
                      UserPrompts* prompts) {
  Navigation nav{viewport.view, zone.doc, readout, bench.pointer};
  // Without a surface the size fields keep the defaults Navigation gives them.
  if (viewport.surface) {
    nav.surfaceWidth = viewport.surface->width();
    nav.surfaceHeight = viewport.surface->height();
  }
  nav.prompts = prompts;
  nav.surface = viewport.surface;
  return nav;
}

void drawFrame(Zone& zone, Viewport& viewport, const ToolBench& bench, const GameLink& game, Controls& controls,
               bool noSelected) {
  if (!viewport.surface) return;
  Surface& s = *viewport.surface;
  Overlays overlays = mapOverlays(bench.tools, controls);
  // Must run before the marks are read: the refresh may end the comparison, and then no marks are
  // drawn.
  refreshComparison(zone, controls);
  if (zone.comparison) overlays.comparison = zone.comparison->marks;
  overlays.trail = trailOverlay(game, bench.palette.activeColor);
  const std::vector<PlacedPicture> placed = placedPictures(viewport.underlays);
  renderFrame(zone.doc, viewport.view, viewport.render, {viewport.underlay.get(), viewport.mesh.get(), placed},
              overlays, s, viewport.frames,
              noSelected ? SelectedRecords::linesLeftOut : SelectedRecords::highlighted);
}

}  // namespace cartovane
