#pragma once

#include <cstdint>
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

// Follows a log file the game keeps appending to. Each poll opens the file, reads what
// was added since the last one and closes it again, so the game can always write to it.
// A row counts once its end is there; a log shorter than what was read is a new one and
// is read from its start. The first poll reads only the last part of a long log: the
// locations before it are long out of date.
class GameLogReader {
 public:
  explicit GameLogReader(std::string path) : path_(std::move(path)) {}

  struct Poll {
    std::optional<MapVertex> location;  // the newest location among the rows read
    std::string error;                  // why the file could not be read; empty when it was
  };
  Poll poll();

  const std::string& path() const { return path_; }

  // How much of a long log the first poll reads, and how much a poll reads at most (the
  // rest waits for the next one).
  static constexpr std::uint64_t kFirstReadBytes = 1 << 20;
  static constexpr std::uint64_t kMostPerPoll = 8 << 20;
  // A row without an end is dropped once it is this long: no location row is.
  static constexpr std::size_t kLongestRow = 64 << 10;

 private:
  std::string path_;
  bool started_ = false;
  bool skipToRowEnd_ = false;  // the read began inside a row: its rest is no row of its own
  std::uint64_t offset_ = 0;
  std::string partial_;  // the row read so far without its end
};

}  // namespace cartovane
