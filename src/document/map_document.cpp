#include "document/map_document.h"

#include <algorithm>
#include <cstring>

#include "document/field_text.h"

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

Status MapDocument::addLineFromText(std::string_view fieldText, MapLayer layer) {
  const MapLayer target = resolveLayer(layer);
  if (target < 0 || target >= kLayerCount)
    return Status::failure("layer " + std::to_string(target) + " does not exist (layers are 0 to 3)");

  MapLine line;
  RowReader r(fieldText, "a line", 9, kLineFields);
  if (!(r.number(line.start.x) && r.number(line.start.y) && r.number(line.start.z) &&
        r.number(line.end.x) && r.number(line.end.y) && r.number(line.end.z) &&
        r.byte(line.red) && r.byte(line.green) && r.byte(line.blue)))
    return r.status();
  line.layer = static_cast<std::int16_t>(target);
  projectVertex(line.start);
  projectVertex(line.end);
  lines.push_back(line);
  return Status::success();
}

Status MapDocument::addLabelFromText(std::string_view fieldText, MapLayer layer) {
  const MapLayer target = resolveLayer(layer);
  if (target < 0 || target >= kLayerCount)
    return Status::failure("layer " + std::to_string(target) + " does not exist (layers are 0 to 3)");

  MapLabel label;
  std::string_view text;
  RowReader r(fieldText, "a label", 8, kLabelFields);
  if (!(r.number(label.position.x) && r.number(label.position.y) && r.number(label.position.z) &&
        r.byte(label.red) && r.byte(label.green) && r.byte(label.blue) &&
        r.shortValue(label.size) && r.raw(text)))
    return r.status();
  label.text = spacesToUnderscores(text);
  label.layer = static_cast<std::int16_t>(target);
  projectVertex(label.position);
  labels.push_back(std::move(label));
  return Status::success();
}

void MapDocument::removeLayerRecords(MapLayer layer) {
  // erase_if keeps the relative order of what remains and leaves a list with nothing to
  // remove as it was.
  std::erase_if(lines, [layer](const MapLine& l) { return l.layer == layer; });
  std::erase_if(labels, [layer](const MapLabel& p) { return p.layer == layer; });
}

bool MapDocument::layerHasRecords(MapLayer layer) const {
  return std::any_of(lines.begin(), lines.end(), [layer](const MapLine& l) { return l.layer == layer; }) ||
         std::any_of(labels.begin(), labels.end(), [layer](const MapLabel& p) { return p.layer == layer; });
}

void MapDocument::clearDocument() {
  lines.clear();
  labels.clear();
}

void MapDocument::removeLastLine() {
  if (!lines.empty()) lines.pop_back();
}

void MapDocument::removeLastLabel() {
  if (!labels.empty()) labels.pop_back();
}

}  // namespace cartovane
