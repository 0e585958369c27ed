#include "editor/shell.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "document/map_file.h"
#include "editor/editor.h"
#include "editor/file_dialogs.h"
#include "editor/guard.h"
#include "editor/palette_commands.h"
#include "editor/trail_commands.h"
#include "editor/underlay_commands.h"
#include "interaction/zoom.h"
#include "render/render_options.h"

namespace cartovane {

void startUp(Zone& zone, Viewport& viewport, ToolBench& bench, Services& services, Controls& controls) {
  // The presets come last: they only fill swatches.
  {
    ToolContext ctx = toolContext(zone, viewport, bench, services, controls);
    bench.tools.choose(ctx, Tool::pointer);
  }

  viewport.render.underlayOn = true;
  viewport.render.heightRange = 100.0f;

  bench.palette.activeColor = kBlack;

  zone.doc.setActiveLayer(0);

  viewport.render.showLines = true;
  viewport.render.showLabels = true;

  viewport.wheelOn = true;

  startView(navigation(zone, viewport, bench, controls, services.dialogs));
  loadColourPresets(bench.palette, *services.settings);
}

void beginRunning(Viewport& viewport) {
  viewport.render.flashLevel = 255;
  viewport.render.flashRising = false;
}

void runFrame(Editor& ed) {
  drawFrame(ed, ed, ed, ed, ed.controls);
  stepPulse(ed.render);
}

void layoutForWindow(Editor& ed, float outerWidth, float clientHeight) {
  const ControlRect before = ed.controls.map;
  // Each assignment stands alone: a window too small for the panels still moves them, it
  // only leaves the surface at its last size that made sense. The height is the client
  // area's own rather than the outer height less a fixed amount: title bars, menu bars and
  // the status bar differ in height from one desktop and scale factor to the next.
  ControlRect& map = ed.controls.map;
  if (clientHeight >= 0) map.height = clientHeight;

  ed.controls.optionPanelLeft = outerWidth - 4095;
  ed.controls.toolPanelLeft = ed.controls.optionPanelLeft;

  const float mapWidth = ed.controls.optionPanelLeft - 120;
  if (mapWidth >= 0) map.width = mapWidth;

  if (map.width != before.width || map.height != before.height)
    followMapResize(ed, ed, ed, ed.controls, before.width, before.height, map.width, map.height);
}

void followMapResize(const Zone& zone, Viewport& viewport, ToolBench& bench, ScaleReadout& readout, float oldWidth,
                     float oldHeight, float newWidth, float newHeight) {
  // An empty map has nothing to keep in sight; its origin stays where the start put it.
  if (zone.doc.lines().empty() && zone.doc.labels().empty()) return;
  // Nothing is let in while the window is being resized: a fit here runs inside the
  // resize event.
  Navigation nav = navigation(zone, viewport, bench, readout, nullptr);

  // A fit replayed on copies for the old size tells whether the view is still the one a
  // fit left there (after a load or the fit button, and not panned or zoomed since).
  View asFitted = viewport.view;
  ScaleReadout readoutCopy = readout;
  PointerState pointer = bench.pointer;
  Navigation probe{asFitted, zone.doc, readoutCopy, pointer, oldWidth, oldHeight, nullptr};
  fitToContent(probe);
  if (!zone.doc.lines().empty() && asFitted == viewport.view) {
    // Such a view is fitted again to the new size, so that a maximized window, or a frame
    // that arrived after the load, still shows the whole map.
    nav.surfaceWidth = newWidth;
    nav.surfaceHeight = newHeight;
    fitToContent(nav);
    return;
  }
  // Otherwise the map point at the centre of the map area stays there.
  viewport.view.adjustOffset((newWidth - oldWidth) / 2, (newHeight - oldHeight) / 2);
}

// The question comes before the end timer starts, and not again once it runs.
void requestExit(Editor& ed) {
  if (ed.shutdown.endTimerEnabled) return;
  // A trail being walked goes into the map first, so that the question covers it.
  endTrailChain({ed, ed, ed, ed, ed.controls}, false);
  if (mayClose(ed, ed, ed, ed.controls)) ed.shutdown.endTimerEnabled = true;
}

bool closeRequested(Editor& ed) {
  requestExit(ed);
  return true;
}

void shutdownTick(Editor& ed) {
  if (!ed.shutdown.endTimerEnabled || ed.shutdown.ended) return;
  ++ed.shutdown.endTicks;
  if (ed.shutdown.endTicks == 1) ed.wheelOn = false;
  if (ed.shutdown.endTicks == 2) endProgram(ed.shutdown);
}

void endProgram(ShutdownState& shutdown) {
  shutdown.endTimerEnabled = false;
  shutdown.ended = true;
}

void chooseUnderlay(Editor& ed) {
  const auto path = askUnderlayFile(ed, ed, "Open Underlay Image");
  if (!path) return;
  loadUnderlay(ed, ed, ed, ed, ed, ed.controls, *path);
}

void loadUnderlay(Zone& zone, Viewport& viewport, const ToolBench& bench, const GameLink& game, Services& services,
                  Controls& controls, const std::string& path) {
  if (openUnderlayPicture(viewport, zone, services, path, false)) drawFrame(zone, viewport, bench, game, controls);
}

void setUnderlayMode(Editor& ed, UnderlayMode mode) {
  ed.render.underlayOn = mode != UnderlayMode::none;
  ed.render.tracingPaperOn = mode == UnderlayMode::tracingPaper;
  ed.controls.focusMap();
}

void closeUnderlay(Editor& ed) {
  // Closing the user's pictures puts the built-in parchment back; the switches stay, so
  // the map keeps the look the user chose (on, tracing paper or off).
  if (!ed.makeBuiltInUnderlay) return;
  closeUnderlayPictures(ed, ed, ed);
  drawFrame(ed, ed, ed, ed, ed.controls);
}

std::string programFolder() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : program.parent_path().string();
}

GuidePlaces guidePlaces(const std::string& applicationFolder) {
  // An installed program finds the guide where `cmake --install` puts documentation; one
  // run from its build folder finds the copy beside it.
  GuidePlaces places;
  places.installed =
      (std::filesystem::path(applicationFolder) / "../share/doc/cartovane/readme.txt").lexically_normal().string();
  places.beside = applicationFolder + "/readme.txt";
  std::error_code ec;
  for (const std::string& candidate : {places.installed, places.beside}) {
    if (std::filesystem::is_regular_file(candidate, ec)) {
      places.found = candidate;
      break;
    }
  }
  return places;
}

std::string aboutText(const GuidePlaces& guide) {
  const std::string where = guide.found.empty()
                                ? "the user's guide, readme.txt, was not found (looked for " + guide.installed +
                                      " and " + guide.beside + ")"
                                : "everything you need is in the user's guide, " + guide.found + " (Help > Readme)";
  return "Cartovane - Offline Everquest map editor\r\n"
         "Author: The Cartovane developers\r\n"
         "Made by: the Cartovane project\r\n"
         "Web: none - " + where + "\r\n"
         "Version: " +
         std::string(CARTOVANE_VERSION);
}

std::string aboutText() { return aboutText(guidePlaces(programFolder())); }

void showAbout(Editor& ed) { ed.dialogs->message(aboutText()); }

void openReadme(Editor& ed, const std::string& applicationFolder) {
  const GuidePlaces places = guidePlaces(applicationFolder);
  if (places.found.empty()) {
    ed.dialogs->message("The user's guide was not found: neither \"" + places.installed + "\" nor \"" +
                        places.beside + "\" is there");
    return;
  }
  // The program shows the guide itself: a desktop whose handler for text files is a
  // terminal program, or none at all, would otherwise show the user nothing.
  std::string error;
  if (!ed.dialogs->showGuide(places.found, error))
    ed.dialogs->message("Could not show the user's guide \"" + places.found + "\": " + error);
}

}  // namespace cartovane
