/*
 * Brings the player's location from the game onto the map, either typed in by hand or read from a
 * followed log, and starts labels and lines there. Both sources end in one helper that sets the
 * marker, centres the view if asked and redraws. The log's reader exists only while a log is
 * followed: following creates it, each poll asks it for new rows, and an error or the stop command
 * removes it. The label and line commands use the marker's last location, so they work without a
 * log too.
 */
#include "editor/game_commands.h"

#include <optional>

#include "document/map_file.h"
#include "editor/editor.h"
#include "editor/file_dialogs.h"
#include "editor/game_log.h"
#include "editor/map_input.h"
#include "editor/navigation_commands.h"
#include "editor/trail_commands.h"
#include "interaction/label_tool.h"

namespace cartovane {

namespace {

constexpr const char* kSettingsSection = "settings";
constexpr const char* kLogFolderKey = "previousLogFolder";
constexpr const char* kLogFilter =
    "EverQuest Logs (eqlog_*.txt)|eqlog_*.txt|Text Files (*.txt)|*.txt|All Files(*.*)|*.*";

// Marker and view are both set before the one redraw. A typed location and the first one from a
// log centre the view; later polls pass false, so the map does not move under the user's hands.
void showPlayerAt(Zone& zone, Viewport& viewport, ToolBench& bench, const GameLink& game, Controls& controls,
                  const MapVertex& at, bool centre) {
  bench.tools.setPlayer(at);
  if (centre) centreViewOn(viewport, controls, at.x, at.y);
  drawFrame(zone, viewport, bench, game, controls);
}

// The player's location, or a message that there is none yet naming the command.
const std::optional<MapVertex>& playerOrSay(const ToolBench& bench, Dialogs& dialogs, const char* command) {
  const std::optional<MapVertex>& player = bench.tools.player();
  if (!player)
    dialogs.message(std::string(command) +
                        ": the player's location is not known yet. Use Tools, \"Go to Location...\" "
                        "with a location the game printed, or File, \"Follow Game Log...\".");
  return player;
}

void stopWithMessage(GameLink& game, Dialogs& dialogs, const std::string& why) {
  // Copied, because path() refers into the reader that the next line destroys. The reader is gone
  // before the box opens, so a poll made meanwhile finds nothing to follow and the error is not
  // reported twice.
  const std::string path = game.gameLog->path();
  game.gameLog.reset();
  dialogs.message("Cannot follow the game log \"" + path + "\": " + why + ". Following has stopped.");
}

}  // namespace

void goToGameLocation(Editor& ed) {
  const std::string answer = ed.dialogs->input(
      "Location as the game prints it (\"Your Location is 1234.56, -789.00, 12.34\"), or its "
      "three numbers:",
      "Go to Location", "");
  // An empty answer ends the command silently; only text that cannot be read as a location gets a
  // message.
  if (answer.empty()) return;
  std::string why;
  const std::optional<MapVertex> at = readGameLocation(answer, why);
  if (!at) {
    ed.dialogs->message("Go to Location: \"" + answer + "\" is not a location: " + why + ".");
    return;
  }
  showPlayerAt(ed, ed, ed, ed, ed.controls, *at, true);
  ed.controls.focusMap();
}

std::optional<std::string> askGameLogFile(const Zone& zone, Services& services, const std::string& title) {
  const std::optional<std::string> path =
      services.dialogs->openFile({title, dialogFolder(zone.doc, services.settings, kLogFolderKey), "", kLogFilter});
  // A cancelled dialog leaves the remembered folder as it was.
  if (path) services.settings->set(kSettingsSection, kLogFolderKey, folderOfPath(*path));
  return path;
}

void chooseGameLog(Editor& ed) {
  const std::optional<std::string> path = askGameLogFile(ed, ed, "Follow Game Log");
  if (!path) return;
  followGameLogFile(ed, ed, ed, ed, ed, ed.controls, *path);
}

void followGameLogFile(Zone& zone, Viewport& viewport, ToolBench& bench, GameLink& game, Services& services,
                       Controls& controls, const std::string& path) {
  // The trail was the last log's walk.
  endTrailChain({game, zone, viewport, bench, controls}, true);
  // A new reader replaces any earlier one, so nothing of the last log's read position carries
  // over.
  game.gameLog.emplace(path);
  // For a log of 5 MiB this poll starts at byte 4194303, one byte before the last 1 MiB. Only the
  // newest location found is used; the others are not handed to the trail.
  const GameLogReader::Poll first = game.gameLog->poll();
  if (!first.error.empty()) {
    stopWithMessage(game, *services.dialogs, first.error);
    return;
  }
  if (first.location) showPlayerAt(zone, viewport, bench, game, controls, *first.location, true);
}

void pollGameLog(Editor& ed) {
  if (!ed.gameLog) return;
  const GameLogReader::Poll p = ed.gameLog->poll();
  if (!p.error.empty()) {
    endTrailChain({ed, ed, ed, ed, ed.controls}, true);
    stopWithMessage(ed, *ed.dialogs, p.error);
    return;
  }
  // The trail takes each location read before the marker's redraw, so that this frame can already
  // show the new stretch.
  recordTrailLocations({ed, ed, ed, ed, ed.controls}, p.locations);
  if (p.location) showPlayerAt(ed, ed, ed, ed, ed.controls, *p.location, false);
}

void stopFollowingGameLog(Editor& ed) {
  endTrailChain({ed, ed, ed, ed, ed.controls}, true);
  ed.gameLog.reset();
}

void addLabelAtPlayer(Editor& ed) {
  const std::optional<MapVertex> player = playerOrSay(ed, *ed.dialogs, "Add Label at Player");
  if (!player) return;
  const std::string text = ed.dialogs->input("Text of the label at the player:", "Add Label at Player", "");
  ToolContext ctx = toolContext(ed, ed, ed, ed, ed.controls);
  // The text is passed on as typed, even when empty; the map is redrawn and focused in either
  // case.
  placeLabelAt(ctx, *player, text);
  drawFrame(ed, ed, ed, ed, ed.controls);
  ed.controls.focusMap();
}

void startLineAtPlayer(Editor& ed) {
  // A copy of the location, so choosing the tool below cannot change the point the line starts
  // from.
  const std::optional<MapVertex> player = playerOrSay(ed, *ed.dialogs, "Start Line at Player");
  if (!player) return;
  // The Line tool is chosen first and the chain is begun in it afterwards, with the player's own
  // height instead of the current Z.
  chooseTool(ed, ed, ed, ed, ed, ed.controls, Tool::line);
  ToolContext ctx = toolContext(ed, ed, ed, ed, ed.controls);
  ed.tools.startLineAt(ctx, *player);
  drawFrame(ed, ed, ed, ed, ed.controls);
  ed.controls.focusMap();
}

}  // namespace cartovane
