/*
 * Takes one recorded change back or makes it again on a document, and tells beforehand whether
 * that is possible and how much memory the change holds. Each public function at the end visits
 * the variant and lands in the overload for that kind of change. Records and row tables move
 * between change and document, so a change alternates between two states and revert and reapply
 * must take turns. Applying checks nothing: first walk a whole step through the fitting functions
 * with one ListSizes, last change first for an undo, first change first for a redo.
 */
#include "document/history_changes.h"

#include <type_traits>

#include "document/record_runs.h"

namespace cartovane {

// Undo and redo put whole runs of records back where they were, which no public operation
// of the document does; every use counts as a change of the document. The records go out
// and come back through the document's own takeRuns and putBackRuns, which keep the
// selection by the rule of undo and redo: records that stay keep their place in it, records
// brought back come unselected.
struct DocumentHistoryAccess {
  // The records, for changes of their fields in place (they keep their selection).
  template <typename T>
  static std::vector<T>& fieldsOf(MapDocument& doc) {
    doc.changed();
    return doc.listOf<T>();
  }
  template <typename T>
  static std::size_t sizeOf(MapDocument& doc) {
    return doc.listOf<T>().size();
  }
  template <typename T>
  static void take(MapDocument& doc, const std::vector<IndexRun>& runs, std::vector<T>& out) {
    doc.takeRuns(runs, out);
  }
  template <typename T>
  static void putBack(MapDocument& doc, const std::vector<IndexRun>& runs, std::vector<T>& records) {
    doc.putBackRuns(runs, records);
  }
  static std::string& fileNameOf(MapDocument& doc, MapLayer layer) {
    doc.changed();
    return doc.layerFileNames_[layer];
  }
  static SourceRows& sourceOf(MapDocument& doc, MapLayer layer) {
    doc.changed();
    return doc.layerSources_[layer];
  }
};

namespace {

using Access = DocumentHistoryAccess;

// Returns a reference, so that the fitting functions carry the simulated size on to the next
// change of the step.
template <typename T>
std::size_t& sizeOf(ListSizes& sizes) {
  if constexpr (std::is_same_v<T, MapLine>)
    return sizes.lines;
  else
    return sizes.labels;
}

// A string whose capacity is no more than an empty one's sits in its own object and costs no heap.
// Otherwise the terminator is added: capacity 30 counts as 31.
std::size_t heapOf(const std::string& s) { return s.capacity() > std::string().capacity() ? s.capacity() + 1 : 0; }

template <typename T>
std::size_t recordBytes(const std::vector<T>& records) {
  // Capacity, not size: reserved but unused slots are held memory too.
  std::size_t bytes = records.capacity() * sizeof(T);
  if constexpr (std::is_same_v<T, MapLabel>)
    for (const MapLabel& p : records) bytes += heapOf(p.text);
  return bytes;
}

// One past the highest index the runs cover. Reads the last run only, so the runs must ascend:
// {2,3},{8,2} gives 10.
std::size_t runsEnd(const std::vector<IndexRun>& runs) {
  return runs.empty() ? 0 : std::size_t{runs.back().first} + runs.back().count;
}

// --- fitting

template <typename T>
bool fitsRevert(const Appended<T>& c, ListSizes& s) {
  std::size_t& n = sizeOf<T>(s);
  // A filled `undone` means the append is already undone. The count test also keeps the
  // subtraction below from wrapping around.
  if (!c.undone.empty() || c.count > n) return false;
  n -= c.count;
  return true;
}

template <typename T>
bool fitsReapply(const Appended<T>& c, ListSizes& s) {
  if (c.undone.size() != c.count) return false;
  sizeOf<T>(s) += c.count;
  return true;
}

template <typename T>
bool fitsRevert(const Removed<T>& c, ListSizes& s) {
  std::size_t& n = sizeOf<T>(s);
  // The runs are positions in the list as it was before the removal, so they are measured against
  // the size after restoring. With runs {2,3},{8,2} and 5 records, a list of 5 fits (10 <= 10), a
  // list of 4 does not (10 > 9).
  if (c.records.size() != runsTotal(c.runs) || runsEnd(c.runs) > n + c.records.size()) return false;
  n += c.records.size();
  return true;
}

template <typename T>
bool fitsReapply(const Removed<T>& c, ListSizes& s) {
  std::size_t& n = sizeOf<T>(s);
  // Records still held mean the removal already stands.
  if (!c.records.empty() || runsEnd(c.runs) > n) return false;
  n -= runsTotal(c.runs);
  return true;
}

template <typename T>
bool fitsEither(const Recoloured<T>& c, ListSizes& s) {
  // Entries ascend by index, so the last one answers for the others.
  return c.entries.empty() || c.entries.back().index < sizeOf<T>(s);
}
template <typename T>
bool fitsRevert(const Recoloured<T>& c, ListSizes& s) { return fitsEither(c, s); }
template <typename T>
bool fitsReapply(const Recoloured<T>& c, ListSizes& s) { return fitsEither(c, s); }

template <typename T>
bool fitsEither(const Replaced<T>& c, ListSizes& s) {
  // Unlike recolour entries, these may repeat a record and come in any order, so each index is
  // tested.
  for (const ReplacedEntry<T>& e : c.entries)
    if (e.index >= sizeOf<T>(s)) return false;
  return true;
}
template <typename T>
bool fitsRevert(const Replaced<T>& c, ListSizes& s) { return fitsEither(c, s); }
template <typename T>
bool fitsReapply(const Replaced<T>& c, ListSizes& s) { return fitsEither(c, s); }

// The layer indexes the document's file names and row tables directly; list sizes play no part for
// these changes.
bool validLayer(MapLayer layer) { return layer >= 0 && layer < kLayerCount; }
bool fitsRevert(const Renamed& c, ListSizes&) { return validLayer(c.layer); }
bool fitsReapply(const Renamed& c, ListSizes&) { return validLayer(c.layer); }
bool fitsRevert(const SourceSwapped& c, ListSizes&) { return validLayer(c.layer); }
bool fitsReapply(const SourceSwapped& c, ListSizes&) { return validLayer(c.layer); }

// --- applying

// The last `count` records of a list of `size`, as one run.
std::vector<IndexRun> tailRun(std::size_t size, std::uint32_t count) {
  return {{static_cast<std::uint32_t>(size - count), count}};
}

template <typename T>
void undoChange(Appended<T>& c, MapDocument& doc) {
  if (c.count == 0) return;
  // The appended records are the tail only once every later change of the list has been undone.
  Access::take(doc, tailRun(Access::sizeOf<T>(doc), c.count), c.undone);
}

template <typename T>
void redoChange(Appended<T>& c, MapDocument& doc) {
  if (c.count == 0) return;
  // The run is given as it will stand after the return: 7 records now and 3 coming back make
  // {7,3}.
  Access::putBack(doc, tailRun(Access::sizeOf<T>(doc) + c.count, c.count), c.undone);
}

template <typename T>
void undoChange(Removed<T>& c, MapDocument& doc) {
  Access::putBack(doc, c.runs, c.records);
}

template <typename T>
void redoChange(Removed<T>& c, MapDocument& doc) {
  Access::take(doc, c.runs, c.records);
}

template <typename T>
void undoChange(Recoloured<T>& c, MapDocument& doc) {
  std::vector<T>& list = Access::fieldsOf<T>(doc);
  // Each record gets its own old colour back, while redo needs just the one shared colour. The
  // index is not checked here.
  for (const ColourEntry& e : c.entries) list[e.index].setColour(e.before);
}

template <typename T>
void redoChange(Recoloured<T>& c, MapDocument& doc) {
  std::vector<T>& list = Access::fieldsOf<T>(doc);
  for (const ColourEntry& e : c.entries) list[e.index].setColour(c.now);
}

// An entry's record and its other fields trade places (both name the same source row).
// The same record may stand in several entries, so undoing walks them backwards and
// redoing forwards.
template <typename T>
void undoChange(Replaced<T>& c, MapDocument& doc) {
  std::vector<T>& list = Access::fieldsOf<T>(doc);
  // A record changed from A to B to C has entries holding A, then B. Backwards, the swaps leave B,
  // then A in the list and the entries holding B and C, ready for the forward walk.
  for (auto e = c.entries.rbegin(); e != c.entries.rend(); ++e) std::swap(list[e->index], e->other);
}

template <typename T>
void redoChange(Replaced<T>& c, MapDocument& doc) {
  std::vector<T>& list = Access::fieldsOf<T>(doc);
  for (ReplacedEntry<T>& e : c.entries) std::swap(list[e.index], e.other);
}

void undoChange(Renamed& c, MapDocument& doc) { Access::fileNameOf(doc, c.layer) = c.before; }
void redoChange(Renamed& c, MapDocument& doc) { Access::fileNameOf(doc, c.layer) = c.now; }
void undoChange(SourceSwapped& c, MapDocument& doc) { std::swap(Access::sourceOf(doc, c.layer), c.other); }
// A swap is its own inverse, so both directions share it.
void redoChange(SourceSwapped& c, MapDocument& doc) { undoChange(c, doc); }

// --- memory

template <typename T>
std::pair<std::size_t, std::size_t> held(const Appended<T>& c) {
  const std::size_t records = recordBytes(c.undone);
  return {records, records};
}

template <typename T>
std::pair<std::size_t, std::size_t> held(const Removed<T>& c) {
  const std::size_t records = recordBytes(c.records);
  // The runs count towards the total but not towards the record part, the second of the pair.
  return {records + c.runs.capacity() * sizeof(IndexRun), records};
}

template <typename T>
std::pair<std::size_t, std::size_t> held(const Recoloured<T>& c) {
  return {c.entries.capacity() * sizeof(ColourEntry), 0};
}

template <typename T>
std::pair<std::size_t, std::size_t> held(const Replaced<T>& c) {
  // An entry counts as record memory whole, its index included.
  std::size_t records = c.entries.capacity() * sizeof(ReplacedEntry<T>);
  if constexpr (std::is_same_v<T, MapLabel>)
    for (const ReplacedEntry<MapLabel>& e : c.entries) records += heapOf(e.other.text);
  return {records, records};
}

std::pair<std::size_t, std::size_t> held(const Renamed& c) {
  return {heapOf(c.before) + heapOf(c.now), 0};
}

std::pair<std::size_t, std::size_t> held(const SourceSwapped& c) {
  return {heapOf(c.other.bytes) + c.other.rows.capacity() * sizeof(SourceRows::Row) + heapOf(c.other.rowEnd), 0};
}

}  // namespace

// A refused change leaves `sizes` as it was.
bool revertFits(const Change& change, ListSizes& sizes) {
  return std::visit([&](const auto& c) { return fitsRevert(c, sizes); }, change);
}

bool reapplyFits(const Change& change, ListSizes& sizes) {
  return std::visit([&](const auto& c) { return fitsReapply(c, sizes); }, change);
}

void revert(Change& change, MapDocument& doc) {
  std::visit([&](auto& c) { undoChange(c, doc); }, change);
}

void reapply(Change& change, MapDocument& doc) {
  std::visit([&](auto& c) { redoChange(c, doc); }, change);
}

std::size_t bytesHeld(const Change& change) {
  return std::visit([](const auto& c) { return held(c).first; }, change);
}

std::size_t recordBytesHeld(const Change& change) {
  return std::visit([](const auto& c) { return held(c).second; }, change);
}

}  // namespace cartovane
