#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "document/map_document.h"

namespace cartovane {

// A location as the game prints it for /loc, "Your Location is 1234.56, -789.00, 12.34",
// with or without the log's "[Mon Dec 18 20:15:03 2026] " before it, or just its three
// numbers (commas, blanks or both between them). The game gives y first, then x, both with
// the sign turned over as the crosshair's "Loc:" text shows them, then z as it is: the
// result is the map point. nullopt, with the reason in `why`, for any other text.
std::optional<MapVertex> readGameLocation(std::string_view text, std::string& why);

// A row of the game's log that reports the player's location: only the game's own row
// counts ("Your Location is" right after the time stamp), not a chat row quoting one.
std::optional<MapVertex> locationInLogRow(std::string_view row);

// A map location as typed for a point of the map: "x, y" in map units, the order and the
// signs of a map file's rows, or the game's location as readGameLocation reads it (its
// words or its time stamp, or three numbers). The map point; z is 0 for "x, y". nullopt,
// with the reason in `why`, for any other text.
std::optional<MapVertex> readMapLocation(std::string_view text, std::string& why);

}  // namespace cartovane
