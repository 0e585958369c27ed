#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/map_diff.h"
#include "render/overlays.h"

namespace cartovane {

struct Controls;
struct Editor;
struct GameLink;
struct Services;
struct ToolBench;
struct Viewport;
struct Zone;

// File > Compare with...: another version of a layer's file shown over the map, what
// differs in it marked by kind (render/compare_overlay.h) with the counts in the status
// bar, until File > Stop Comparing. Nothing of it goes into the document, the history or
// a saved file; the marks follow the layer as it is edited.
struct LayerComparison {
  MapLayer layer = 0;
  std::string path;  // the other version
  MapRecords other;
  // The layer's records the marks were worked out for, and the document's revision then:
  // a new revision that left them as they were (a selection) costs no new comparison.
  MapRecords compared;
  std::uint64_t revision = 0;
  MapDiff diff;
  std::shared_ptr<const ComparedRecords> marks;
};

// Asks for the other version (the dialog starts in the active layer's folder), then
// compareActiveLayerWith.
void chooseComparison(Editor& ed);
// Compares the active layer with the file at `path`, in place of any comparison before. A
// file that does not read whole is named in a message, and nothing is compared.
void compareActiveLayerWith(Zone& zone, Viewport& viewport, const ToolBench& bench, const GameLink& game,
                            Services& services, Controls& controls, const std::string& path);
void stopComparing(Editor& ed);
// Brings the marks and the status bar's counts up to the layer as it is now; the frame
// calls it before it draws.
void refreshComparison(Zone& zone, Controls& controls);
// "Compared with zone.txt: 3 added, 2 removed, 1 changed", for the status bar.
std::string comparisonText(const LayerComparison& comparison);

}  // namespace cartovane
