#include "document/map_document.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "document/field_text.h"
#include "document/record_runs.h"

namespace cartovane {

// A document of a million lines must stay within 64 MB of records.
static_assert(sizeof(MapLine) <= 64, "MapLine grew past 64 bytes");

namespace {

std::string quoted(std::string_view field) {
  constexpr std::size_t kShown = 40;
  std::string s = "\"";
  s.append(field.substr(0, kShown));
  if (field.size() > kShown) s += "...";
  s += '"';
  return s;
}

// Fields are numbered from 1 in messages, as a user counts them in the row.
std::string fieldName(int index, const char* const* names) {
  return "field " + std::to_string(index + 1) + " (" + names[index] + ")";
}

Status fieldFailure(FieldError error, int index, const char* const* names,
                    std::string_view field, const char* outOfRange) {
  const char* why = error == FieldError::notANumber ? "is not a number" : outOfRange;
  return Status::failure(fieldName(index, names) + " " + why + ": " + quoted(field));
}

Status tooFewFields(const char* kind, int needed, int found) {
  return Status::failure("too few fields: " + std::string(kind) + " needs " + std::to_string(needed) +
                         ", this one has " + std::to_string(found));
}

// Reads the fields of a row one after the other, in one pass. Every "," ends a field, so
// n commas make n + 1 fields and an empty field between two commas is a field of its own.
// The first field that is missing or unreadable stops the row and leaves its reason in
// status().
class RowReader {
 public:
  RowReader(std::string_view text, const char* kind, int needed, const char* const* names)
      : p_(text.data()), end_(text.data() + text.size()), kind_(kind), needed_(needed), names_(names) {}

  bool number(float& out) { return read<scanNumberField>(out, "is too large"); }
  bool byte(std::uint8_t& out) { return read<scanByteField>(out, "is out of range 0 to 255"); }
  bool shortValue(std::int16_t& out) { return read<scanShortField>(out, "is out of range -32768 to 32767"); }
  bool raw(std::string_view& out) {
    if (!startField()) return false;
    out = restOfField();
    finishField(p_ + out.size());
    return true;
  }

  Status status() const { return status_; }

 private:
  bool startField() {
    if (done_) {
      status_ = tooFewFields(kind_, needed_, count_);
      return false;
    }
    ++count_;
    return true;
  }
  std::string_view restOfField() const {
    if (p_ == end_) return {p_, 0};  // memchr must not see the null of an empty text
    const void* comma = std::memchr(p_, ',', static_cast<std::size_t>(end_ - p_));
    const char* stop = comma ? static_cast<const char*>(comma) : end_;
    return {p_, static_cast<std::size_t>(stop - p_)};
  }
  void finishField(const char* stop) {
    if (stop == end_)
      done_ = true;
    else
      p_ = stop + 1;
  }

  template <auto scan, typename T>
  bool read(T& out, const char* outOfRange) {
    if (!startField()) return false;
    FieldError error = FieldError::none;
    if (const char* stop = scan(p_, end_, out, error)) {
      finishField(stop);
      return true;
    }
    return fail(error, outOfRange);
  }

  // Kept out of line: building the message is the rare path of every field.
  [[gnu::noinline]] bool fail(FieldError error, const char* outOfRange) {
    status_ = fieldFailure(error, count_ - 1, names_, restOfField(), outOfRange);
    return false;
  }

  const char* p_;
  const char* const end_;
  bool done_ = false;
  int count_ = 0;
  const char* kind_;
  int needed_;
  const char* const* names_;
  Status status_;
};

constexpr const char* kLineFields[] = {"x1", "y1", "z1", "x2", "y2", "z2", "red", "green", "blue"};
constexpr const char* kLabelFields[] = {"x", "y", "z", "red", "green", "blue", "size", "text"};

}  // namespace

std::string layerDefaultName(MapLayer layer) {
  return layer == 0 ? std::string("Base Layer") : "Layer " + std::to_string(layer);
}

std::string spacesToUnderscores(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  std::string out(text.substr(first, last - first + 1));
  std::replace(out.begin(), out.end(), ' ', '_');
  return out;
}

Status readLineFields(std::string_view fieldText, MapLine& line) {
  RowReader r(fieldText, "a line", 9, kLineFields);
  if (!(r.number(line.start.x) && r.number(line.start.y) && r.number(line.start.z) &&
        r.number(line.end.x) && r.number(line.end.y) && r.number(line.end.z) &&
        r.byte(line.red) && r.byte(line.green) && r.byte(line.blue)))
    return r.status();
  return Status::success();
}

Status readLabelFields(std::string_view fieldText, MapLabel& label) {
  std::string_view text;
  RowReader r(fieldText, "a label", 8, kLabelFields);
  if (!(r.number(label.position.x) && r.number(label.position.y) && r.number(label.position.z) &&
        r.byte(label.red) && r.byte(label.green) && r.byte(label.blue) &&
        r.shortValue(label.size) && r.raw(text)))
    return r.status();
  label.text = spacesToUnderscores(text);
  return Status::success();
}

std::string_view SourceRows::rowText(std::size_t index) const {
  std::string_view text = rowBytes(index);
  if (text.ends_with("\r\n"))
    text.remove_suffix(2);
  else if (text.ends_with('\n') || text.ends_with('\r'))
    text.remove_suffix(1);
  return text;
}

Status MapDocument::addLineFromText(std::string_view fieldText, std::optional<MapLayer> layer,
                                    std::uint32_t sourceRow) {
  const MapLayer target = resolveLayer(layer);
  if (target < 0 || target >= kLayerCount)
    return Status::failure("layer " + std::to_string(target) + " does not exist (layers are 0 to 3)");

  MapLine line;
  if (Status s = readLineFields(fieldText, line); !s) return s;
  line.layer = static_cast<std::int16_t>(target);
  line.sourceRow = sourceRow;
  append(std::move(line));
  return Status::success();
}

Status MapDocument::addLabelFromText(std::string_view fieldText, std::optional<MapLayer> layer,
                                     std::uint32_t sourceRow) {
  const MapLayer target = resolveLayer(layer);
  if (target < 0 || target >= kLayerCount)
    return Status::failure("layer " + std::to_string(target) + " does not exist (layers are 0 to 3)");

  MapLabel label;
  if (Status s = readLabelFields(fieldText, label); !s) return s;
  label.layer = static_cast<std::int16_t>(target);
  label.sourceRow = sourceRow;
  append(std::move(label));
  return Status::success();
}

template <typename T>
void MapDocument::append(T&& record) {
  std::vector<T>& list = listOf<std::decay_t<T>>();
  list.push_back(std::forward<T>(record));
  selectionOf<std::decay_t<T>>().push_back(0);
  changed();
  if (observer_) {
    if constexpr (std::is_same_v<std::decay_t<T>, MapLine>)
      observer_->lineAppended(list.back());
    else
      observer_->labelAppended(list.back());
  }
}

template <typename T>
void MapDocument::takeRuns(const std::vector<IndexRun>& runs, std::vector<T>& out) {
  if (runs.empty()) return;
  extractRuns(listOf<T>(), runs, out);
  dropFlags<T>(runs);
  changed();
}

template <typename T>
void MapDocument::putBackRuns(const std::vector<IndexRun>& runs, std::vector<T>& records) {
  if (runs.empty()) return;
  insertRuns(listOf<T>(), runs, records);
  // With nothing selected every flag is clear, so the flags of the records brought back
  // need not go to their places: the list of flags only grows to the list's length.
  std::vector<std::uint8_t>& flags = selectionOf<T>();
  if (selectedCountOf<T>() == 0)
    flags.resize(listOf<T>().size());
  else
    insertRunsOf(flags, runs, std::uint8_t{0});
  changed();
}

template <typename T>
void MapDocument::dropFlags(const std::vector<IndexRun>& runs) {
  std::vector<std::uint8_t>& flags = selectionOf<T>();
  std::size_t& count = selectedCountOf<T>();
  const std::size_t left = listOf<T>().size();
  const std::size_t dropped = count == 0 ? 0 : setAmong(flags, runs);
  // When no record left is selected the flags left are all clear, wherever they were, so
  // they need not slide down with their records.
  if (count == 0)
    flags.resize(left);
  else if (dropped == count)
    flags.assign(left, 0);
  else
    eraseRuns(flags, runs);
  dropSelected(count, dropped);
}

void MapDocument::dropSelected(std::size_t& count, std::size_t dropped) {
  if (dropped == 0) return;
  count -= dropped;
  selectionChanged();
}

template void MapDocument::takeRuns(const std::vector<IndexRun>&, std::vector<MapLine>&);
template void MapDocument::takeRuns(const std::vector<IndexRun>&, std::vector<MapLabel>&);
template void MapDocument::putBackRuns(const std::vector<IndexRun>&, std::vector<MapLine>&);
template void MapDocument::putBackRuns(const std::vector<IndexRun>&, std::vector<MapLabel>&);

SourceRows* MapDocument::startLayerSource(MapLayer layer, std::size_t maxRows) {
  if (layer < 0 || layer >= kLayerCount) return nullptr;
  // Numbers run on from file to file, so a record of an earlier file names no row of this
  // one. After four thousand million rows they start again from 0; a record of a file read
  // that long ago could then name a row of a later file, which costs it no more than its
  // place in the file: the writer reads a row again before it writes it as it was.
  const std::uint64_t wanted = std::min<std::uint64_t>(maxRows, kNoSourceRow);
  if (nextSourceRow_ > kNoSourceRow - wanted) nextSourceRow_ = 0;
  SourceRows& source = layerSources_[layer];
  replaceLayerSource(layer, SourceRows{}, true);
  source.firstNumber = nextSourceRow_;
  nextSourceRow_ += static_cast<std::uint32_t>(wanted);
  return &source;
}

template <typename LineHit, typename LabelHit>
std::size_t MapDocument::removeWhere(LineHit lineHit, std::size_t mostLines, LabelHit labelHit,
                                     std::size_t mostLabels, bool takesSelection) {
  // The records keep the relative order of what remains, in one pass over each list. An
  // observer also gets what was removed and from where; without one, nothing removed is
  // kept, not even where it was when the flags of the records left need not follow.
  std::vector<IndexRun> lineRuns, labelRuns;
  std::vector<MapLine> removedLines;
  std::vector<MapLabel> removedLabels;
  const auto take = [&]<Kept kept>() {
    return extractIf<kept>(lines_, lineHit, mostLines, lineRuns, removedLines) +
           extractIf<kept>(labels_, labelHit, mostLabels, labelRuns, removedLabels);
  };
  const std::size_t n = observer_       ? take.template operator()<Kept::runsAndRecords>()
                        : takesSelection ? take.template operator()<Kept::nothing>()
                                         : take.template operator()<Kept::runs>();
  if (n == 0) return 0;
  if (takesSelection) {
    // Every selected record went, so every record left is unselected.
    lineSelection_.assign(lines_.size(), 0);
    labelSelection_.assign(labels_.size(), 0);
    dropSelected(selectedLines_, selectedLines_);
    dropSelected(selectedLabels_, selectedLabels_);
  } else {
    dropFlags<MapLine>(lineRuns);
    dropFlags<MapLabel>(labelRuns);
  }
  changed();
  if (!observer_) return n;
  if (!removedLines.empty()) observer_->linesRemoved(std::move(lineRuns), std::move(removedLines));
  if (!removedLabels.empty()) observer_->labelsRemoved(std::move(labelRuns), std::move(removedLabels));
  return n;
}

void MapDocument::replaceLayerSource(MapLayer layer, SourceRows&& now, bool evenIfEmpty) {
  SourceRows before = std::exchange(layerSources_[layer], std::move(now));
  // An empty table emptied again changes nothing; one about to be filled by a reader is
  // told even when the layer had none, since undoing the read must empty it again.
  if (observer_ && (evenIfEmpty || !before.bytes.empty() || !before.rows.empty()))
    observer_->layerSourceReplaced(layer, std::move(before));
}

void MapDocument::removeLayerRecords(MapLayer layer) {
  if (layer >= 0 && layer < kLayerCount) replaceLayerSource(layer, SourceRows{}, false);
  const auto lineHit = [at = lines_.data(), layer](std::size_t i) { return at[i].layer == layer; };
  const auto labelHit = [at = labels_.data(), layer](std::size_t i) { return at[i].layer == layer; };
  removeWhere(lineHit, countWhere(lines_.size(), lineHit), labelHit, countWhere(labels_.size(), labelHit), false);
}

std::size_t MapDocument::removeSelected() {
  const auto lineHit = [at = lineSelection_.data()](std::size_t i) { return at[i] != 0; };
  const auto labelHit = [at = labelSelection_.data()](std::size_t i) { return at[i] != 0; };
  return removeWhere(lineHit, selectedLines_, labelHit, selectedLabels_, true);
}

bool MapDocument::setLineColour(int index, Rgb colour) {
  if (index < 0 || index >= lineCount()) return false;
  MapLine& l = lines_[static_cast<std::size_t>(index)];
  const Rgb before = l.colour();
  if (before == colour) return false;
  l.setColour(colour);
  changed();
  if (observer_) observer_->lineRecoloured(index, before, l);
  return true;
}

bool MapDocument::setLabelColour(int index, Rgb colour) {
  if (index < 0 || index >= labelCount()) return false;
  MapLabel& p = labels_[static_cast<std::size_t>(index)];
  const Rgb before = p.colour();
  if (before == colour) return false;
  p.setColour(colour);
  changed();
  if (observer_) observer_->labelRecoloured(index, before, p);
  return true;
}

namespace {

bool sameVertex(const MapVertex& a, const MapVertex& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool sameFields(const MapLine& a, const MapLine& b) {
  return sameVertex(a.start, b.start) && sameVertex(a.end, b.end) && a.colour() == b.colour() && a.layer == b.layer;
}
bool sameFields(const MapLabel& a, const MapLabel& b) {
  return sameVertex(a.position, b.position) && a.colour() == b.colour() && a.layer == b.layer &&
         a.size == b.size && a.text == b.text;
}

// The fields of `now` over `record`, which keeps its source row.
template <typename T>
bool replaceRecord(std::vector<T>& list, std::size_t index, const T& now, T& before) {
  if (index >= list.size() || now.layer < 0 || now.layer >= kLayerCount) return false;
  T& record = list[index];
  if (sameFields(record, now)) return false;
  before = record;
  const std::uint32_t sourceRow = record.sourceRow;
  record = now;
  record.sourceRow = sourceRow;
  return true;
}

}  // namespace

bool MapDocument::replaceLine(std::size_t index, const MapLine& now) {
  MapLine before;
  if (!replaceRecord(lines_, index, now, before)) return false;
  changed();
  if (observer_) observer_->lineReplaced(static_cast<std::uint32_t>(index), before, lines_[index]);
  return true;
}

bool MapDocument::replaceLabel(std::size_t index, const MapLabel& now) {
  MapLabel before;
  if (!replaceRecord(labels_, index, now, before)) return false;
  changed();
  if (observer_) observer_->labelReplaced(static_cast<std::uint32_t>(index), before, labels_[index]);
  return true;
}

void MapDocument::setLayerFileName(MapLayer layer, const std::string& path) {
  if (layer < 0 || layer >= kLayerCount || layerFileNames_[layer] == path) return;
  const std::string before = std::exchange(layerFileNames_[layer], path);
  changed();
  if (observer_) observer_->layerRenamed(layer, before, path);
}

bool MapDocument::layerHasRecords(MapLayer layer) const {
  if (layer < 0 || layer >= kLayerCount) return false;
  if (occupiedRevision_ != revision_) {
    occupied_.fill(false);
    const auto note = [this](std::int16_t l) {
      if (l >= 0 && l < kLayerCount) occupied_[l] = true;
    };
    for (const MapLine& l : lines_) note(l.layer);
    for (const MapLabel& p : labels_) note(p.layer);
    occupiedRevision_ = revision_;
  }
  return occupied_[layer];
}

void MapDocument::clearDocument() {
  for (MapLayer l = 0; l < kLayerCount; ++l) replaceLayerSource(l, SourceRows{}, false);
  if (lines_.empty() && labels_.empty()) return;
  changed();
  if (anySelected()) selectionChanged();
  lineSelection_.clear();
  labelSelection_.clear();
  selectedLines_ = selectedLabels_ = 0;
  if (!observer_) {
    lines_.clear();
    labels_.clear();
    return;
  }
  // The whole lists go to the observer as they are: no copy, one run each.
  std::vector<MapLine> allLines;
  std::vector<MapLabel> allLabels;
  allLines.swap(lines_);
  allLabels.swap(labels_);
  const auto whole = [](std::size_t n) { return std::vector<IndexRun>{{0, static_cast<std::uint32_t>(n)}}; };
  if (!allLines.empty()) observer_->linesRemoved(whole(allLines.size()), std::move(allLines));
  if (!allLabels.empty()) observer_->labelsRemoved(whole(allLabels.size()), std::move(allLabels));
}

void MapDocument::removeLastLine() {
  if (lines_.empty()) return;
  const std::vector<IndexRun> last{{static_cast<std::uint32_t>(lines_.size() - 1), 1}};
  std::vector<MapLine> removed;
  takeRuns(last, removed);
  if (observer_) observer_->linesRemoved(std::vector<IndexRun>(last), std::move(removed));
}

void MapDocument::removeLastLabel() {
  if (labels_.empty()) return;
  const std::vector<IndexRun> last{{static_cast<std::uint32_t>(labels_.size() - 1), 1}};
  std::vector<MapLabel> removed;
  takeRuns(last, removed);
  if (observer_) observer_->labelsRemoved(std::vector<IndexRun>(last), std::move(removed));
}

void MapDocument::addLine(const MapLine& line) { append(MapLine(line)); }

void MapDocument::addLabel(MapLabel label) { append(std::move(label)); }

void MapDocument::setActiveLayer(MapLayer layer) {
  if (layer < 0 || layer >= kLayerCount || layer == activeLayer_) return;
  activeLayer_ = layer;
  changed();
}

namespace {

// Sets one flag; whether it changed, the count following it.
bool setFlag(std::vector<std::uint8_t>& selection, std::size_t& count, std::size_t index, bool selected) {
  const std::uint8_t now = selected ? 1 : 0;
  if (selection[index] == now) return false;
  selection[index] = now;
  if (selected)
    ++count;
  else
    --count;
  return true;
}

// Whether anything changed.
bool mark(std::vector<std::uint8_t>& selection, std::size_t& count, std::span<const std::uint32_t> indices,
          bool toggle) {
  bool any = false;
  for (std::uint32_t i : indices) any |= setFlag(selection, count, i, toggle ? selection[i] == 0 : true);
  return any;
}

}  // namespace

void MapDocument::selectLines(std::span<const std::uint32_t> indices, bool toggle) {
  if (mark(lineSelection_, selectedLines_, indices, toggle)) selectionChanged();
}

void MapDocument::selectLabels(std::span<const std::uint32_t> indices, bool toggle) {
  if (mark(labelSelection_, selectedLabels_, indices, toggle)) selectionChanged();
}

void MapDocument::setLineSelected(std::size_t index, bool selected) {
  if (setFlag(lineSelection_, selectedLines_, index, selected)) selectionChanged();
}

void MapDocument::setLabelSelected(std::size_t index, bool selected) {
  if (setFlag(labelSelection_, selectedLabels_, index, selected)) selectionChanged();
}

void MapDocument::clearSelection() {
  if (!anySelected()) return;
  std::fill(lineSelection_.begin(), lineSelection_.end(), std::uint8_t{0});
  std::fill(labelSelection_.begin(), labelSelection_.end(), std::uint8_t{0});
  selectedLines_ = selectedLabels_ = 0;
  selectionChanged();
}

}  // namespace cartovane
