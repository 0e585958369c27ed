#pragma once

#include <optional>
#include <string>

namespace cartovane {

struct Controls;
struct Editor;
struct GameLink;
struct Services;
struct ToolBench;
struct Viewport;
struct Zone;

// The link to the game: the player's location, as a typed /loc or as the game's log
// reports it, is marked over the map (ToolBox::player()), and a label or a line can be
// begun there, so that a map maker can walk a zone in the game and map it as they go.

// Tools > Go to Location...: asks for a location as the game prints it (see
// readGameLocation); the view centres on it, at the same scale, and the marker goes
// there. A text that is no location is named in a message and nothing moves.
void goToGameLocation(Editor& ed);

// The open dialog for a game log, titled `title`, in the folder of the last one (which it
// remembers); nullopt when cancelled.
std::optional<std::string> askGameLogFile(const Zone& zone, Services& services, const std::string& title);
// File > Follow Game Log...: the open dialog picks the log (the dialog starts in the
// folder of the last one), then followGameLogFile.
void chooseGameLog(Editor& ed);
// Follows the log from now on: at once the marker goes to the newest location in its last
// part and the view centres on it; later, each poll moves the marker to the newest one
// added, and Record Trail takes every one. A file that cannot be read is named in a
// message and following stops, and so does a trail being recorded.
void followGameLogFile(Zone& zone, Viewport& viewport, ToolBench& bench, GameLink& game, Services& services,
                       Controls& controls, const std::string& path);
// One look at the followed log (the shell polls a few times a second); nothing when none is.
void pollGameLog(Editor& ed);
// File > Stop Following Game Log: the marker stays where the log last put it; a trail
// being recorded ends (see endTrailChain).
void stopFollowingGameLog(Editor& ed);

// Tools > Add Label at Player: asks for the text as the Label tool takes it and places the
// label at the player's x, y and z in the active colour, label size and layer.
void addLabelAtPlayer(Editor& ed);
// Tools > Start Line at Player: the Line tool, with a chain that begins at the player's
// location, height included; the next click draws the first segment.
void startLineAtPlayer(Editor& ed);

}  // namespace cartovane
