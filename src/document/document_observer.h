#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/colour.h"

namespace cartovane {

struct MapLine;
struct MapLabel;
struct SourceRows;
class MapDocument;
// A layer number, 0 (the base layer) to 3.
using MapLayer = int;

// A stretch of consecutive record indices, [first, first + count).
struct IndexRun {
  std::uint32_t first = 0;
  std::uint32_t count = 0;

  friend constexpr bool operator==(const IndexRun&, const IndexRun&) = default;
};

// Told of every change a MapDocument makes to its records and file names, after it is
// made. Only the document's own operations notify; code that writes the public lists
// directly changes nothing an observer keeps; the selection is no edit and is not told.
class DocumentObserver {
 public:
  virtual ~DocumentObserver() = default;

  // The record now last in its list.
  virtual void lineAppended(const MapLine& line) = 0;
  virtual void labelAppended(const MapLabel& label) = 0;
  // `runs` are ascending, apart and in the indices the records had before the removal;
  // `removed` holds the records in that order. Both are the observer's to keep.
  virtual void linesRemoved(std::vector<IndexRun>&& runs, std::vector<MapLine>&& removed) = 0;
  virtual void labelsRemoved(std::vector<IndexRun>&& runs, std::vector<MapLabel>&& removed) = 0;
  // Called only when the colour really changed.
  virtual void lineRecoloured(int index, Rgb before, const MapLine& now) = 0;
  virtual void labelRecoloured(int index, Rgb before, const MapLabel& now) = 0;
  // The record's fields were replaced (moved, reshaped, retyped, given to another layer);
  // `before` is what it held, `now` what it holds.
  virtual void lineReplaced(std::uint32_t index, const MapLine& before, const MapLine& now) = 0;
  virtual void labelReplaced(std::uint32_t index, const MapLabel& before, const MapLabel& now) = 0;
  virtual void layerRenamed(MapLayer layer, const std::string& before, const std::string& now) = 0;
  // The layer's table of file rows was replaced; `before` is the table it held, the
  // observer's to keep. A layer is tied to its file's rows as much as to its file's name,
  // so whoever puts a layer back as it was puts its table back too.
  virtual void layerSourceReplaced(MapLayer layer, SourceRows&& before) = 0;
};

}  // namespace cartovane
