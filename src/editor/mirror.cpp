/*
 * Turns the editor's current state into the captions, colours and texts the window shows, built
 * afresh on each call with nothing kept between calls. Layer captions come from one function,
 * which the command that moves records to another layer also uses, so its messages name a layer
 * just as its box does.
 */
#include "editor/mirror.h"

#include "document/map_file.h"
#include "editor/editor.h"
#include "editor/status_text.h"
#include "editor/underlay_commands.h"
#include "editor/window_title.h"
#include "interaction/tool_hints.h"

namespace cartovane {

std::string layerCaption(const MapDocument& doc, MapLayer layer) {
  const std::string& path = doc.layerFileName(layer);
  return path.empty() ? layerDefaultName(layer) : fileNameOfPath(path);
}

ShownControls shownControls(const Editor& ed) {
  ShownControls shown;
  shown.windowTitle = windowTitle(ed);
  const MapLayer active = ed.doc.activeLayer();
  for (MapLayer l = 0; l < kLayerCount; ++l) {
    shown.layerCaption[l] = layerCaption(ed.doc, l);
    shown.activeLayerMarker[l] = l == active ? kPureRed : kWhite;
  }
  // Only the current tool's entry is set, as toolSunken starts out all false.
  shown.toolSunken[static_cast<std::size_t>(ed.tools.current())] = true;
  const Rgb c = ed.palette.activeColor;
  shown.activeColourSwatch = c;
  shown.sliderCaption = {std::to_string(c.red), std::to_string(c.green), std::to_string(c.blue)};
  shown.presetSwatch = ed.palette.presetSwatch;
  shown.backgroundSwatch = ed.palette.background;
  // While an underlay is calibrated its clicks are what the map is for.
  shown.toolHint = ed.calibrating ? calibrationHint(ed) : std::string(toolHint(ed.tools.current()));
  shown.selection = selectionText(ed.doc);
  // Without a comparison the text stays empty.
  if (ed.comparison) shown.comparison = comparisonText(*ed.comparison);
  shown.lastCommand = ed.controls.status.lastCommand;
  return shown;
}

}  // namespace cartovane
