#include "editor/game_log.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

namespace cartovane {

namespace {

constexpr std::string_view kLocationWords = "your location is";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The log's time stamp, "[...] ", taken off the front.
std::string_view withoutTimeStamp(std::string_view s) {
  s = trimmed(s);
  if (s.empty() || s.front() != '[') return s;
  const std::size_t close = s.find(']');
  if (close == std::string_view::npos) return s;
  return trimmed(s.substr(close + 1));
}

bool startsWithNoCase(std::string_view s, std::string_view lowerPrefix) {
  if (s.size() < lowerPrefix.size()) return false;
  for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
    const char c = s[i] >= 'A' && s[i] <= 'Z' ? char(s[i] - 'A' + 'a') : s[i];
    if (c != lowerPrefix[i]) return false;
  }
  return true;
}

// "\"12x\" is not a number": what was typed, in quotes, and why it is refused.
std::string quotedRefusal(std::string_view typed, std::string_view reason) {
  std::string out = "\"";
  out += typed;
  out += "\" ";
  out += reason;
  return out;
}

// Three numbers, y, x and z, and nothing else; the reason when that is not what is there.
std::optional<MapVertex> readThreeNumbers(std::string_view s, std::string& why) {
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (isBlank(s[i]) || s[i] == ',')) ++i;
    const std::size_t start = i;
    while (i < s.size() && !isBlank(s[i]) && s[i] != ',') ++i;
    if (i > start) parts.push_back(s.substr(start, i - start));
  }
  if (parts.size() != 3) {
    why = "a location is three numbers, y, x and z, and this holds " + std::to_string(parts.size()) +
          (parts.size() == 1 ? " part" : " parts");
    return std::nullopt;
  }
  double v[3];
  for (int k = 0; k < 3; ++k) {
    std::string_view p = parts[static_cast<std::size_t>(k)];
    if (p.size() > 1 && p.front() == '+') p.remove_prefix(1);
    const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), v[k]);
    if (ec != std::errc() || end != p.data() + p.size()) {
      why = quotedRefusal(parts[static_cast<std::size_t>(k)], "is not a number");
      return std::nullopt;
    }
    if (!std::isfinite(v[k]) || std::fabs(v[k]) > std::numeric_limits<float>::max()) {
      why = quotedRefusal(parts[static_cast<std::size_t>(k)], "is too large for a map");
      return std::nullopt;
    }
  }
  // -0 would be written "-0" in a label row; the map has no use for the sign.
  const auto mapValue = [](double d) { return d == 0 ? 0.0f : static_cast<float>(d); };
  return MapVertex{mapValue(-v[1]), mapValue(-v[0]), mapValue(v[2])};
}

std::string reasonFor(const std::error_code& ec) {
  if (ec == std::errc::no_such_file_or_directory) return "the file is not there";
  return ec.message();
}

}  // namespace

std::optional<MapVertex> readGameLocation(std::string_view text, std::string& why) {
  std::string_view s = withoutTimeStamp(text);
  if (startsWithNoCase(s, kLocationWords)) s.remove_prefix(kLocationWords.size());
  if (trimmed(s).empty()) {
    why = "there is no location in it";
    return std::nullopt;
  }
  return readThreeNumbers(s, why);
}

std::optional<MapVertex> locationInLogRow(std::string_view row) {
  std::string_view s = withoutTimeStamp(row);
  if (!startsWithNoCase(s, kLocationWords)) return std::nullopt;
  s.remove_prefix(kLocationWords.size());
  std::string why;
  return readThreeNumbers(s, why);
}

GameLogReader::Poll GameLogReader::poll() {
  Poll result;
  std::error_code ec;
  const std::filesystem::path path(path_);
  if (std::filesystem::is_directory(path, ec)) {
    result.error = "it is a folder, not a file";
    return result;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    result.error = reasonFor(ec);
    return result;
  }
  if (!started_) {
    started_ = true;
    if (size > kFirstReadBytes) {
      // One byte more, so that a part that begins with a row of its own (the byte before
      // is a row end) keeps it: the skip then takes only that row end.
      offset_ = size - kFirstReadBytes - 1;
      skipToRowEnd_ = true;
    }
  }
  if (size < offset_) {
    // The game started the log afresh (or it was moved away and a new one begun).
    offset_ = 0;
    partial_.clear();
    skipToRowEnd_ = false;
  }
  if (size == offset_) return result;

  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result.error = std::strerror(errno);
    return result;
  }
  const std::uint64_t wanted = std::min<std::uint64_t>(size - offset_, kMostPerPoll);
  std::string bytes(static_cast<std::size_t>(wanted), '\0');
  in.seekg(static_cast<std::streamoff>(offset_));
  in.read(bytes.data(), static_cast<std::streamsize>(wanted));
  // The file may have been cut short between the size and the read: what came is used.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (in.bad()) {
    result.error = "it could not be read";
    return result;
  }
  offset_ += bytes.size();

  std::string_view rest(bytes);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) {
      if (!skipToRowEnd_) partial_.append(rest);
      if (partial_.size() > kLongestRow) {
        // Its end, when it comes, is no row of its own either.
        partial_.clear();
        skipToRowEnd_ = true;
      }
      break;
    }
    if (skipToRowEnd_) {
      skipToRowEnd_ = false;
    } else {
      partial_.append(rest.substr(0, end));
      if (const std::optional<MapVertex> at = locationInLogRow(partial_)) result.location = at;
    }
    partial_.clear();
    rest.remove_prefix(end + 1);
  }
  return result;
}

}  // namespace cartovane
