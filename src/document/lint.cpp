#include "document/lint.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "document/label_checks.h"
#include "document/map_document.h"
#include "document/map_file.h"
#include "document/map_text.h"
#include "document/number_text.h"

namespace cartovane {

namespace {

// A line's two ends in a fixed order, with its colour, so that a line and its reverse
// have one key. Adding +0 turns -0 into +0: the two compare equal, so they must hash alike.
struct LineKey {
  std::array<float, 6> ends{};
  std::uint32_t colour = 0;
  bool operator==(const LineKey&) const = default;
};

struct LineKeyHash {
  std::size_t operator()(const LineKey& k) const {
    std::uint64_t h = k.colour;
    for (float v : k.ends) h = (h ^ std::bit_cast<std::uint32_t>(v)) * 0x100000001b3ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

std::array<float, 3> point(const MapVertex& v) { return {v.x + 0.0f, v.y + 0.0f, v.z + 0.0f}; }

LineKey keyOf(const MapLine& line) {
  std::array<float, 3> a = point(line.start), b = point(line.end);
  if (b < a) std::swap(a, b);
  LineKey k;
  std::copy(a.begin(), a.end(), k.ends.begin());
  std::copy(b.begin(), b.end(), k.ends.begin() + 3);
  k.colour = std::uint32_t(line.red) << 16 | std::uint32_t(line.green) << 8 | line.blue;
  return k;
}

bool samePoint(const MapVertex& a, const MapVertex& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

std::string pointText(const MapVertex& v) {
  return numberText(v.x) + ", " + numberText(v.y) + ", " + numberText(v.z);
}

class LineChecks {
 public:
  explicit LineChecks(std::vector<LintFinding>& findings) : findings_(findings) {}

  void check(const MapDocument& doc, int index, long row) {
    rows_.push_back(row);
    const MapLine& line = doc.lines()[static_cast<std::size_t>(index)];
    checkLength(line, row);
    // Only the first of a set of equal lines is remembered, so every later copy names it.
    const auto [it, isNew] = firstOf_.try_emplace(keyOf(line), index);
    if (isNew) return;
    const MapLine& earlier = doc.lines()[static_cast<std::size_t>(it->second)];
    const bool reversed = !samePoint(line.start, earlier.start);
    findings_.push_back({row, LintKind::duplicateLine,
                         "duplicate of the line in row " +
                             std::to_string(rows_[static_cast<std::size_t>(it->second)]) +
                             (reversed ? " (drawn the other way)" : "")});
  }

  const std::vector<long>& rows() const { return rows_; }

 private:
  void checkLength(const MapLine& line, long row) {
    if (line.start.x != line.end.x || line.start.y != line.end.y) return;
    // A line that only climbs is a dot in plan view, the only view there is: as useless
    // to the map reader as one of no length at all, and as hard to find and select.
    if (line.start.z == line.end.z)
      findings_.push_back(
          {row, LintKind::zeroLength, "zero-length line: both ends at " + pointText(line.start)});
    else
      findings_.push_back({row, LintKind::noPlanLength,
                           "line has no length in plan view: both ends at " +
                               numberText(line.start.x) + ", " + numberText(line.start.y) + " (z " +
                               numberText(line.start.z) + " to " + numberText(line.end.z) + ")"});
  }

  std::vector<LintFinding>& findings_;
  std::vector<long> rows_;  // the file row of each line, by index
  std::unordered_map<LineKey, int, LineKeyHash> firstOf_;
};

struct Fence {
  double low = 0, high = 0;
};

// Linear interpolation between the two sorted values around the wanted rank, found by
// selection rather than a full sort. The values are reordered, never changed.
double percentile(std::vector<float>& values, double p) {
  const double h = double(values.size() - 1) * p;
  const std::size_t i = static_cast<std::size_t>(h);
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(i);
  std::nth_element(values.begin(), at, values.end());
  const double low = *at;
  if (i + 1 >= values.size()) return low;
  const double high = *std::min_element(at + 1, values.end());
  return low + (high - low) * (h - double(i));
}

// Doubles, because the fences of values near the float range would overflow a float.
Fence fenceOf(std::vector<float> values) {
  const double q1 = percentile(values, 0.25), q3 = percentile(values, 0.75);
  const double spread = std::max(q3 - q1, kMinFarSpread);
  return {q1 - kFarSpreads * spread, q3 + kFarSpreads * spread};
}

constexpr const char* kAxisNames[3] = {"x", "y", "z"};

float axisValue(const MapVertex& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

void checkFar(const MapDocument& doc, const std::vector<long>& lineRows,
              const std::vector<long>& labelRows, std::vector<LintFinding>& findings) {
  std::array<Fence, 3> fences;
  for (int axis = 0; axis < 3; ++axis) {
    std::vector<float> values;
    values.reserve(doc.lines().size() * 2 + doc.labels().size());
    for (const MapLine& l : doc.lines()) {
      values.push_back(axisValue(l.start, axis));
      values.push_back(axisValue(l.end, axis));
    }
    for (const MapLabel& p : doc.labels()) values.push_back(axisValue(p.position, axis));
    if (values.empty()) return;
    fences[static_cast<std::size_t>(axis)] = fenceOf(std::move(values));
  }

  // One finding per record, naming each far value once (both ends of a line may share one).
  auto checkRecord = [&](long row, std::initializer_list<const MapVertex*> points) {
    std::string parts;
    std::vector<std::pair<int, float>> named;
    for (const MapVertex* v : points)
      for (int axis = 0; axis < 3; ++axis) {
        const float value = axisValue(*v, axis);
        const Fence& f = fences[static_cast<std::size_t>(axis)];
        if (value >= f.low && value <= f.high) continue;
        if (std::find(named.begin(), named.end(), std::pair(axis, value)) != named.end()) continue;
        named.emplace_back(axis, value);
        if (!parts.empty()) parts += ", ";
        parts += std::string(kAxisNames[axis]) + " " + numberText(value) + " (expected " +
                 numberText(float(f.low)) + " to " + numberText(float(f.high)) + ")";
      }
    if (!parts.empty())
      findings.push_back(
          {row, LintKind::farCoordinate, "coordinate far outside the rest of the file: " + parts});
  };
  for (std::size_t i = 0; i < doc.lines().size(); ++i)
    checkRecord(lineRows[i], {&doc.lines()[i].start, &doc.lines()[i].end});
  for (std::size_t i = 0; i < doc.labels().size(); ++i)
    checkRecord(labelRows[i], {&doc.labels()[i].position});
}

// `bytes` are the rows of the file, after its byte-order mark if it had one (`marked`).
LintReport lintRows(std::string_view bytes, bool marked, const LintOptions& options) {
  LintReport report;
  MapDocument doc;
  LineChecks lines(report.findings);
  std::vector<long> labelRows;

  // Rows are split by the reader's own splitter, so row numbers and records agree with
  // what opening the file gives.
  forEachMapRow(bytes, [&](long row, bool isLine, std::string_view fields) {
    Status s;
    if (isLine) {
      s = doc.addLineFromText(fields);
      if (s) lines.check(doc, doc.lineCount() - 1, row);
    } else {
      s = doc.addLabelFromText(fields);
      if (s) {
        labelRows.push_back(row);
        if (doc.labels().back().text.empty())
          report.findings.push_back({row, LintKind::emptyLabel, "label with an empty text"});
      }
    }
    if (s) return true;
    report.findings.push_back({row, LintKind::malformedRow, s.message()});
    report.complete = false;
    report.malformedRow = row;
    return false;
  });

  report.lineCount = doc.lineCount();
  report.labelCount = doc.labelCount();
  // The far check needs every value of the file; a file cut short at a bad row has none
  // of the rest, and judging by a part could both miss and invent findings.
  if (report.complete) {
    checkFar(doc, lines.rows(), labelRows, report.findings);
    checkLabels(doc, labelRows, report.findings);
  }
  if (options.viewers) {
    std::vector<ViewerFinding> found =
        checkLayerFileForViewers(options.zoneLayer, report.lineCount + report.labelCount);
    for (ViewerFinding& f : checkRowsForViewers(bytes, marked)) found.push_back(std::move(f));
    for (ViewerFinding& f : found)
      report.findings.push_back({f.row, LintKind::viewers, std::move(f.message), f.viewers});
  }
  std::stable_sort(report.findings.begin(), report.findings.end(),
                   [](const LintFinding& a, const LintFinding& b) { return a.row < b.row; });
  return report;
}

}  // namespace

LintReport lintMapText(std::string_view bytes, const LintOptions& options) {
  const bool marked = bytes.starts_with(kUtf8Mark);
  if (marked) bytes.remove_prefix(kUtf8Mark.size());
  return lintRows(bytes, marked, options);
}

Status lintMapFile(const std::string& path, LintReport& report, const LintOptions& options) {
  std::string bytes, mark;
  if (Status s = readFileBytes(path, bytes, &mark); !s) return s;
  return makingRecords(path, bytes.size(), [&] {
    report = lintRows(bytes, !mark.empty(), options);
    return Status::success();
  });
}

}  // namespace cartovane
