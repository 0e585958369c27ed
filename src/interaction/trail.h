#pragma once

#include <optional>
#include <span>
#include <vector>

#include "document/map_document.h"
#include "render/render_options.h"

namespace cartovane {

// How a walk becomes map lines. Distances are map units, measured in plan (x and y) but
// for the jump, which counts the height too.
struct TrailRules {
  float keepDistance = 10;   // a location no farther from the last kept point is not kept
  float jumpDistance = 500;  // a step longer than this (a gate, a zone) ends the chain
  float tolerance = 2;       // how far the simplified chain may stray from the walk
};

// The player's path, a chain at a time. A chain begins at its first location and goes on
// by every location more than keepDistance from the chain's last kept point; a step of
// more than jumpDistance between two locations ends the chain and begins the next at the
// new location. Every location is remembered with its chain, so that a finished chain is
// simplified from the whole walk, not only from its kept points: a corner walked between
// two kept points stays a corner.
class TrailRecorder {
 public:
  explicit TrailRecorder(TrailRules rules = {}) : rules_(rules) {}

  // Takes the player's next location. When it jumps, returns the chain it ended (every
  // location of it, for finishedTrail), if that chain reached beyond its first point.
  std::optional<std::vector<MapVertex>> add(const MapVertex& at);
  // Ends the chain being recorded: recording stops, the log stops or the zone closes.
  std::optional<std::vector<MapVertex>> finish();

  // The chain so far, its kept points; empty before the first location.
  const std::vector<MapVertex>& kept() const { return kept_; }
  // The player's newest location, where the band from the last kept point ends.
  std::optional<MapVertex> player() const {
    return walked_.empty() ? std::nullopt : std::optional<MapVertex>(walked_.back());
  }
  const TrailRules& rules() const { return rules_; }

 private:
  std::optional<std::vector<MapVertex>> endChain();

  TrailRules rules_;
  std::vector<MapVertex> kept_;
  std::vector<MapVertex> walked_;  // every location of the chain
};

// Where the ends of a finished chain may snap to: the end points of the lines a frame
// shows (by the options and the Z level, as the drawing tools' snapping finds them),
// within `reach` map units.
struct TrailSnapping {
  const MapDocument* doc = nullptr;
  RenderOptions options;
  float currentZ = 0;
  float reach = 0;
};

// A chain as it goes into the map, from every location of it: simplified by
// Douglas–Peucker within the tolerance, its two ends kept, and then, with `snapping`, its
// ends moved to the nearest end point within reach, their height included. `moreEnds` are
// end points that count as well (the chains finished before it in one import), and a
// chain that ends within reach of its own start closes there. Empty when fewer than two
// points are left apart.
std::vector<MapVertex> finishedTrail(std::span<const MapVertex> walked, const TrailRules& rules,
                                     const TrailSnapping* snapping,
                                     std::span<const MapVertex> moreEnds = {});

}  // namespace cartovane
