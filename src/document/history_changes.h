#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "document/document_observer.h"
#include "document/map_document.h"

namespace cartovane {

// The primitive differences an undo step is made of. Each keeps only what the document
// does not hold at the moment: records that were removed while the removal stands,
// records that were appended while the append is undone. So the history costs memory in
// proportion to what the edits changed, never a copy of the document.

// Records added at the end of their list.
template <typename T>
struct Appended {
  std::uint32_t count = 0;
  std::vector<T> undone;  // the appended records while the append is undone, else empty
};

// Records taken out of their list.
template <typename T>
struct Removed {
  std::vector<IndexRun> runs;  // where they stood before the removal
  std::vector<T> records;      // while the removal stands, else empty
};

struct ColourEntry {
  std::uint32_t index = 0;
  Rgb before;
};

// Records given one colour; entries ascend by index.
template <typename T>
struct Recoloured {
  std::vector<ColourEntry> entries;
  Rgb now;
};

// Records whose fields were replaced. Each entry holds the fields its record does not hold
// now: what it was while the change stands, what it became while the change is undone.
template <typename T>
struct ReplacedEntry {
  std::uint32_t index = 0;
  T other;
};
template <typename T>
struct Replaced {
  std::vector<ReplacedEntry<T>> entries;
};

struct Renamed {
  MapLayer layer = 0;
  std::string before;
  std::string now;
};

// A layer's table of file rows replaced (a file read into it, the layer emptied): `other`
// is the table the layer does not hold now, the one it had while the change is undone and
// the one it got while it stands. Undo and redo trade it with the layer's, so the rows a
// save copies back always belong to the file the layer is tied to.
struct SourceSwapped {
  MapLayer layer = 0;
  SourceRows other;
};

using Change = std::variant<Appended<MapLine>, Appended<MapLabel>, Removed<MapLine>, Removed<MapLabel>,
                            Recoloured<MapLine>, Recoloured<MapLabel>, Replaced<MapLine>, Replaced<MapLabel>,
                            Renamed, SourceSwapped>;

// The sizes of the two lists, walked through a step before it is applied, so that a step
// which does not fit the document (it was changed behind the history's back) is refused
// whole instead of half applied.
struct ListSizes {
  std::size_t lines = 0;
  std::size_t labels = 0;
};

// Whether the change can be taken back (or made again) on lists of these sizes; when it
// can, `sizes` becomes what the lists will be afterwards.
bool revertFits(const Change& change, ListSizes& sizes);
bool reapplyFits(const Change& change, ListSizes& sizes);

// The document keeps the selection in step (see MapDocument): restored and re-made records
// come back unselected, the others keep their place in it.
void revert(Change& change, MapDocument& doc);
void reapply(Change& change, MapDocument& doc);

// Heap bytes the change holds, and the part of them that is whole records.
std::size_t bytesHeld(const Change& change);
std::size_t recordBytesHeld(const Change& change);

}  // namespace cartovane
