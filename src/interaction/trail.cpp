#include "interaction/trail.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "interaction/snapping.h"
#include "render/view.h"

namespace cartovane {
namespace {

double planDistance(const MapVertex& a, const MapVertex& b) {
  return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

double spaceDistance(const MapVertex& a, const MapVertex& b) {
  const double dz = static_cast<double>(a.z) - b.z;
  return std::sqrt(planDistance(a, b) * planDistance(a, b) + dz * dz);
}

bool samePlace(const MapVertex& a, const MapVertex& b) { return a.x == b.x && a.y == b.y; }

// How far p lies in plan from the segment a-b (from a alone when b is a).
double distanceToSegment(const MapVertex& p, const MapVertex& a, const MapVertex& b) {
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = 0;
  if (length2 > 0) t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Douglas–Peucker: the points that keep every point of the walk within the tolerance of
// the chain through them, the two ends always among them.
std::vector<MapVertex> simplified(std::span<const MapVertex> walked, double tolerance) {
  const std::size_t n = walked.size();
  std::vector<bool> keep(n, false);
  keep.front() = keep.back() = true;
  std::vector<std::pair<std::size_t, std::size_t>> spans{{0, n - 1}};
  while (!spans.empty()) {
    const auto [first, last] = spans.back();
    spans.pop_back();
    double farthest = 0;
    std::size_t at = first;
    for (std::size_t i = first + 1; i < last; ++i) {
      const double d = distanceToSegment(walked[i], walked[first], walked[last]);
      if (d > farthest) farthest = d, at = i;
    }
    if (farthest <= tolerance) continue;
    keep[at] = true;
    spans.push_back({first, at});
    spans.push_back({at, last});
  }
  std::vector<MapVertex> out;
  for (std::size_t i = 0; i < n; ++i)
    if (keep[i]) out.push_back(walked[i]);
  return out;
}

// The end point `p` snaps to, or `p` itself. The drawing tools' snapping finds the lines'
// end points; drawn at a scale that makes the reach its tolerance, it finds them within
// the reach in map units.
MapVertex snappedEnd(const MapVertex& p, const TrailSnapping& snapping, std::span<const MapVertex> moreEnds) {
  if (!(snapping.reach > 0)) return p;
  std::optional<MapVertex> best;
  double bestDistance = snapping.reach;
  if (snapping.doc) {
    View reachView;
    reachView.currentScale = kSnapTolerance / snapping.reach;
    reachView.currentZ = snapping.currentZ;
    if (const std::optional<SnapTarget> t =
            nearestEndPoint(*snapping.doc, reachView, snapping.options, reachView.toSurface(p))) {
      best = t->end;
      bestDistance = planDistance(p, t->end);
    }
  }
  for (const MapVertex& e : moreEnds) {
    const double d = planDistance(p, e);
    if (d < bestDistance || (!best && d <= bestDistance)) best = e, bestDistance = d;
  }
  return best.value_or(p);
}

// The chain without points that stand in plan where the point before them stands.
std::vector<MapVertex> withoutRepeats(const std::vector<MapVertex>& chain) {
  std::vector<MapVertex> out;
  for (const MapVertex& v : chain)
    if (out.empty() || !samePlace(out.back(), v)) out.push_back(v);
  return out;
}

}  // namespace

std::optional<std::vector<MapVertex>> TrailRecorder::add(const MapVertex& at) {
  if (!walked_.empty() && spaceDistance(walked_.back(), at) > rules_.jumpDistance) {
    std::optional<std::vector<MapVertex>> ended = endChain();
    walked_ = {at};
    kept_ = {at};
    return ended;
  }
  walked_.push_back(at);
  if (kept_.empty() || planDistance(at, kept_.back()) > rules_.keepDistance) kept_.push_back(at);
  return std::nullopt;
}

std::optional<std::vector<MapVertex>> TrailRecorder::finish() { return endChain(); }

std::optional<std::vector<MapVertex>> TrailRecorder::endChain() {
  const bool extended = kept_.size() >= 2;
  std::vector<MapVertex> walked = std::move(walked_);
  walked_.clear();
  kept_.clear();
  if (!extended) return std::nullopt;
  return walked;
}

std::vector<MapVertex> finishedTrail(std::span<const MapVertex> walked, const TrailRules& rules,
                                     const TrailSnapping* snapping, std::span<const MapVertex> moreEnds) {
  if (walked.size() < 2) return {};
  std::vector<MapVertex> chain = withoutRepeats(simplified(walked, rules.tolerance));
  if (chain.size() < 2) return {};
  if (!snapping) return chain;

  chain.front() = snappedEnd(chain.front(), *snapping, moreEnds);
  // The end may also close the chain on its own start, unless that folds it onto itself.
  std::vector<MapVertex> ends(moreEnds.begin(), moreEnds.end());
  if (chain.size() >= 3) ends.push_back(chain.front());
  const MapVertex unsnapped = chain.back();
  chain.back() = snappedEnd(chain.back(), *snapping, ends);
  std::vector<MapVertex> snapped = withoutRepeats(chain);
  if (snapped.size() < 2) {
    chain.back() = unsnapped;
    snapped = withoutRepeats(chain);
  }
  return snapped.size() < 2 ? std::vector<MapVertex>{} : snapped;
}

}  // namespace cartovane
