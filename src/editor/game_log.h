#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/game_location.h"
#include "document/map_document.h"

namespace cartovane {

// Follows a log file the game keeps appending to. Each poll opens the file, reads what
// was added since the last one and closes it again, so the game can always write to it.
// A row counts once its end is there; a log shorter than what was read is a new one and
// is read from its start. The first poll reads only the last part of a long log: the
// locations before it are long out of date.
class GameLogReader {
 public:
  explicit GameLogReader(std::string path) : path_(std::move(path)) {}

  struct Poll {
    std::vector<MapVertex> locations;   // every location among the rows read, in order
    std::optional<MapVertex> location;  // the newest of them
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
