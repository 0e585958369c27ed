#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "document/colour.h"
#include "document/document_observer.h"
#include "document/status.h"

namespace cartovane {

inline constexpr int kLayerCount = 4;


// The number of the file row a record was read from (see SourceRows); kNoSourceRow for a
// record made in the editor.
inline constexpr std::uint32_t kNoSourceRow = 0xFFFFFFFFu;

// A point in map units, as the file holds it. Where it lands on the surface is the
// view's business, worked out when a frame is drawn.
struct MapVertex {
  float x = 0;
  float y = 0;
  float z = 0;
};

struct MapLine {
  MapVertex start;
  MapVertex end;
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::int16_t layer = 0;
  std::uint32_t sourceRow = kNoSourceRow;

  Rgb colour() const { return {red, green, blue}; }
  void setColour(Rgb c) { red = c.red, green = c.green, blue = c.blue; }
};

struct MapLabel {
  MapVertex position;
  // Bytes as stored in the file (8-bit text, Latin-1 at the Qt boundary): no leading or
  // trailing spaces, inner spaces already turned into "_".
  std::string text;
  std::int16_t size = 0;
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::int16_t layer = 0;
  std::uint32_t sourceRow = kNoSourceRow;

  Rgb colour() const { return {red, green, blue}; }
  void setColour(Rgb c) { red = c.red, green = c.green, blue = c.blue; }
};

// The fields of a row without its "L " / "P " prefix, read as the map file reader reads
// them; the layer and source row of `out` are left as they were. On failure
// the message says which field and why, and `out` may hold part of the fields.
Status readLineFields(std::string_view fieldText, MapLine& out);
Status readLabelFields(std::string_view fieldText, MapLabel& out);

// The file a layer was last read from, kept so that a save can write back what the user
// did not change exactly as it was: the file's bytes and its rows in file order. A record
// row is one entry; the rows between two record rows (comments, stray text, empty rows)
// are one kept entry together. An entry runs from its offset to the next entry's (the last
// to the end of the bytes) and includes its row end. Entries are numbered from
// firstNumber on; a record's sourceRow names the entry it was read from. Numbers are not
// used again by a later file, so a record from an earlier file never names a row of this
// one.
struct SourceRows {
  enum Kind : std::uint8_t { kept, line, label };
  struct Row {
    std::uint64_t offset : 62;
    std::uint64_t kind : 2;
  };

  std::string bytes;
  std::vector<Row> rows;
  std::uint32_t firstNumber = 0;
  // What ends the rows added to the file: its first row end ("\n", "\r\n" or "\r"); CR LF
  // for a file without any. Every row read keeps its own.
  std::string rowEnd = "\r\n";

  // The index into rows of the entry numbered `number`; rows.size() when it is not one.
  std::size_t indexOf(std::uint32_t number) const {
    const std::uint32_t at = number - firstNumber;  // wraps for numbers below firstNumber
    return number != kNoSourceRow && at < rows.size() ? at : rows.size();
  }
  std::size_t endOf(std::size_t index) const {
    return index + 1 < rows.size() ? static_cast<std::size_t>(rows[index + 1].offset) : bytes.size();
  }
  // The entry's bytes, row end included, and its text without the row end.
  std::string_view rowBytes(std::size_t index) const {
    return std::string_view(bytes).substr(rows[index].offset, endOf(index) - rows[index].offset);
  }
  std::string_view rowText(std::size_t index) const;
};
// "Base Layer" for 0, "Layer N" for 1 to 3.
std::string layerDefaultName(MapLayer layer);

// Leading and trailing spaces (code 32 only) removed, every inner space turned into "_".
std::string spacesToUnderscores(std::string_view text);

// The records of up to four map files, interleaved in append order, with each layer's
// file name and the active layer. The document owns them: every change goes through an
// operation below, and each one moves revision() on, so that whatever is drawn or cached
// from the records can tell by one comparison whether they are as it saw them.
//
// Beside the records it holds the selection, the set of records the user has picked: one
// flag per record, kept in step with the lists. Selecting is no change of the records; it
// moves selectionRevision() instead. Records appended, or brought back by an undo or a
// redo, come unselected; a record removed leaves the set; a record whose fields are
// replaced or recoloured stays in it as it was.
class MapDocument {
 public:
  const std::vector<MapLine>& lines() const { return lines_; }
  const std::vector<MapLabel>& labels() const { return labels_; }
  const MapLine& line(std::size_t index) const { return lines_[index]; }
  const MapLabel& label(std::size_t index) const { return labels_[index]; }
  int lineCount() const { return static_cast<int>(lines_.size()); }
  int labelCount() const { return static_cast<int>(labels_.size()); }
  const std::array<std::string, kLayerCount>& layerFileNames() const { return layerFileNames_; }
  const std::string& layerFileName(MapLayer layer) const { return layerFileNames_[layer]; }
  MapLayer activeLayer() const { return activeLayer_; }
  // The file the layer was last read from; no rows when it was never read from one, or
  // was cleared since.
  const SourceRows& layerSource(MapLayer layer) const { return layerSources_[layer]; }
  // Moves on with every change of anything above; never goes back. The selection has a
  // revision of its own.
  std::uint64_t revision() const { return revision_; }

  // The selection. Indices must lie within the lists.
  bool lineSelected(std::size_t index) const { return lineSelection_[index] != 0; }
  bool labelSelected(std::size_t index) const { return labelSelection_[index] != 0; }
  std::size_t selectedLineCount() const { return selectedLines_; }
  std::size_t selectedLabelCount() const { return selectedLabels_; }
  bool anySelected() const { return selectedLines_ + selectedLabels_ > 0; }
  // Moves on with every change of the selection, and never goes back.
  std::uint64_t selectionRevision() const { return selectionRevision_; }

  // Field text is a row without its "L " / "P " prefix. The record goes to `layer`, or to
  // the active layer when none is named. On failure nothing is appended and the message
  // says which field and why. A reader gives the number of the file row the text comes from.
  Status addLineFromText(std::string_view fieldText, std::optional<MapLayer> layer = std::nullopt,
                         std::uint32_t sourceRow = kNoSourceRow);
  Status addLabelFromText(std::string_view fieldText, std::optional<MapLayer> layer = std::nullopt,
                          std::uint32_t sourceRow = kNoSourceRow);

  // Starts the layer's table of file rows afresh for a file about to be read into it,
  // with numbers for up to `maxRows` entries, and returns it for the reader to fill.
  // The records the layer already holds keep numbers of no row of the new table. Layers
  // outside 0 to 3 are refused (nullptr).
  SourceRows* startLayerSource(MapLayer layer, std::size_t maxRows);

  // A whole record as it is, layer included (copies, pastes, tests); it comes unselected.
  void addLine(const MapLine& line);
  void addLabel(MapLabel label);

  // Room for `more` lines beyond those held, so a reader that knows roughly how many rows
  // come saves the copies of a growing list; what stays unused can be given back after.
  void reserveLines(std::size_t more) { lines_.reserve(lines_.size() + more); }
  void releaseUnusedLineRoom() {
    if (lines_.capacity() - lines_.size() > lines_.size() / 4) lines_.shrink_to_fit();
  }

  // Removing a layer's records or all of them also forgets the files they were read from.
  void removeLayerRecords(MapLayer layer);
  bool layerHasRecords(MapLayer layer) const;
  void clearDocument();
  void removeLastLine();
  void removeLastLabel();
  // Every selected line and label, of all layers; the rest keep their order. The number
  // of records removed.
  std::size_t removeSelected();
  // False, and nothing reported, when the record has the colour already.
  bool setLineColour(int index, Rgb colour);
  bool setLabelColour(int index, Rgb colour);
  // The record takes the fields of `now`: position, colour, text, size and layer; it keeps
  // its place in the selection and the file row it came from, so that a record put back as it was is
  // saved as that row again. False, and nothing reported, when the index is outside the
  // list, the layer is not 0 to 3, or nothing differs.
  bool replaceLine(std::size_t index, const MapLine& now);
  bool replaceLabel(std::size_t index, const MapLabel& now);
  void setLayerFileName(MapLayer layer, const std::string& path);
  // Layers outside 0 to 3 are refused.
  void setActiveLayer(MapLayer layer);

  // Selection is the user's view of the records, not an edit: the history is not told and
  // revision() stays. With `toggle` each record named flips, otherwise it becomes
  // selected. Indices must lie within the list.
  void selectLines(std::span<const std::uint32_t> indices, bool toggle);
  void selectLabels(std::span<const std::uint32_t> indices, bool toggle);
  void setLineSelected(std::size_t index, bool selected);
  void setLabelSelected(std::size_t index, bool selected);
  void clearSelection();

  // Told of every edit the operations above make (selection is not one). Not owned;
  // nullptr for none.
  void setObserver(DocumentObserver* observer) { observer_ = observer; }
  DocumentObserver* observer() const { return observer_; }

 private:
  // The history puts back and takes out whole runs of records as it undoes and redoes.
  friend struct DocumentHistoryAccess;

  MapLayer resolveLayer(std::optional<MapLayer> layer) const { return layer.value_or(activeLayer_); }
  void replaceLayerSource(MapLayer layer, SourceRows&& now, bool evenIfEmpty);
  // Removes the records i of each list for which its hit(i) holds (at most `most` of them);
  // the number removed. `takesSelection` when those are exactly the selected records.
  template <typename LineHit, typename LabelHit>
  std::size_t removeWhere(LineHit lineHit, std::size_t mostLines, LabelHit labelHit, std::size_t mostLabels,
                          bool takesSelection);
  void changed() { ++revision_; }
  void selectionChanged() { ++selectionRevision_; }

  // The list of a kind of record and its flags in the selection.
  template <typename T>
  std::vector<T>& listOf() {
    if constexpr (std::is_same_v<T, MapLine>)
      return lines_;
    else
      return labels_;
  }
  template <typename T>
  std::vector<std::uint8_t>& selectionOf() {
    if constexpr (std::is_same_v<T, MapLine>)
      return lineSelection_;
    else
      return labelSelection_;
  }
  template <typename T>
  std::size_t& selectedCountOf() {
    if constexpr (std::is_same_v<T, MapLine>)
      return selectedLines_;
    else
      return selectedLabels_;
  }
  // `dropped` selected records have left the list whose count of selected ones is `count`.
  void dropSelected(std::size_t& count, std::size_t dropped);
  // The flags of the records just taken out at `runs` leave with them.
  template <typename T>
  void dropFlags(const std::vector<IndexRun>& runs);
  // The only ways records leave and enter the middle or the end of a list, so the selection
  // keeps in step: the records at `runs` go out into `out`, their flags with them; records
  // put back at `runs` (indices of the list after the insertion) come unselected.
  template <typename T>
  void takeRuns(const std::vector<IndexRun>& runs, std::vector<T>& out);
  template <typename T>
  void putBackRuns(const std::vector<IndexRun>& runs, std::vector<T>& records);
  template <typename T>
  void append(T&& record);

  std::vector<MapLine> lines_;
  std::vector<MapLabel> labels_;
  std::vector<std::uint8_t> lineSelection_;   // one flag per line: 1 selected
  std::vector<std::uint8_t> labelSelection_;  // one flag per label
  std::size_t selectedLines_ = 0;             // the flags that are 1, kept with them
  std::size_t selectedLabels_ = 0;
  std::uint64_t selectionRevision_ = 0;
  std::array<std::string, kLayerCount> layerFileNames_;
  std::array<SourceRows, kLayerCount> layerSources_;
  std::uint32_t nextSourceRow_ = 0;
  MapLayer activeLayer_ = 0;
  std::uint64_t revision_ = 0;
  // Which layers hold records, as of `occupiedRevision_`: the window asks at every frame
  // whether a layer holds unsaved work, which must not walk the records each time.
  mutable std::uint64_t occupiedRevision_ = ~std::uint64_t{0};
  mutable std::array<bool, kLayerCount> occupied_{};
  DocumentObserver* observer_ = nullptr;
};

// Keeps the document's changes from its observer while it lives. Only for changes that
// are no edit of the user's (a file name given while saving); records must not change
// under it, or an observer that keeps indices loses its place.
class UnobservedChanges {
 public:
  explicit UnobservedChanges(MapDocument& doc) : doc_(doc), observer_(doc.observer()) {
    doc_.setObserver(nullptr);
  }
  ~UnobservedChanges() { doc_.setObserver(observer_); }
  UnobservedChanges(const UnobservedChanges&) = delete;
  UnobservedChanges& operator=(const UnobservedChanges&) = delete;

 private:
  MapDocument& doc_;
  DocumentObserver* observer_;
};

}  // namespace cartovane
