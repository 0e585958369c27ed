#include "interaction/trail_log.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>
#include <system_error>

namespace cartovane {
namespace {

// No row of the game's own is this long; a longer one is passed over, so that a file with
// no row ends costs no more memory than this.
constexpr std::size_t kLongestRow = 64 << 10;

// Calls onRow(row) for every row of the stream, without its row end (LF or CR LF).
template <class OnRow>
bool forEachLogRow(std::istream& in, OnRow&& onRow) {
  std::string row;
  bool tooLong = false;
  std::string block(1 << 20, '\0');
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    std::string_view rest(block.data(), static_cast<std::size_t>(in.gcount()));
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      const std::string_view piece = rest.substr(0, end);
      if (!tooLong) row.append(piece);
      if (row.size() > kLongestRow) {
        row.clear();
        tooLong = true;
      }
      if (end == std::string_view::npos) break;
      if (!tooLong) {
        if (!row.empty() && row.back() == '\r') row.pop_back();
        onRow(std::string_view(row));
      }
      row.clear();
      tooLong = false;
      rest.remove_prefix(end + 1);
    }
  }
  if (in.bad()) return false;
  if (!tooLong && !row.empty()) {
    if (row.back() == '\r') row.pop_back();
    onRow(std::string_view(row));
  }
  return true;
}

// Whole days from 1970-01-01 to the date (Howard Hinnant's days_from_civil).
long long daysOf(int year, int month, int day) {
  year -= month <= 2;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const long long yoe = year - era * 400;
  const long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

long long secondsOf(const LogTime& t) {
  return ((daysOf(t.year, t.month, t.day) * 24 + t.hour) * 60 + t.minute) * 60 + t.second;
}

// The file opened for reading, or why not, naming it. Only a regular file: a pipe or a
// device could block the read or never end it.
std::optional<std::ifstream> openLog(const std::string& path, std::string& error) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) {
    error = path + ": cannot read: the file is not there";
  } else if (ec) {
    error = path + ": cannot read: " + ec.message();
  } else if (status.type() != std::filesystem::file_type::regular) {
    error = path + ": cannot read: not a regular file";
  }
  if (!error.empty()) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read: " + std::strerror(errno);
    return std::nullopt;
  }
  return in;
}

}  // namespace

LogSessions sessionsOfLog(std::istream& log) {
  LogSessions result;
  std::optional<long long> last;
  const bool read = forEachLogRow(log, [&](std::string_view row) {
    const std::optional<LogTime> when = logTimeOfRow(row);
    if (!when) return;
    const long long at = secondsOf(*when);
    const std::string_view said = row.substr(row.find(']') + 1);
    const bool welcome = said.find("Welcome to EverQuest!") != std::string_view::npos;
    // A time apart, or the clock set back, begins another evening; so does logging in
    // again after a walk within the hour.
    const bool apart = !last || at - *last > kSessionGapSeconds || at < *last;
    if (apart || (welcome && result.sessions.back().locations > 0))
      result.sessions.push_back({std::string(row.substr(1, row.find(']') - 1)), *when, 0});
    last = at;
    if (locationInLogRow(row)) ++result.sessions.back().locations;
  });
  if (!read) result.error = "it could not be read to its end";
  return result;
}

LogSessions sessionsOfLogFile(const std::string& path) {
  LogSessions result;
  std::optional<std::ifstream> in = openLog(path, result.error);
  if (!in) return result;
  result = sessionsOfLog(*in);
  if (!result.error.empty()) result.error = path + ": " + result.error;
  return result;
}

LogTrails trailsFromLog(std::istream& log, const std::optional<LogTime>& from, const TrailRules& rules,
                        const TrailSnapping* snapping) {
  LogTrails result;
  TrailRecorder recorder(rules);
  // The ends of the chains finished so far, by zone: another zone's are another map's.
  std::map<std::string, std::vector<MapVertex>> ends;
  std::string zone;
  const auto finish = [&](std::optional<std::vector<MapVertex>> walked) {
    if (!walked) return;
    std::vector<MapVertex>& endsHere = ends[zone];
    std::vector<MapVertex> chain = finishedTrail(*walked, rules, snapping, endsHere);
    if (chain.empty()) return;
    endsHere.push_back(chain.front());
    endsHere.push_back(chain.back());
    result.chains.push_back({std::move(chain), zone});
  };
  const bool read = forEachLogRow(log, [&](std::string_view row) {
    // The zone is followed from the log's start, so that the first chain after `from`
    // knows where it was walked.
    if (std::optional<std::string> entered = zoneEnteredInLogRow(row)) {
      finish(recorder.finish());
      zone = std::move(*entered);
      return;
    }
    const std::optional<MapVertex> at = locationInLogRow(row);
    if (!at) return;
    if (from) {
      const std::optional<LogTime> when = logTimeOfRow(row);
      if (!when || *when < *from) return;
    }
    ++result.locations;
    finish(recorder.add(*at));
  });
  finish(recorder.finish());
  if (!read) result.error = "it could not be read to its end";
  return result;
}

LogTrails trailsFromLogFile(const std::string& path, const std::optional<LogTime>& from,
                            const TrailRules& rules, const TrailSnapping* snapping) {
  LogTrails result;
  std::optional<std::ifstream> in = openLog(path, result.error);
  if (!in) return result;
  result = trailsFromLog(*in, from, rules, snapping);
  if (!result.error.empty()) result.error = path + ": " + result.error;
  return result;
}

}  // namespace cartovane
