#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/map_document.h"
#include "document/status.h"

namespace cartovane {

// What changed between two versions of a map file, record by record: rows move, lines are
// stored either way round and numbers are written with other digits, so the text of the
// files says little.
//
// Records are matched in two rounds. First the records that are the same as Cartovane
// would write them (the same row in its number form; a line also drawn the other way).
// Then, of the rest, a line matches one whose two ends each lie within the tolerance of
// its own (either way round), the nearest first and one of the same colour before another;
// a label matches one whose point lies within the tolerance, one of the same text first,
// then the nearest. Such a pair is one record changed: moved within the tolerance,
// recoloured, or a label's text or size changed. What is left is removed (only in the old
// version) or added (only in the new one). Distances are in x, y and z.
inline constexpr float kDefaultDiffTolerance = 0.5f;

struct MapRecords {
  std::vector<MapLine> lines;
  std::vector<MapLabel> labels;
  bool empty() const { return lines.empty() && labels.empty(); }
};

// The records of one layer of a document, in list order.
MapRecords layerRecords(const MapDocument& doc, MapLayer layer);
// The records of a map file that reads whole; the message names the file and the row.
Status readMapRecords(const std::string& path, MapRecords& out);

struct MapDifference {
  enum class Kind : std::uint8_t { added, removed, changed };
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  Kind kind = Kind::added;
  bool line = true;                // a line, else a label
  std::uint32_t oldIndex = kNone;  // into the old records' list of its kind; kNone when added
  std::uint32_t newIndex = kNone;  // into the new records'; kNone when removed
};

struct MapDiff {
  // Added ones in the new version's order, then removed ones and changed ones in the old
  // version's; lines before labels in each.
  std::vector<MapDifference> differences;
  int added = 0, removed = 0, changed = 0;
  bool same() const { return differences.empty(); }
};

// Near linear in the records: the records near one are found in a grid of cells of the
// tolerance, not among all of them.
MapDiff diffRecords(const MapRecords& old, const MapRecords& now, float tolerance = kDefaultDiffTolerance);

// One difference as a row of text: "+ ROW", "- ROW" or "~ OLDROW -> NEWROW", each record
// in Cartovane's number form without a row end.
std::string differenceText(const MapRecords& old, const MapRecords& now, const MapDifference& d);
// "3 added, 2 removed, 1 changed".
std::string diffSummary(int added, int removed, int changed);

// The difference of one pair of files: two files given, or one layer's files of two zones
// ("" for a layer file that is not there, whose records are none).
struct FileDiff {
  MapLayer layer = 0;
  std::string oldPath, newPath;
  MapRecords old, now;
  MapDiff diff;
};
// The files compared, or of the zones of the two base files layer by layer: each layer for
// which either zone has a file. Returns the failure of every file that cannot be read
// whole, each naming its file; none when `out` holds the comparison.
std::vector<Status> diffFiles(const std::string& oldPath, const std::string& newPath, float tolerance,
                              std::vector<FileDiff>& out);
std::vector<Status> diffZones(const std::string& oldBase, const std::string& newBase, float tolerance,
                              std::vector<FileDiff>& out);

}  // namespace cartovane
