#include "document/history.h"

#include <type_traits>
#include <unordered_set>
#include <utility>

namespace cartovane {

namespace {

constexpr const char* kUnnamedStep = "Edit";

LayerMask layerOf(std::int16_t layer) {
  return layer >= 0 && layer < kLayerCount ? layerBit(layer) : LayerMask{0};
}

template <typename C>
constexpr bool isRecolour = std::is_same_v<C, Recoloured<MapLine>> || std::is_same_v<C, Recoloured<MapLabel>>;

// The recolour of that kind of record among `changes`; a drag's step holds one per kind.
template <typename C>
C* recolourIn(std::vector<Change>& changes) {
  for (Change& c : changes)
    if (C* r = std::get_if<C>(&c)) return r;
  return nullptr;
}

// Whether every index of `earlier` is among those of `later`; both ascend.
bool indicesWithin(const std::vector<ColourEntry>& earlier, const std::vector<ColourEntry>& later) {
  std::size_t j = 0;
  for (const ColourEntry& e : earlier) {
    while (j < later.size() && later[j].index < e.index) ++j;
    if (j == later.size() || later[j].index != e.index) return false;
  }
  return true;
}

// A move of a colour slider goes on with the drag in `top` when it only recolours, and
// at least the records the drag has recoloured so far: the first move passes over
// records that had its colour already, the later ones reach every selected record.
bool continuesDrag(std::vector<Change>& top, const std::vector<Change>& step) {
  for (const Change& c : step) {
    const bool goesOn = std::visit(
        [&](const auto& later) {
          using C = std::decay_t<decltype(later)>;
          if constexpr (isRecolour<C>) {
            const C* earlier = recolourIn<C>(top);
            return !earlier || indicesWithin(earlier->entries, later.entries);
          } else {
            return false;
          }
        },
        c);
    if (!goesOn) return false;
  }
  return true;
}

// Every record keeps the colour it had before the drag and takes the move's colour.
void foldIntoDrag(std::vector<Change>& top, std::vector<Change>& step) {
  for (Change& c : step) {
    std::visit(
        [&](auto& later) {
          using C = std::decay_t<decltype(later)>;
          if constexpr (isRecolour<C>) {
            C* earlier = recolourIn<C>(top);
            if (!earlier) {
              top.emplace_back(std::move(later));
              return;
            }
            std::vector<ColourEntry> merged;
            merged.reserve(later.entries.size());
            std::size_t j = 0;
            for (const ColourEntry& e : later.entries) {
              while (j < earlier->entries.size() && earlier->entries[j].index < e.index) ++j;
              const bool seen = j < earlier->entries.size() && earlier->entries[j].index == e.index;
              merged.push_back(seen ? earlier->entries[j] : e);
            }
            earlier->entries = std::move(merged);
            earlier->now = later.now;
          }
        },
        c);
  }
}

// A drag's step holds, per kind of record, the fields each record had before the drag
// began: a later move of a record already moved adds nothing, so the step stays the size
// of the selection however long the drag.
template <typename T>
void foldReplaced(std::vector<Change>& top, Replaced<T>& later) {
  Replaced<T>* earlier = nullptr;
  for (Change& c : top)
    if (auto* r = std::get_if<Replaced<T>>(&c)) earlier = r;
  if (!earlier) {
    top.emplace_back(std::move(later));
    return;
  }
  std::unordered_set<std::uint32_t> held;
  for (const ReplacedEntry<T>& e : earlier->entries) held.insert(e.index);
  for (ReplacedEntry<T>& e : later.entries)
    if (held.insert(e.index).second) earlier->entries.push_back(std::move(e));
}

// Only a drag made of replacements folds; anything else in the step keeps its own place.
bool foldsIntoDrag(const std::vector<Change>& top, const std::vector<Change>& step) {
  const auto replacesOnly = [](const std::vector<Change>& changes) {
    for (const Change& c : changes)
      if (!std::holds_alternative<Replaced<MapLine>>(c) && !std::holds_alternative<Replaced<MapLabel>>(c))
        return false;
    return true;
  };
  return replacesOnly(top) && replacesOnly(step);
}

std::size_t heapOf(const std::string& s) {
  return s.capacity() > std::string().capacity() ? s.capacity() + 1 : 0;
}

}  // namespace

std::string countedName(const std::string& verb, std::size_t count, const std::string& noun) {
  return verb + " " + std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

void History::beginStep(MergeKey key) {
  if (depth_ == 0) {
    seal();
    current_ = Step{};
    markedInStep_.clear();
  }
  ++depth_;
  if (current_.key == MergeKey::none) current_.key = key;
}

void History::nameStep(const std::string& name) {
  if (current_.name.empty()) current_.name = name;
}

void History::endStep() {
  if (depth_ == 0) return;
  if (--depth_ == 0) finish();
}

void History::seal() {
  if (pendingImplicit()) finish();
}

void History::finish() {
  Step step = std::move(current_);
  current_ = Step{};
  std::vector<FileState> marked = std::move(markedInStep_);
  markedInStep_.clear();

  if (!step.changes.empty()) {
    const MergeKey key = step.key;
    // A freehand stroke gathers all its segments; a slider drag only recolours of the
    // records it has recoloured so far, so a drag over another selection is a step of
    // its own.
    const bool merges = key != MergeKey::none && mergeOpen_ && !undo_.empty() && redo_.empty() &&
                        undo_.back().key == key &&
                        (key != MergeKey::colourSlider || continuesDrag(undo_.back().changes, step.changes));
    if (merges) {
      mergeInto(undo_.back(), step);
    } else {
      step.versions = versionsNow();
      ++lastId_;
      for (MapLayer l = 0; l < kLayerCount; ++l)
        if (step.touched & layerBit(l)) step.versions[l] = lastId_;
      if (step.name.empty()) step.name = kUnnamedStep;
      undo_.push_back(std::move(step));
      redo_.clear();
    }
    mergeOpen_ = key != MergeKey::none;
  }

  for (FileState& state : marked) {
    recordFileState(std::move(state));
    mergeOpen_ = false;
  }
}

void History::mergeInto(Step& top, Step& step) {
  if (step.key == MergeKey::colourSlider) {
    foldIntoDrag(top.changes, step.changes);
  } else if (step.key == MergeKey::recordDrag && foldsIntoDrag(top.changes, step.changes)) {
    for (Change& c : step.changes) {
      if (auto* lines = std::get_if<Replaced<MapLine>>(&c)) foldReplaced(top.changes, *lines);
      if (auto* labels = std::get_if<Replaced<MapLabel>>(&c)) foldReplaced(top.changes, *labels);
    }
  } else
    for (Change& c : step.changes) top.changes.push_back(std::move(c));
  // A fresh version for what this part changed: a layer saved between the two parts is
  // changed again, the other layers keep theirs.
  ++lastId_;
  for (MapLayer l = 0; l < kLayerCount; ++l)
    if (step.touched & layerBit(l)) top.versions[l] = lastId_;
  top.touched |= step.touched;
  top.renamed |= step.renamed;
}

bool History::canUndo() const { return depth_ == 0 && (!undo_.empty() || pendingImplicit()); }

std::string History::undoName() const {
  if (depth_ > 0) return {};
  if (pendingImplicit()) return kUnnamedStep;
  return undo_.empty() ? std::string() : undo_.back().name;
}

std::string History::redoName() const { return canRedo() ? redo_.back().name : std::string(); }

History::Result History::undo(MapDocument& doc) {
  if (depth_ > 0) return {};
  seal();
  if (undo_.empty()) return {};
  Step& step = undo_.back();
  ListSizes sizes{doc.lines().size(), doc.labels().size()};
  for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it) {
    if (!revertFits(*it, sizes)) {
      clear();
      return {};
    }
  }
  for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it) revert(*it, doc);
  const Result result{true, step.renamed};
  redo_.push_back(std::move(step));
  undo_.pop_back();
  mergeOpen_ = false;
  return result;
}

History::Result History::redo(MapDocument& doc) {
  if (!canRedo()) return {};
  Step& step = redo_.back();
  ListSizes sizes{doc.lines().size(), doc.labels().size()};
  for (const Change& c : step.changes) {
    if (!reapplyFits(c, sizes)) {
      clear();
      return {};
    }
  }
  for (Change& c : step.changes) reapply(c, doc);
  const Result result{true, step.renamed};
  undo_.push_back(std::move(step));
  redo_.pop_back();
  mergeOpen_ = false;
  return result;
}

std::vector<History::FileState> History::initialFileStates() {
  std::vector<FileState> states;
  for (MapLayer l = 0; l < kLayerCount; ++l) states.push_back({l, 0, {}, false});
  return states;
}

void History::clear() {
  // The files each layer matches now; with no steps every layer is at version 0 again, so
  // the layers keep matching those files, and the others stay changed until they are saved.
  std::vector<FileState> matching;
  for (const FileState& s : fileStates_)
    if (s.version == versionsNow()[s.layer] && !(current_.touched & layerBit(s.layer)))
      matching.push_back({s.layer, 0, s.path, s.written});
  undo_.clear();
  undo_.shrink_to_fit();
  redo_.clear();
  redo_.shrink_to_fit();
  current_ = Step{};
  markedInStep_.clear();
  mergeOpen_ = false;
  fileStates_ = std::move(matching);
}

void History::markFile(MapLayer layer, const std::string& path, bool written) {
  if (layer < 0 || layer >= kLayerCount) return;
  FileState state{layer, 0, path, written};
  if (depth_ > 0) {
    markedInStep_.push_back(std::move(state));
    return;
  }
  seal();
  recordFileState(std::move(state));
  mergeOpen_ = false;
}

void History::recordFileState(FileState state) {
  state.version = versionsNow()[state.layer];
  // The file now holds this state; whatever else was known to match it no longer does.
  if (state.written) std::erase_if(fileStates_, [&](const FileState& s) { return s.path == state.path; });
  fileStates_.push_back(std::move(state));
}

bool History::layerChanged(MapLayer layer, const std::string& path) const {
  if (layer < 0 || layer >= kLayerCount) return false;
  // As the open step's end will have it: a mark made in the step holds already (a change
  // of the layer after the mark has taken it back), and a write in it ends what else
  // matched that file. A message shown while the step is still open (a file that did not
  // load) must not find the layers just read changed.
  bool matches = false;
  if (!(current_.touched & layerBit(layer))) {
    const std::uint64_t now = versionsNow()[layer];
    for (const FileState& s : fileStates_)
      if (s.layer == layer && s.version == now && s.path == path) matches = true;
  }
  for (const FileState& s : markedInStep_) {
    if (s.path != path) continue;
    if (s.layer == layer)
      matches = true;
    else if (s.written)
      matches = false;
  }
  return !matches;
}

std::size_t History::bytesHeld() const {
  const auto stepBytes = [](const Step& s) {
    std::size_t bytes = heapOf(s.name) + s.changes.capacity() * sizeof(Change);
    for (const Change& c : s.changes) bytes += cartovane::bytesHeld(c);
    return bytes;
  };
  std::size_t bytes = sizeof(*this) + stepBytes(current_);
  bytes += (undo_.capacity() + redo_.capacity()) * sizeof(Step);
  for (const Step& s : undo_) bytes += stepBytes(s);
  for (const Step& s : redo_) bytes += stepBytes(s);
  return bytes;
}

std::size_t History::recordBytesHeld() const {
  std::size_t bytes = 0;
  const auto add = [&](const Step& s) {
    for (const Change& c : s.changes) bytes += cartovane::recordBytesHeld(c);
  };
  add(current_);
  for (const Step& s : undo_) add(s);
  for (const Step& s : redo_) add(s);
  return bytes;
}

void History::touch(LayerMask layers) {
  current_.touched |= layers;
  std::erase_if(markedInStep_, [layers](const FileState& s) { return (layers & layerBit(s.layer)) != 0; });
}

void History::lineAppended(const MapLine& line) {
  touch(layerOf(line.layer));
  if (!current_.changes.empty())
    if (auto* last = std::get_if<Appended<MapLine>>(&current_.changes.back())) {
      ++last->count;
      return;
    }
  current_.changes.emplace_back(Appended<MapLine>{1, {}});
}

void History::labelAppended(const MapLabel& label) {
  touch(layerOf(label.layer));
  if (!current_.changes.empty())
    if (auto* last = std::get_if<Appended<MapLabel>>(&current_.changes.back())) {
      ++last->count;
      return;
    }
  current_.changes.emplace_back(Appended<MapLabel>{1, {}});
}

void History::linesRemoved(std::vector<IndexRun>&& runs, std::vector<MapLine>&& removed) {
  if (removed.empty()) return;
  LayerMask layers = 0;
  for (const MapLine& l : removed) layers |= layerOf(l.layer);
  touch(layers);
  current_.changes.emplace_back(Removed<MapLine>{std::move(runs), std::move(removed)});
}

void History::labelsRemoved(std::vector<IndexRun>&& runs, std::vector<MapLabel>&& removed) {
  if (removed.empty()) return;
  LayerMask layers = 0;
  for (const MapLabel& p : removed) layers |= layerOf(p.layer);
  touch(layers);
  current_.changes.emplace_back(Removed<MapLabel>{std::move(runs), std::move(removed)});
}

template <typename T>
void History::recoloured(int index, Rgb before, const T& now) {
  if (index < 0) return;
  touch(layerOf(now.layer));
  const auto at = static_cast<std::uint32_t>(index);
  if (!current_.changes.empty())
    if (auto* last = std::get_if<Recoloured<T>>(&current_.changes.back()))
      if (last->now == now.colour() && last->entries.back().index < at) {
        last->entries.push_back({at, before});
        return;
      }
  current_.changes.emplace_back(Recoloured<T>{{{at, before}}, now.colour()});
}

void History::lineRecoloured(int index, Rgb before, const MapLine& now) { recoloured(index, before, now); }
void History::labelRecoloured(int index, Rgb before, const MapLabel& now) { recoloured(index, before, now); }

template <typename T>
void History::replaced(std::uint32_t index, const T& before, std::int16_t layerNow) {
  // A record given to another layer changes both.
  touch(layerOf(before.layer) | layerOf(layerNow));
  if (!current_.changes.empty())
    if (auto* last = std::get_if<Replaced<T>>(&current_.changes.back())) {
      last->entries.push_back({index, before});
      return;
    }
  current_.changes.emplace_back(Replaced<T>{{{index, before}}});
}

void History::lineReplaced(std::uint32_t index, const MapLine& before, const MapLine& now) {
  replaced(index, before, now.layer);
}
void History::labelReplaced(std::uint32_t index, const MapLabel& before, const MapLabel& now) {
  replaced(index, before, now.layer);
}

void History::layerRenamed(MapLayer layer, const std::string& before, const std::string& now) {
  if (layer < 0 || layer >= kLayerCount) return;
  touch(layerBit(layer));
  current_.renamed |= layerBit(layer);
  if (!current_.changes.empty())
    if (auto* last = std::get_if<Renamed>(&current_.changes.back()); last && last->layer == layer) {
      last->now = now;
      return;
    }
  current_.changes.emplace_back(Renamed{layer, before, now});
}

// The table is no record of the user's: swapping it marks no layer changed, the records
// and the file name that come with it do.
void History::layerSourceReplaced(MapLayer layer, SourceRows&& before) {
  if (layer < 0 || layer >= kLayerCount) return;
  current_.changes.emplace_back(SourceSwapped{layer, std::move(before)});
}

}  // namespace cartovane
