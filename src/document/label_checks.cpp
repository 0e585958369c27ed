#include "document/label_checks.h"
#include "document/map_text.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "document/number_text.h"
#include "document/spatial_grid.h"

namespace cartovane {

namespace {

constexpr float kTwipsPerPixel = 15;
constexpr float kFitStep = 0.5f, kSmallestScale = 0.5f, kLargestScale = 100;

struct Extent {
  float low = std::numeric_limits<float>::infinity();
  float high = -std::numeric_limits<float>::infinity();
  void add(float v) {
    if (!std::isfinite(v)) return;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  double size() const { return low <= high ? double(high) - low : 0; }
};


// A label's text on the map, in map units: it starts at the label's point and runs right
// and down, as the map draws it.
struct TextBox {
  float x0, y0, x1, y1;
  bool overlaps(const TextBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

}  // namespace

float fittedScale(const MapDocument& doc) {
  Extent x, y;
  for (const MapLine& l : doc.lines())
    for (const MapVertex* v : {&l.start, &l.end}) {
      x.add(v->x);
      y.add(v->y);
    }
  for (const MapLabel& p : doc.labels()) {
    x.add(p.position.x);
    y.add(p.position.y);
  }
  // The fit grows the scale by steps from 1 for as long as everything stays in sight, and
  // takes one step back from the first scale at which something does not.
  const double width = double(kFitWidth) * kTwipsPerPixel, height = double(kFitHeight) * kTwipsPerPixel;
  const auto fits = [&](double scale) { return x.size() * scale <= width && y.size() * scale <= height; };
  if (!fits(1)) return kSmallestScale;
  double largest = kLargestScale;
  if (x.size() > 0) largest = std::min(largest, width / x.size());
  if (y.size() > 0) largest = std::min(largest, height / y.size());
  float scale = 1 + kFitStep * std::floor((largest - 1) / kFitStep);
  while (scale > 1 && !fits(scale)) scale -= kFitStep;  // a rounding step past the edge
  return std::min(scale, kLargestScale);
}

void checkLabels(const MapDocument& doc, const std::vector<long>& labelRows,
                 std::vector<LintFinding>& findings) {
  const std::vector<MapLabel>& labels = doc.labels();
  const float scale = fittedScale(doc);
  const float pixels = std::round((std::floor(scale / 10) + 10) * 4 / 3);
  const float em = pixels * kTwipsPerPixel / scale;  // map units
  const auto boxOf = [&](const MapLabel& p) {
    const float width = em * kLabelCharacterWidth * static_cast<float>(p.text.size());
    return TextBox{p.position.x, p.position.y, p.position.x + width, p.position.y + em};
  };

  // Labels near in cells of the distance, texts in cells of a text's height; each label
  // looks only at the earlier ones, then joins them.
  SpatialGrid near(kSameLabelDistance), drawn(em);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const MapLabel& p = labels[i];
    if (p.text.empty()) continue;
    const MapVertex& at = p.position;
    std::optional<std::uint32_t> same;
    near.forEachNear(at.x - kSameLabelDistance, at.y - kSameLabelDistance, at.x + kSameLabelDistance,
                     at.y + kSameLabelDistance, [&](std::uint32_t j) {
                       const MapLabel& q = labels[j];
                       if (same && *same <= j) return;
                       const double dx = double(q.position.x) - at.x, dy = double(q.position.y) - at.y,
                                    dz = double(q.position.z) - at.z;
                       if (q.text == p.text &&
                           dx * dx + dy * dy + dz * dz <= double(kSameLabelDistance) * kSameLabelDistance)
                         same = j;
                     });
    const TextBox box = boxOf(p);
    std::optional<std::uint32_t> under;
    if (!same)
      drawn.forEachNear(box.x0, box.y0, box.x1, box.y1, [&](std::uint32_t j) {
        if ((!under || j < *under) && boxOf(labels[j]).overlaps(box)) under = j;
      });
    const auto id = static_cast<std::uint32_t>(i);
    near.add(at.x, at.y, id);
    drawn.add(box.x0, box.y0, box.x1, box.y1, id);
    if (same)
      findings.push_back(
          {labelRows[i], LintKind::duplicateLabel,
           "label " + inQuotes(p.text) + " repeats the label in row " + std::to_string(labelRows[*same]) +
               ", " +
               numberText(std::hypot(labels[*same].position.x - at.x, labels[*same].position.y - at.y,
                                     labels[*same].position.z - at.z)) +
               " map units away"});
    else if (under)
      findings.push_back({labelRows[i], LintKind::overlappingLabels,
                          "label " + inQuotes(p.text) + " overlaps the label " +
                              inQuotes(labels[*under].text) + " in row " +
                              std::to_string(labelRows[*under]) + " when the map is fitted to the window"});
  }
}

}  // namespace cartovane
