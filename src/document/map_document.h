#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/colour.h"
#include "document/document_observer.h"
#include "document/status.h"

namespace cartovane {

inline constexpr int kLayerCount = 4;

// A layer number, 0 (the base layer) to 3.
using MapLayer = int;

struct MapVertex {
  float x = 0;
  float y = 0;
  float z = 0;
  // x and y times the scale the document is projected at; the pan offset is added only
  // when drawing. Derived, never written to a file.
  float screenX = 0;
  float screenY = 0;
};

struct MapLine {
  MapVertex start;
  MapVertex end;
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool selected = false;
  std::int16_t layer = 0;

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
  bool selected = false;
  std::int16_t layer = 0;

  Rgb colour() const { return {red, green, blue}; }
  void setColour(Rgb c) { red = c.red, green = c.green, blue = c.blue; }
};

// "Base Layer" for 0, "Layer N" for 1 to 3.
std::string layerDefaultName(MapLayer layer);

// Leading and trailing spaces (code 32 only) removed, every inner space turned into "_".
std::string spacesToUnderscores(std::string_view text);

// The records of up to four map files, interleaved in append order, with each layer's
// file name and the active layer. Records are exactly the elements of `lines` and
// `labels`; lineCount()/labelCount() are their sizes.
class MapDocument {
 public:
  std::vector<MapLine> lines;
  std::vector<MapLabel> labels;
  std::array<std::string, kLayerCount> layerFileNames;
  MapLayer activeLayer = 0;

  // Invariant: every vertex's screenX/screenY equals x/y times this scale. The view
  // keeps it in step when the scale changes (projectAll).
  float projectionScale = 1.0f;

  int lineCount() const { return static_cast<int>(lines.size()); }
  int labelCount() const { return static_cast<int>(labels.size()); }

  // Field text is a row without its "L " / "P " prefix. Layer 0 (or absent) means the
  // active layer. On failure nothing is appended and the message says which field and why.
  Status addLineFromText(std::string_view fieldText, MapLayer layer = 0);
  Status addLabelFromText(std::string_view fieldText, MapLayer layer = 0);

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
  void setLayerFileName(MapLayer layer, const std::string& path);

  // Told of every change the operations above make; direct writes to the lists (the
  // projection, selection flags) are not reported. Not owned; nullptr for none.
  void setObserver(DocumentObserver* observer) { observer_ = observer; }
  DocumentObserver* observer() const { return observer_; }

  void projectVertex(MapVertex& v) const {
    v.screenX = v.x * projectionScale;
    v.screenY = v.y * projectionScale;
  }

 private:
  MapLayer resolveLayer(MapLayer layer) const { return layer == 0 ? activeLayer : layer; }
  template <typename LinePred, typename LabelPred>
  std::size_t removeWhere(LinePred linePred, LabelPred labelPred);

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
