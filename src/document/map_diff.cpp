#include "document/map_diff.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <new>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "document/field_text.h"
#include "document/map_file.h"
#include "document/number_text.h"
#include "document/spatial_grid.h"
#include "document/zone_files.h"

namespace cartovane {

namespace {

// The value as Cartovane writes it and reads it back, so that numbers that differ only in
// digits it would not write compare equal. Adding +0 makes -0 and 0 one value.
std::uint32_t writtenBits(float v) {
  const std::optional<float> back = parseNumberField(numberText(v));
  return std::bit_cast<std::uint32_t>((back ? *back : v) + 0.0f);
}

std::array<std::uint32_t, 3> writtenPoint(const MapVertex& v) {
  return {writtenBits(v.x), writtenBits(v.y), writtenBits(v.z)};
}

std::uint32_t colourBits(Rgb c) { return std::uint32_t(c.red) << 16 | std::uint32_t(c.green) << 8 | c.blue; }

std::uint64_t mix(std::uint64_t h, std::uint64_t v) { return (h ^ v) * 0x100000001b3ull; }

// A line as written, its two ends in a fixed order so that it and its reverse are one key.
struct LineKey {
  std::array<std::uint32_t, 6> ends{};
  std::uint32_t colour = 0;
  bool operator==(const LineKey&) const = default;
};
struct LineKeyHash {
  std::size_t operator()(const LineKey& k) const {
    std::uint64_t h = k.colour;
    for (std::uint32_t v : k.ends) h = mix(h, v);
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};
LineKey keyOf(const MapLine& line) {
  std::array<std::uint32_t, 3> a = writtenPoint(line.start), b = writtenPoint(line.end);
  if (b < a) std::swap(a, b);
  LineKey k;
  std::copy(a.begin(), a.end(), k.ends.begin());
  std::copy(b.begin(), b.end(), k.ends.begin() + 3);
  k.colour = colourBits(line.colour());
  return k;
}

struct LabelKey {
  std::array<std::uint32_t, 3> point{};
  std::uint32_t colour = 0;
  std::int16_t size = 0;
  std::string text;
  bool operator==(const LabelKey&) const = default;
};
struct LabelKeyHash {
  std::size_t operator()(const LabelKey& k) const {
    std::uint64_t h = mix(k.colour, std::uint16_t(k.size));
    for (std::uint32_t v : k.point) h = mix(h, v);
    h = mix(h, std::hash<std::string>()(k.text));
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};
LabelKey keyOf(const MapLabel& label) {
  return {writtenPoint(label.position), colourBits(label.colour()), label.size, label.text};
}

// The first round: each old record takes the first new one of its key not yet taken.
template <typename Record, typename Key, typename Hash>
void matchWritten(const std::vector<Record>& old, const std::vector<Record>& now,
                  std::vector<std::uint32_t>& oldMatch, std::vector<std::uint32_t>& newMatch) {
  struct Queue {
    std::vector<std::uint32_t> indices;
    std::size_t next = 0;
  };
  std::unordered_map<Key, Queue, Hash> byKey;
  byKey.reserve(now.size());
  for (std::size_t i = 0; i < now.size(); ++i)
    byKey[keyOf(now[i])].indices.push_back(static_cast<std::uint32_t>(i));
  for (std::size_t i = 0; i < old.size(); ++i) {
    const auto it = byKey.find(keyOf(old[i]));
    if (it == byKey.end() || it->second.next == it->second.indices.size()) continue;
    const std::uint32_t j = it->second.indices[it->second.next++];
    oldMatch[i] = j;
    newMatch[j] = static_cast<std::uint32_t>(i);
  }
}

double distance(const MapVertex& a, const MapVertex& b) {
  const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// How far a line's ends are from another's, taking the nearer way round.
double distance(const MapLine& a, const MapLine& b) {
  const double same = std::max(distance(a.start, b.start), distance(a.end, b.end));
  const double reversed = std::max(distance(a.start, b.end), distance(a.end, b.start));
  return std::min(same, reversed);
}

// A pair of the second round; the smaller `order` goes first, then the old and the new
// index, so that the matching does not depend on how the pairs were found.
struct Candidate {
  std::tuple<bool, double, bool> order;
  std::uint32_t oldIndex, newIndex;
  bool operator<(const Candidate& o) const {
    return std::tie(order, oldIndex, newIndex) < std::tie(o.order, o.oldIndex, o.newIndex);
  }
};

// The second round over the records the first left: pairs within the tolerance, taken
// best first while both are free. Returns the old indices matched in this round.
template <typename Record, typename Point, typename Order>
std::vector<std::uint32_t> matchNear(const std::vector<Record>& old, const std::vector<Record>& now,
                                     double tolerance, std::vector<std::uint32_t>& oldMatch,
                                     std::vector<std::uint32_t>& newMatch, Point points, Order order) {
  // Cells of the tolerance, but of a map unit at least: with a tolerance of 0 only records
  // at the same place pair, and they share a cell.
  SpatialGrid grid(std::max(tolerance, 1.0));
  for (std::size_t j = 0; j < now.size(); ++j)
    if (newMatch[j] == MapDifference::kNone)
      for (const MapVertex* p : points(now[j])) grid.add(p->x, p->y, static_cast<std::uint32_t>(j));
  std::vector<Candidate> candidates;
  const float t = static_cast<float>(tolerance);
  for (std::size_t i = 0; i < old.size(); ++i) {
    if (oldMatch[i] != MapDifference::kNone) continue;
    // A match has a point near the first of this record's.
    const MapVertex& p = *points(old[i])[0];
    grid.forEachNear(p.x - t, p.y - t, p.x + t, p.y + t, [&](std::uint32_t j) {
      if (const auto o = order(old[i], now[j]); std::get<1>(o) <= tolerance)
        candidates.push_back({o, static_cast<std::uint32_t>(i), j});
    });
  }
  std::sort(candidates.begin(), candidates.end());
  std::vector<std::uint32_t> matched;
  for (const Candidate& c : candidates) {
    if (oldMatch[c.oldIndex] != MapDifference::kNone || newMatch[c.newIndex] != MapDifference::kNone)
      continue;
    oldMatch[c.oldIndex] = c.newIndex;
    newMatch[c.newIndex] = c.oldIndex;
    matched.push_back(c.oldIndex);
  }
  std::sort(matched.begin(), matched.end());
  return matched;
}

void appendRowText(std::string& out, const MapRecords& records, bool line, std::uint32_t index) {
  if (line)
    appendLineRow(out, records.lines[index], "");
  else
    appendLabelRow(out, records.labels[index], "");
}

}  // namespace

MapRecords layerRecords(const MapDocument& doc, MapLayer layer) {
  MapRecords r;
  for (const MapLine& l : doc.lines())
    if (l.layer == layer) r.lines.push_back(l);
  for (const MapLabel& p : doc.labels())
    if (p.layer == layer) r.labels.push_back(p);
  return r;
}

Status readMapRecords(const std::string& path, MapRecords& out) {
  MapDocument doc;
  if (Status s = readMapRows(doc, path, 0); !s) return s;
  out = layerRecords(doc, 0);
  return Status::success();
}

MapDiff diffRecords(const MapRecords& old, const MapRecords& now, float tolerance) {
  const double tol = std::isfinite(tolerance) && tolerance > 0 ? tolerance : 0;
  using Kind = MapDifference::Kind;
  constexpr std::uint32_t kNone = MapDifference::kNone;
  MapDiff diff;

  std::vector<std::uint32_t> oldLine(old.lines.size(), kNone), newLine(now.lines.size(), kNone);
  std::vector<std::uint32_t> oldLabel(old.labels.size(), kNone), newLabel(now.labels.size(), kNone);
  matchWritten<MapLine, LineKey, LineKeyHash>(old.lines, now.lines, oldLine, newLine);
  matchWritten<MapLabel, LabelKey, LabelKeyHash>(old.labels, now.labels, oldLabel, newLabel);

  const auto lineEnds = [](const MapLine& l) { return std::array<const MapVertex*, 2>{&l.start, &l.end}; };
  const auto lineOrder = [](const MapLine& a, const MapLine& b) {
    return std::tuple(false, distance(a, b), a.colour() != b.colour());
  };
  const auto labelPoint = [](const MapLabel& p) { return std::array<const MapVertex*, 1>{&p.position}; };
  const auto labelOrder = [](const MapLabel& a, const MapLabel& b) {
    return std::tuple(a.text != b.text, distance(a.position, b.position),
                      a.colour() != b.colour() || a.size != b.size);
  };
  const std::vector<std::uint32_t> changedLines =
      matchNear(old.lines, now.lines, tol, oldLine, newLine, lineEnds, lineOrder);
  const std::vector<std::uint32_t> changedLabels =
      matchNear(old.labels, now.labels, tol, oldLabel, newLabel, labelPoint, labelOrder);

  auto& d = diff.differences;
  for (std::uint32_t j = 0; j < newLine.size(); ++j)
    if (newLine[j] == kNone) d.push_back({Kind::added, true, kNone, j});
  for (std::uint32_t j = 0; j < newLabel.size(); ++j)
    if (newLabel[j] == kNone) d.push_back({Kind::added, false, kNone, j});
  diff.added = static_cast<int>(d.size());
  for (std::uint32_t i = 0; i < oldLine.size(); ++i)
    if (oldLine[i] == kNone) d.push_back({Kind::removed, true, i, kNone});
  for (std::uint32_t i = 0; i < oldLabel.size(); ++i)
    if (oldLabel[i] == kNone) d.push_back({Kind::removed, false, i, kNone});
  diff.removed = static_cast<int>(d.size()) - diff.added;
  for (std::uint32_t i : changedLines) d.push_back({Kind::changed, true, i, oldLine[i]});
  for (std::uint32_t i : changedLabels) d.push_back({Kind::changed, false, i, oldLabel[i]});
  diff.changed = static_cast<int>(changedLines.size() + changedLabels.size());
  return diff;
}

std::string differenceText(const MapRecords& old, const MapRecords& now, const MapDifference& d) {
  std::string out;
  switch (d.kind) {
    case MapDifference::Kind::added:
      out = "+ ";
      appendRowText(out, now, d.line, d.newIndex);
      break;
    case MapDifference::Kind::removed:
      out = "- ";
      appendRowText(out, old, d.line, d.oldIndex);
      break;
    case MapDifference::Kind::changed:
      out = "~ ";
      appendRowText(out, old, d.line, d.oldIndex);
      out += " -> ";
      appendRowText(out, now, d.line, d.newIndex);
      break;
  }
  return out;
}

std::string diffSummary(int added, int removed, int changed) {
  return std::to_string(added) + " added, " + std::to_string(removed) + " removed, " +
         std::to_string(changed) + " changed";
}

namespace {

// Reads each of the files that is named, adding the failures to `failures`.
void readEach(std::initializer_list<std::pair<const std::string*, MapRecords*>> files,
              std::vector<Status>& failures) {
  for (const auto& [path, records] : files)
    if (!path->empty())
      if (Status s = readMapRecords(*path, *records); !s) failures.push_back(std::move(s));
}

// Memory can run out for the matching of two large files that both read; that is a
// message too, not the end of the program.
void compareEach(std::vector<FileDiff>& files, float tolerance, std::vector<Status>& failures) {
  for (FileDiff& f : files) {
    try {
      f.diff = diffRecords(f.old, f.now, tolerance);
    } catch (const std::bad_alloc&) {
      failures.push_back(
          Status::failure(f.oldPath + " and " + f.newPath +
                          ": not compared: there is not enough memory to match their records"));
    }
  }
}

}  // namespace

std::vector<Status> diffFiles(const std::string& oldPath, const std::string& newPath, float tolerance,
                              std::vector<FileDiff>& out) {
  out.clear();
  FileDiff f{0, oldPath, newPath, {}, {}, {}};
  std::vector<Status> failures;
  readEach({{&f.oldPath, &f.old}, {&f.newPath, &f.now}}, failures);
  if (!failures.empty()) return failures;
  out.push_back(std::move(f));
  compareEach(out, tolerance, failures);
  return failures;
}

std::vector<Status> diffZones(const std::string& oldBase, const std::string& newBase, float tolerance,
                              std::vector<FileDiff>& out) {
  out.clear();
  const ZoneFiles oldFiles = findZoneFiles(oldBase), newFiles = findZoneFiles(newBase);
  std::vector<Status> failures;
  for (MapLayer layer = 0; layer < kLayerCount; ++layer) {
    if (oldFiles[layer].empty() && newFiles[layer].empty()) continue;
    FileDiff f{layer, oldFiles[layer], newFiles[layer], {}, {}, {}};
    readEach({{&f.oldPath, &f.old}, {&f.newPath, &f.now}}, failures);
    out.push_back(std::move(f));
  }
  if (failures.empty()) compareEach(out, tolerance, failures);
  if (!failures.empty()) out.clear();
  return failures;
}

}  // namespace cartovane
