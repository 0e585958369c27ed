#pragma once

#include <span>
#include <string>
#include <vector>

#include "document/colour.h"
#include "document/map_document.h"
#include "render/overlays.h"

namespace cartovane {

struct Controls;
struct Editor;
struct GameLink;
struct Services;
struct ToolBench;
struct Viewport;
struct Zone;

// A walk in the game drawn as map lines: the locations of the followed log, or of a whole
// log read at once, become chains (TrailRecorder, finishedTrail) in the active layer and
// colour at the player's heights.

// Tools > Record Trail, a check item: while the game log is followed, every location it
// adds extends the chain (from where the player stands when recording starts); a jump ends
// one chain and begins the next. Unticked, the chain being walked ends and recording
// stops. Without a followed log a message says to follow one first.
void toggleRecordTrail(Editor& ed);
// What a recorded chain touches as it goes into the map: the trail, the zone it goes into,
// the view and options its ends snap by, the snapping switch and the active colour, and
// the status bar that reports it.
struct TrailParts {
  GameLink& game;
  Zone& zone;
  const Viewport& viewport;
  const ToolBench& bench;
  Controls& controls;
};
// The locations a poll of the followed log brought, in order, into the trail being
// recorded; each chain that ends goes into the map.
void recordTrailLocations(const TrailParts& parts, std::span<const MapVertex> locations);
// Ends the chain being walked: it goes into the map, simplified and its ends snapped, as
// one step "Record trail". `stopRecording` stops the recording too (the log stopped);
// without it the next location begins a new chain (the zone closed).
void endTrailChain(const TrailParts& parts, bool stopRecording);
// The chain being walked, as the frame's overlay shows it in the active colour; none
// before its first location.
std::optional<Overlays::Trail> trailOverlay(const GameLink& game, Rgb colour);

// File > Import Trail from Log...: a log file, then which of its locations (every one, or
// those from a time stamp on: the start of each evening of play is offered), and, when the
// log walks several zones, which zone's walks. All of them go into the map at once, as one
// step "Import trail".
void importTrailFromLog(Editor& ed);
// The same once the log file is chosen; true when lines went into the map.
bool importTrailFile(Zone& zone, const Viewport& viewport, const ToolBench& bench, Services& services,
                     Controls& controls, const std::string& path);

// Adds each chain, segment by segment, to the active layer in `colour` as one step named
// `stepName`; the number of lines added.
std::size_t addTrailLines(Zone& zone, const std::vector<std::vector<MapVertex>>& chains, Rgb colour,
                          const std::string& stepName);

}  // namespace cartovane
