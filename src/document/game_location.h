#pragma once

#include <compare>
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

// When a row of the game's log was written, as its time stamp gives it.
struct LogTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
  friend auto operator<=>(const LogTime&, const LogTime&) = default;
};

// The time stamp a row of the log starts with, "[Mon Dec 18 20:15:03 2026]"; nullopt for a
// row without one.
std::optional<LogTime> logTimeOfRow(std::string_view row);
// A time stamp as typed or copied from the log: "Mon Dec 18 20:15:03 2026", with or
// without its brackets, its weekday and what follows it in the row. nullopt, with the
// reason in `why`, for any other text.
std::optional<LogTime> readLogTime(std::string_view text, std::string& why);

// The zone a row of the log says the player has entered, "You have entered The Feerrott.";
// nullopt for any other row, among them the game's other rows of those words ("You have
// entered an area where levitation effects do not function.").
std::optional<std::string> zoneEnteredInLogRow(std::string_view row);

}  // namespace cartovane
