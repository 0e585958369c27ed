/*
 * Turns walks in the game into map lines, either live from the followed log or at once from a log
 * file. Live locations pass through the recorder held in the game link; when it hands back an
 * ended chain, that chain is simplified, snapped and added. An import reads the file's sessions
 * first, asks for a start time and a zone, and then adds the chosen walks. Both ways end in
 * addTrailLines, which puts one history step around its lines. The recorder's presence is what
 * says that recording is on.
 */
#include "editor/trail_commands.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "document/history.h"
#include "document/map_file.h"
#include "document/record_text.h"
#include "editor/editor.h"
#include "editor/game_commands.h"
#include "editor/status_text.h"
#include "interaction/snapping.h"
#include "interaction/trail_log.h"

namespace cartovane {

namespace {

constexpr const char* kRecordStep = "Record trail";
constexpr const char* kImportStep = "Import trail";
constexpr const char* kImportTitle = "Import Trail from Log";

// The ends of a finished chain snap as a drawing press does: to the end points a frame
// shows, within the snapping reach at the current scale, while snapping is on.
TrailSnapping snappingOf(const Zone& zone, const Viewport& viewport, const PointerState& pointer) {
  // The result points at the zone's document and must not outlive it. The reach is a tolerance
  // divided by the scale, so at scale 2 it covers half as many map units as at scale 1. With
  // snapping off, or a scale that is not positive, the reach keeps its default and nothing is
  // divided by zero.
  TrailSnapping s;
  s.doc = &zone.doc;
  s.options = viewport.render;
  s.currentZ = viewport.view.currentZ;
  if (pointer.snapToEndPoints && viewport.view.currentScale > 0)
    s.reach = kSnapTolerance / viewport.view.currentScale;
  return s;
}

std::string countedLines(std::size_t n) { return std::to_string(n) + (n == 1 ? " line" : " lines"); }

void addFinishedChain(const TrailParts& parts, const TrailRules& rules, const std::vector<MapVertex>& walked) {
  const TrailSnapping snapping = snappingOf(parts.zone, parts.viewport, parts.bench.pointer);
  std::vector<MapVertex> chain = finishedTrail(walked, rules, &snapping);
  // A single point has no segment, so a walk that comes down to one point adds no step and reports
  // nothing.
  if (chain.size() < 2) return;
  const std::size_t added = addTrailLines(parts.zone, {std::move(chain)}, parts.bench.palette.activeColor, kRecordStep);
  reportDone(parts.controls, "Recorded a trail of " + countedLines(added));
}

std::string zoneShown(const std::string& zone) { return zone.empty() ? "(no zone named)" : zone; }

// The locations to take: every one (nullopt inside), or those from a time stamp on; none
// (the outer nullopt) when the user cancels or types no time stamp.
std::optional<std::optional<LogTime>> askFrom(Dialogs& dialogs, const LogSessions& read, std::size_t locations) {
  std::vector<const LogSession*> walked;
  // Sessions without locations are not offered. When fewer than two are left there is nothing to
  // choose, and the whole log is taken without a question.
  for (const LogSession& s : read.sessions)
    if (s.locations > 0) walked.push_back(&s);
  if (walked.size() < 2) return std::optional<LogTime>();
  std::vector<std::string> choices{"Every location in the log (" + std::to_string(locations) + ")"};
  for (const LogSession* s : walked) choices.push_back(s->stamp + " (" + std::to_string(s->locations) + " locations)");
  const std::string answer = dialogs.inputWithChoices(
      "The log holds several evenings of play. Import the locations from which time stamp on? Pick an "
      "evening, or type a time stamp from the log (\"Mon Dec 18 20:15:03 2026\"):",
      kImportTitle, choices, 0);
  if (answer.empty()) return std::nullopt;
  // The outer optional is filled and the inner one empty: go on, with no start time. A bare
  // nullopt, as above, would mean Cancel instead.
  if (answer == choices[0]) return std::optional<LogTime>();
  std::string why;
  // A picked evening arrives as its whole choice text, with the count of locations behind the
  // stamp, so readLogTime has to accept text after the time.
  const std::optional<LogTime> from = readLogTime(answer, why);
  if (!from) {
    dialogs.message(std::string(kImportTitle) + ": " + why + ".");
    return std::nullopt;
  }
  return from;
}

// The chains of the one zone the user picks when the log walks several; all of them when
// it walks one. Empty when the user cancels.
std::vector<std::vector<MapVertex>> chainsOfOneZone(Dialogs& dialogs, LogTrails& trails) {
  // The two lists run in parallel, in the order the zones first appear: walks in A, B, A give
  // zones {A, B} and counts {2, 1}.
  std::vector<std::string> zones;
  std::vector<std::size_t> counts;
  for (const WalkedChain& c : trails.chains) {
    const auto at = std::find(zones.begin(), zones.end(), c.zone);
    if (at == zones.end()) {
      zones.push_back(c.zone);
      counts.push_back(1);
    } else {
      ++counts[static_cast<std::size_t>(at - zones.begin())];
    }
  }
  std::optional<std::string> chosen;
  if (zones.size() == 1) {
    chosen = zones[0];
  } else if (zones.size() > 1) {
    std::vector<std::string> choices;
    for (std::size_t i = 0; i < zones.size(); ++i)
      choices.push_back(zoneShown(zones[i]) + " (" + std::to_string(counts[i]) + (counts[i] == 1 ? " walk)" : " walks)"));
    // The zone walked last is most likely the one on the map.
    const std::string answer = dialogs.inputWithChoices(
        "The log walks several zones, and a map is of one. Which zone's walks go into this map?", kImportTitle,
        choices, choices.size() - 1);
    // The answer may be typed as well as picked, so the plain zone name counts as much as the full
    // choice text with its number of walks.
    for (std::size_t i = 0; i < zones.size() && !answer.empty(); ++i)
      if (answer == choices[i] || answer == zoneShown(zones[i])) chosen = zones[i];
    if (!answer.empty() && !chosen)
      dialogs.message(std::string(kImportTitle) + ": \"" + answer + "\" is none of the zones the log walks.");
  }
  std::vector<std::vector<MapVertex>> chains;
  if (!chosen) return chains;
  // The points are moved out, so the chosen zone's chains in `trails` are spent after this call.
  for (WalkedChain& c : trails.chains)
    if (c.zone == *chosen) chains.push_back(std::move(c.points));
  return chains;
}

}  // namespace

std::size_t addTrailLines(Zone& zone, const std::vector<std::vector<MapVertex>>& chains, Rgb colour,
                          const std::string& stepName) {
  StepScope step(zone.history, stepName);
  std::size_t added = 0;
  // A chain of 4 points gives 3 lines; one of 0 or 1 points gives none, as the inner loop starts
  // at the second point. Only lines the document accepts are counted.
  for (const std::vector<MapVertex>& chain : chains)
    for (std::size_t i = 1; i < chain.size(); ++i)
      if (zone.doc.addLineFromText(lineFieldText(chain[i - 1], chain[i], colour))) ++added;
  return added;
}

void toggleRecordTrail(Editor& ed) {
  if (ed.trail) {
    // Ending the chain comes first, as it still needs the recorder; the same call then drops the
    // recorder, which is what turns recording off.
    endTrailChain({ed, ed, ed, ed, ed.controls}, true);
    drawFrame(ed, ed, ed, ed, ed.controls);
    return;
  }
  if (!ed.gameLog) {
    ed.dialogs->message(
        "Record Trail: the game's log is not followed. Follow it first with File, \"Follow Game Log...\"; "
        "each /loc the game writes to it then extends the trail.");
    return;
  }
  // The recorder has to exist before the player's position can be its first point. When no
  // position is known, the first location from the log begins the chain.
  ed.trail.emplace();
  // The walk begins where the player stands.
  if (const std::optional<MapVertex>& player = ed.tools.player()) ed.trail->add(*player);
  reportDone(ed.controls, "Recording the trail: each /loc in the game extends it");
  drawFrame(ed, ed, ed, ed, ed.controls);
}

void recordTrailLocations(const TrailParts& parts, std::span<const MapVertex> locations) {
  std::optional<TrailRecorder>& trail = parts.game.trail;
  if (!trail) return;
  // add returns a chain only when the new location ended the one before it; otherwise the location
  // has just been taken in and the loop goes on.
  for (const MapVertex& at : locations)
    if (std::optional<std::vector<MapVertex>> ended = trail->add(at)) addFinishedChain(parts, trail->rules(), *ended);
}

void endTrailChain(const TrailParts& parts, bool stopRecording) {
  std::optional<TrailRecorder>& trail = parts.game.trail;
  if (!trail) return;
  // The chain is added before the reset, because its rules are read from the recorder.
  if (std::optional<std::vector<MapVertex>> ended = trail->finish()) addFinishedChain(parts, trail->rules(), *ended);
  if (stopRecording) trail.reset();
}

std::optional<Overlays::Trail> trailOverlay(const GameLink& game, Rgb colour) {
  if (!game.trail || game.trail->kept().empty()) return std::nullopt;
  Overlays::Trail trail;
  for (const MapVertex& v : game.trail->kept()) trail.kept.push_back({v.x, v.y});
  // Until the recorder knows the player's place, the last kept point stands in; the check above
  // makes sure there is one.
  const MapVertex player = game.trail->player().value_or(game.trail->kept().back());
  trail.player = {player.x, player.y};
  trail.colour = colour;
  return trail;
}

bool importTrailFile(Zone& zone, const Viewport& viewport, const ToolBench& bench, Services& services,
                     Controls& controls, const std::string& path) {
  // The file is read twice: here for its sessions and their counts, so that the questions can be
  // asked, and below for the walks from the chosen time on.
  const LogSessions read = sessionsOfLogFile(path);
  std::size_t locations = 0;
  for (const LogSession& s : read.sessions) locations += s.locations;
  // An error after some locations were read does not stop the import; what was read can still be
  // used.
  if (!read.error.empty() && locations == 0) {
    services.dialogs->message(std::string(kImportTitle) + ": " + read.error);
    return false;
  }
  if (locations == 0) {
    services.dialogs->message(std::string(kImportTitle) + ": \"" + path +
                              "\" holds no location rows. Type /loc in the game, with its log turned on (/log on), "
                              "wherever the walk should have a point.");
    return false;
  }
  const std::optional<std::optional<LogTime>> from = askFrom(*services.dialogs, read, locations);
  if (!from) return false;
  const TrailSnapping snapping = snappingOf(zone, viewport, bench.pointer);
  // All walks are snapped here, before a line is added, so they snap to the map as it was and not
  // to one another.
  LogTrails trails = trailsFromLogFile(path, *from, TrailRules(), &snapping);
  if (!trails.error.empty())
    services.dialogs->message(std::string(kImportTitle) + ": " + trails.error +
                              (trails.chains.empty() ? "" : ". The walks read before that are imported."));
  if (trails.chains.empty()) {
    // No chains and no error means that locations were read but none made a walk. That goes to the
    // status bar; an error has already been shown in a message.
    if (trails.error.empty())
      reportDone(controls, "Import Trail from Log: the locations walk no line (each stays within " +
                               std::to_string(static_cast<int>(TrailRules().keepDistance)) + " map units)");
    return false;
  }
  const std::vector<std::vector<MapVertex>> chains = chainsOfOneZone(*services.dialogs, trails);
  if (chains.empty()) return false;
  const std::size_t added = addTrailLines(zone, chains, bench.palette.activeColor, kImportStep);
  reportDone(controls, "Imported " + countedLines(added) + " from " + fileNameOfPath(path) + " (" +
                           std::to_string(chains.size()) + (chains.size() == 1 ? " walk)" : " walks)"));
  return true;
}

void importTrailFromLog(Editor& ed) {
  const std::optional<std::string> path = askGameLogFile(ed, ed, kImportTitle);
  if (path && importTrailFile(ed, ed, ed, ed, ed.controls, *path)) drawFrame(ed, ed, ed, ed, ed.controls);
}

}  // namespace cartovane
