/*
 * Draws a comparison's lines in one batch for each kind, so that the pen colour is set once a
 * batch, then its labels one by one in the order they are listed. Both take their colours from the
 * same choice against the surface's background.
 */
#include "render/compare_overlay.h"

#include <vector>

namespace cartovane {

namespace {

constexpr float kDiscRadius = 4 * kTwipsPerPixel;
constexpr float kTextPoints = 10;

Rgb colourOf(ComparedRecords::Kind kind, Rgb background) {
  const Rgb c = kind == ComparedRecords::Kind::added     ? kAddedColour
                : kind == ComparedRecords::Kind::removed ? kRemovedColour
                                                         : kChangedColour;
  if (c != background) return c;
  // Only an exact match is inverted: {0, 180, 0} on that same background becomes {255, 75, 255}.
  // No channel can equal its own inverse, 255 being odd, so the result always differs from the
  // background.
  return {static_cast<std::uint8_t>(255 - c.red), static_cast<std::uint8_t>(255 - c.green),
          static_cast<std::uint8_t>(255 - c.blue)};
}

}  // namespace

void paintComparison(Surface& s, const View& view, const ComparedRecords& records, int penWidthAfter) {
  using Kind = ComparedRecords::Kind;
  const Rgb background = s.backgroundColour();
  s.setPenWidth(kComparedLinePixels);
  std::vector<SurfaceSegment> segments;
  // Removed lines first, so that a record changed or added in their place shows over them.
  for (Kind kind : {Kind::removed, Kind::changed, Kind::added}) {
    segments.clear();
    for (const ComparedRecords::Line& l : records.lines) {
      if (l.kind != kind) continue;
      const SurfacePoint a = view.toSurface(l.start), b = view.toSurface(l.end);
      segments.push_back({a.x, a.y, b.x, b.y});
    }
    if (segments.empty()) continue;
    s.setPenColour(colourOf(kind, background));
    s.lines(segments);
  }
  // Set back before the discs rather than at the end, since a circle's outline takes the width the
  // surface holds.
  s.setPenWidth(penWidthAfter);
  for (const ComparedRecords::Label& p : records.labels) {
    const Rgb c = colourOf(p.kind, background);
    const SurfacePoint at = view.toSurface(p.at);
    s.setFillColour(c);
    s.circle(at.x, at.y, kDiscRadius, c);
    if (p.kind != Kind::removed || p.text.empty()) continue;
    s.setPenColour(c);
    s.setFont(kTextPoints, true);
    // Starts at the disc's right edge, so the disc doesn't cover it.
    s.text(at.x + kDiscRadius, at.y, p.text);
  }
}

}  // namespace cartovane
