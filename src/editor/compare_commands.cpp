/*
 * Compares one layer of the open zone with a map file and keeps the marks that show the
 * differences. compareActiveLayerWith reads the file into a new LayerComparison held by the zone,
 * and refreshComparison works out the diff and the marks from it, again whenever the layer's
 * records have changed. The layer is fixed when the comparison starts, so making another layer
 * active later does not change what is compared. Stopping, or running out of memory during the
 * diff, drops the whole comparison.
 */
#include "editor/compare_commands.h"

#include <algorithm>
#include <new>
#include <optional>

#include "document/map_file.h"
#include "editor/editor.h"
#include "editor/file_dialogs.h"
#include "editor/open_map.h"
#include "editor/status_text.h"

namespace cartovane {

namespace {

// Exact, without a tolerance: the smallest change of a coordinate makes the records differ.
bool sameVertex(const MapVertex& a, const MapVertex& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The records as the comparison sees them: selection and source rows aside.
bool sameRecords(const MapRecords& a, const MapRecords& b) {
  const auto sameLine = [](const MapLine& p, const MapLine& q) {
    return sameVertex(p.start, q.start) && sameVertex(p.end, q.end) && p.colour() == q.colour();
  };
  const auto sameLabel = [](const MapLabel& p, const MapLabel& q) {
    return sameVertex(p.position, q.position) && p.colour() == q.colour() && p.size == q.size &&
           p.text == q.text;
  };
  // Order counts: the same records in another order are not the same here, which suits marks found
  // through indices. The four-iterator form also returns false for lists of different lengths.
  return std::equal(a.lines.begin(), a.lines.end(), b.lines.begin(), b.lines.end(), sameLine) &&
         std::equal(a.labels.begin(), a.labels.end(), b.labels.begin(), b.labels.end(), sameLabel);
}

ComparedRecords::Kind kindOf(MapDifference::Kind k) {
  switch (k) {
    case MapDifference::Kind::added:
      return ComparedRecords::Kind::added;
    case MapDifference::Kind::removed:
      return ComparedRecords::Kind::removed;
    case MapDifference::Kind::changed:
      break;
  }
  return ComparedRecords::Kind::changed;
}

// The indices in c.diff are used unchecked, so the diff must have been made from c.other and
// c.compared as they stand. Each call builds a new set, leaving one already handed out unchanged.
std::shared_ptr<const ComparedRecords> marksOf(const LayerComparison& c) {
  auto marks = std::make_shared<ComparedRecords>();
  for (const MapDifference& d : c.diff.differences) {
    // A removed record is the other version's; an added or changed one the layer's.
    const bool other = d.kind == MapDifference::Kind::removed;
    const MapRecords& from = other ? c.other : c.compared;
    const std::uint32_t index = other ? d.oldIndex : d.newIndex;
    if (d.line) {
      const MapLine& l = from.lines[index];
      marks->lines.push_back({l.start, l.end, kindOf(d.kind)});
    } else {
      const MapLabel& p = from.labels[index];
      marks->labels.push_back({p.position, kindOf(d.kind), p.text});
    }
  }
  return marks;
}

}  // namespace

void chooseComparison(Editor& ed) {
  const std::string& own = ed.doc.layerFileName(ed.doc.activeLayer());
  const std::string folder = own.empty() ? dialogFolder(ed.doc, ed.settings, "previousMapFolder") : folderOfPath(own);
  const std::optional<std::string> path = ed.dialogs->openFile({"Compare with", folder, "", kMapFileFilter});
  if (!path || path->empty()) return;
  compareActiveLayerWith(ed, ed, ed, ed, ed, ed.controls, *path);
}

void compareActiveLayerWith(Zone& zone, Viewport& viewport, const ToolBench& bench, const GameLink& game,
                            Services& services, Controls& controls, const std::string& path) {
  // Filled apart from the zone, so that a file that cannot be read leaves an earlier comparison in
  // place.
  LayerComparison c;
  if (Status s = readMapRecords(path, c.other); !s) {
    services.dialogs->message("Nothing was compared. " + s.message());
    return;
  }
  c.layer = zone.doc.activeLayer();
  c.path = path;
  zone.comparison = std::move(c);
  refreshComparison(zone, controls);
  drawFrame(zone, viewport, bench, game, controls);
}

void stopComparing(Editor& ed) {
  if (!ed.comparison) return;
  ed.comparison.reset();
  drawFrame(ed, ed, ed, ed, ed.controls);
}

void refreshComparison(Zone& zone, Controls& controls) {
  if (!zone.comparison) return;
  LayerComparison& c = *zone.comparison;
  // Two shortcuts, cheapest first: an unchanged revision ends here without copying records, and a
  // new revision with equal records ends below with the old marks kept. Without marks, as in a new
  // comparison, neither applies.
  if (c.marks && c.revision == zone.doc.revision()) return;
  c.revision = zone.doc.revision();
  MapRecords now = layerRecords(zone.doc, c.layer);
  if (c.marks && sameRecords(now, c.compared)) return;
  // Stored before the diff, whose newIndex values marksOf looks up in c.compared.
  c.compared = std::move(now);
  try {
    c.diff = diffRecords(c.other, c.compared);
    c.marks = marksOf(c);
  } catch (const std::bad_alloc&) {
    // Inside a frame no box can ask; the status bar says why the marks went.
    reportDone(controls, "Stopped comparing with " + fileNameOfPath(c.path) + ": there is not enough memory");
    // Last, because c refers into the comparison and the message above still needs its path.
    zone.comparison.reset();
    return;
  }
}

std::string comparisonText(const LayerComparison& c) {
  return "Compared with " + fileNameOfPath(c.path) + ": " + diffSummary(c.diff.added, c.diff.removed, c.diff.changed);
}

}  // namespace cartovane
