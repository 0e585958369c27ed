/*
 * Gathers the editor's parts into the bundles that the tools and the navigation work with, and
 * draws the window's frame. A frame is put together from the tools' overlays, the comparison's
 * marks, the trail and the placed pictures, then handed to the renderer in one call.
 */
#include "editor/editor.h"

#include "editor/trail_commands.h"
#include "render/renderer.h"

namespace cartovane {

ToolContext toolContext(Editor& ed) {
  // The dialogs are dereferenced here, so they must be set before a context is built.
  return {ed.doc,     ed.history,  ed.view,    ed.render, ed.palette.activeColor,
          ed.pointer, ed.controls, *ed.dialogs};
}

Navigation navigation(Editor& ed) {
  Navigation nav{ed.view, ed.doc, ed.controls, ed.pointer};
  // Without a surface the sizes keep the defaults of Navigation.
  if (ed.surface) {
    nav.surfaceWidth = ed.surface->width();
    nav.surfaceHeight = ed.surface->height();
  }
  nav.prompts = ed.dialogs;
  nav.surface = ed.surface;
  return nav;
}

void drawFrame(Editor& ed, bool noSelected) {
  if (!ed.surface) return;
  Surface& s = *ed.surface;
  Overlays overlays = mapOverlays(ed.tools, ed.controls);
  // Refreshed before its marks are read, so that the overlay does not take marks from before the
  // refresh.
  refreshComparison(ed, ed.controls);
  if (ed.comparison) overlays.comparison = ed.comparison->marks;
  overlays.trail = trailOverlay(ed, ed.palette.activeColor);
  const std::vector<PlacedPicture> placed = placedPictures(ed.underlays);
  renderFrame(ed.doc, ed.view, ed.render, {ed.underlay.get(), ed.mesh.get(), placed}, overlays, s, ed.frames,
              noSelected ? SelectedRecords::linesLeftOut : SelectedRecords::highlighted);
}

}  // namespace cartovane
