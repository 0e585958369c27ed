#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "document/game_location.h"
#include "interaction/trail.h"

namespace cartovane {

// A finished chain of a walk read from the game's log, and the zone the log says it was
// walked in ("" when the log did not say).
struct WalkedChain {
  std::vector<MapVertex> points;
  std::string zone;
};

struct LogTrails {
  std::vector<WalkedChain> chains;
  std::size_t locations = 0;  // the location rows taken
  // Why the log could not be read to its end, naming the file; the chains then hold what
  // was read before.
  std::string error;
};

// Every location row of the game's log (only those stamped at or after `from`, when it is
// given; rows without a stamp then count as before it) through one TrailRecorder, each
// chain finished by finishedTrail as it ends, its ends snapping to those of the chains
// before it in the same zone as well. A row of a zone entered ends the chain: the next
// zone's locations are another map's. Rows that are not the game's own location rows
// (chat quoting one, a row too long for a log) are passed over.
LogTrails trailsFromLog(std::istream& log, const std::optional<LogTime>& from, const TrailRules& rules,
                        const TrailSnapping* snapping);
// The same from the log file at `path`, read once from its start to its end.
LogTrails trailsFromLogFile(const std::string& path, const std::optional<LogTime>& from,
                            const TrailRules& rules, const TrailSnapping* snapping);

// An evening of play in the game's log: a run of rows whose time stamps follow each other
// within kSessionGapSeconds (the game's welcome after a walk begins another as well), with
// the stamp it begins at as the log writes it ("Mon Dec 18 20:15:03 2026") and the number
// of its location rows.
struct LogSession {
  std::string stamp;
  LogTime start;
  std::size_t locations = 0;
};
inline constexpr long long kSessionGapSeconds = 60 * 60;

struct LogSessions {
  std::vector<LogSession> sessions;  // in the log's order
  std::string error;                 // as LogTrails::error
};
LogSessions sessionsOfLog(std::istream& log);
LogSessions sessionsOfLogFile(const std::string& path);

}  // namespace cartovane
