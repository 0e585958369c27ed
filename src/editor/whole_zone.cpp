#include "editor/whole_zone.h"

#include <optional>

#include "editor/layers.h"
#include "document/map_file.h"
#include "editor/open_map.h"
#include "editor/recent_files.h"
#include "editor/editor.h"
#include "editor/file_dialogs.h"
#include "editor/trail_commands.h"
#include "editor/underlay_commands.h"

namespace cartovane {

void openWholeZone(Zone& zone, Viewport& viewport, ToolBench& bench, GameLink& game, Services& services,
                   Controls& controls, const std::string& chosenPath) {
  const ZoneFiles files = findZoneFiles(chosenPath);
  // Every file is read before a layer is emptied: when none of them can be read, the
  // layers keep what they hold. The base file comes last: its load fits the view, which
  // then takes in every layer, and leaves the base layer active as a fresh start would.
  std::array<std::optional<MapFileBytes>, kLayerCount> texts;
  bool anyRead = false;
  for (MapLayer layer = kLayerCount - 1; layer >= 0; --layer) {
    if (files[layer].empty()) continue;
    MapFileBytes file;
    if (readLayerFile(*services.dialogs, files[layer], file)) texts[layer] = std::move(file);
    anyRead = anyRead || texts[layer].has_value();
  }
  if (!anyRead) return;
  // The zone open now closes: a trail being walked goes into it first.
  endTrailChain({game, zone, viewport, bench, controls}, false);
  // One step, named after the zone's base file even when a layer file was chosen.
  StepScope step(zone.history, "Open zone " + fileNameOfPath(files[0]));
  for (MapLayer layer = 0; layer < kLayerCount; ++layer) clearLayer(zone, layer);
  bool anyLoaded = false;
  for (MapLayer layer = kLayerCount - 1; layer >= 0; --layer) {
    if (!texts[layer]) continue;
    if (!loadIntoLayer(zone, viewport, bench, services, controls, files[layer], std::move(*texts[layer]), layer))
      continue;
    makeLayerActive(zone, viewport, bench, controls, layer);
    anyLoaded = true;
  }
  // The file the user chose, not the base file found for it: reopening it finds the same
  // zone again.
  if (!anyLoaded) return;
  rememberRecent(services.settings, {RecentEntry::Kind::wholeZone, 0, chosenPath});
  restoreZoneUnderlays(viewport, zone, services);
}

void chooseWholeZone(Editor& ed) {
  const auto chosen =
      ed.dialogs->openFile({"Open Zone", dialogFolder(ed.doc, ed.settings, "previousMapFolder"), "", kMapFileFilter});
  if (!chosen || chosen->empty()) return;
  openWholeZone(ed, ed, ed, ed, ed, ed.controls, *chosen);
}

}  // namespace cartovane
