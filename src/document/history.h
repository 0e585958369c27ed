#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "document/document_observer.h"
#include "document/history_changes.h"
#include "document/map_document.h"

namespace cartovane {

// Which consecutive steps may become one: every sample of one freehand stroke, every
// move of one colour slider drag, every move of one drag of records. A step with another
// key, an undo, a redo, a save or breakMerge() ends the run.
enum class MergeKey : std::uint8_t { none, freehandStroke, colourSlider, recordDrag };

// One bit per layer.
using LayerMask = std::uint8_t;
inline constexpr LayerMask layerBit(MapLayer layer) { return static_cast<LayerMask>(1u << layer); }

// The undo history of one document. Attached as the document's observer, it gathers the
// changes the document reports into steps: everything between the outermost beginStep()
// and its endStep() is one step. Changes reported outside any step are gathered into one
// step of their own, closed by the next step, undo, redo or save.
//
// It also knows, per layer, whether the layer differs from its file: every step carries a
// version per layer (the number of the last step that touched the layer), the history
// keeps the versions at which a layer was read from or written to a file, and a layer is
// unchanged while its version is one of those.
class History final : public DocumentObserver {
 public:
  struct Result {
    bool applied = false;
    LayerMask renamedLayers = 0;  // layers whose file name the step changed
  };

  // Steps nest: inner ones join the outermost. The first key other than none is the
  // step's, the first name given to it stays.
  void beginStep(MergeKey key = MergeKey::none);
  void nameStep(const std::string& name);
  void endStep();
  bool stepOpen() const { return depth_ > 0; }
  void breakMerge() { mergeOpen_ = false; }

  bool canUndo() const;
  // A change gathered outside any step has already put the steps ahead out of reach.
  bool canRedo() const { return depth_ == 0 && !pendingImplicit() && !redo_.empty(); }
  // The name of the step undo() or redo() would take; "" when there is none.
  std::string undoName() const;
  std::string redoName() const;

  // Refused (applied false) while a step is open or when there is nothing to take. A step
  // that no longer fits the document is refused too, and the history is dropped: it can
  // only happen when the lists were changed without telling the history.
  Result undo(MapDocument& doc);
  Result redo(MapDocument& doc);
  // Forgets every step; layers keep whether they have unsaved changes.
  void clear();

  // The layer holds what the file at `path` holds: it was just read from it, or written
  // to it (after which other states that matched that file no longer do). Inside a step
  // this takes effect when the step ends, unless the step changes the layer again;
  // layerChanged already counts it while the step is open.
  void markLoaded(MapLayer layer, const std::string& path) { markFile(layer, path, false); }
  void markWritten(MapLayer layer, const std::string& path) { markFile(layer, path, true); }
  // At start every layer is unchanged (empty, no file).
  // Whether the layer differs from what the file at `path` holds (the layer's file name,
  // "" for none): a state only matches the file it was read from or written to, so a
  // layer named after a file it never matched counts as changed.
  bool layerChanged(MapLayer layer, const std::string& path) const;

  // Heap and object bytes the history holds, and the part of them that is whole records.
  std::size_t bytesHeld() const;
  std::size_t recordBytesHeld() const;
  std::size_t undoDepth() const { return undo_.size() + (pendingImplicit() ? 1 : 0); }
  std::size_t redoDepth() const { return redo_.size(); }

  void lineAppended(const MapLine& line) override;
  void labelAppended(const MapLabel& label) override;
  void linesRemoved(std::vector<IndexRun>&& runs, std::vector<MapLine>&& removed) override;
  void labelsRemoved(std::vector<IndexRun>&& runs, std::vector<MapLabel>&& removed) override;
  void lineRecoloured(int index, Rgb before, const MapLine& now) override;
  void labelRecoloured(int index, Rgb before, const MapLabel& now) override;
  void lineReplaced(std::uint32_t index, const MapLine& before, const MapLine& now) override;
  void labelReplaced(std::uint32_t index, const MapLabel& before, const MapLabel& now) override;
  void layerRenamed(MapLayer layer, const std::string& before, const std::string& now) override;
  void layerSourceReplaced(MapLayer layer, SourceRows&& before) override;

 private:
  using Versions = std::array<std::uint64_t, kLayerCount>;
  struct Step {
    std::string name;
    MergeKey key = MergeKey::none;
    LayerMask touched = 0;
    LayerMask renamed = 0;
    Versions versions{};  // of every layer, after this step
    std::vector<Change> changes;
  };

  // A state of a layer known to match a file.
  struct FileState {
    MapLayer layer = 0;
    std::uint64_t version = 0;
    std::string path;
    bool written = false;
  };

  bool pendingImplicit() const { return depth_ == 0 && !current_.changes.empty(); }
  Versions versionsNow() const { return undo_.empty() ? Versions{} : undo_.back().versions; }
  void touch(LayerMask layers);
  void markFile(MapLayer layer, const std::string& path, bool written);
  void recordFileState(FileState state);
  void seal();
  void finish();
  void mergeInto(Step& top, Step& step);
  template <typename T>
  void recoloured(int index, Rgb before, const T& now);
  template <typename T>
  void replaced(std::uint32_t index, const T& before, std::int16_t layerNow);

  std::vector<Step> undo_;
  std::vector<Step> redo_;
  Step current_;  // the step being gathered
  int depth_ = 0;
  bool mergeOpen_ = false;
  std::vector<FileState> markedInStep_;  // version unknown until the step ends
  std::uint64_t lastId_ = 0;
  std::vector<FileState> fileStates_ = initialFileStates();
  static std::vector<FileState> initialFileStates();
};

// Brackets one command as one step.
class StepScope {
 public:
  explicit StepScope(History& history, const std::string& name = {},
                     MergeKey key = MergeKey::none)
      : history_(history) {
    history_.beginStep(key);
    if (!name.empty()) history_.nameStep(name);
  }
  ~StepScope() { history_.endStep(); }
  StepScope(const StepScope&) = delete;
  StepScope& operator=(const StepScope&) = delete;

 private:
  History& history_;
};

// "Delete 3 records", "Delete 1 record".
std::string countedName(const std::string& verb, std::size_t count, const std::string& noun);

}  // namespace cartovane
