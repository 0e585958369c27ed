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

void showPlayerAt(Editor& ed, const MapVertex& at, bool centre) {
  ed.tools.setPlayer(at);
  if (centre) centreViewOn(ed, at.x, at.y);
  drawFrame(ed);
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
  if (answer.empty()) return;
  std::string why;
  const std::optional<MapVertex> at = readGameLocation(answer, why);
  if (!at) {
    ed.dialogs->message("Go to Location: \"" + answer + "\" is not a location: " + why + ".");
    return;
  }
  showPlayerAt(ed, *at, true);
  ed.controls.focusMap();
}

std::optional<std::string> askGameLogFile(Editor& ed, const std::string& title) {
  const std::optional<std::string> path =
      ed.dialogs->openFile({title, dialogFolder(ed.doc, ed.settings, kLogFolderKey), "", kLogFilter});
  if (path) ed.settings->set(kSettingsSection, kLogFolderKey, folderOfPath(*path));
  return path;
}

void chooseGameLog(Editor& ed) {
  const std::optional<std::string> path = askGameLogFile(ed, "Follow Game Log");
  if (!path) return;
  followGameLogFile(ed, *path);
}

void followGameLogFile(Editor& ed, const std::string& path) {
  // The trail was the last log's walk.
  endTrailChain(trailParts(ed), true);
  ed.gameLog.emplace(path);
  const GameLogReader::Poll first = ed.gameLog->poll();
  if (!first.error.empty()) {
    stopWithMessage(ed, *ed.dialogs, first.error);
    return;
  }
  if (first.location) showPlayerAt(ed, *first.location, true);
}

void pollGameLog(Editor& ed) {
  if (!ed.gameLog) return;
  const GameLogReader::Poll p = ed.gameLog->poll();
  if (!p.error.empty()) {
    endTrailChain(trailParts(ed), true);
    stopWithMessage(ed, *ed.dialogs, p.error);
    return;
  }
  recordTrailLocations(trailParts(ed), p.locations);
  if (p.location) showPlayerAt(ed, *p.location, false);
}

void stopFollowingGameLog(Editor& ed) {
  endTrailChain(trailParts(ed), true);
  ed.gameLog.reset();
}

void addLabelAtPlayer(Editor& ed) {
  const std::optional<MapVertex> player = playerOrSay(ed, *ed.dialogs, "Add Label at Player");
  if (!player) return;
  const std::string text = ed.dialogs->input("Text of the label at the player:", "Add Label at Player", "");
  ToolContext ctx = toolContext(ed);
  placeLabelAt(ctx, *player, text);
  drawFrame(ed);
  ed.controls.focusMap();
}

void startLineAtPlayer(Editor& ed) {
  const std::optional<MapVertex> player = playerOrSay(ed, *ed.dialogs, "Start Line at Player");
  if (!player) return;
  chooseTool(ed, Tool::line);
  ToolContext ctx = toolContext(ed);
  ed.tools.startLineAt(ctx, *player);
  drawFrame(ed);
  ed.controls.focusMap();
}

}  // namespace cartovane
