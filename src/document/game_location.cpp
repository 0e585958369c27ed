#include "document/game_location.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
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

// The parts of a text between its gaps, a gap being any run of the characters `isGap` takes.
std::vector<std::string_view> partsBetween(std::string_view s, bool (*isGap)(char)) {
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isGap(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !isGap(s[i])) ++i;
    if (i > start) parts.push_back(s.substr(start, i - start));
  }
  return parts;
}

// The parts of a location, split at commas and blanks.
std::vector<std::string_view> partsOf(std::string_view s) {
  return partsBetween(s, [](char c) { return isBlank(c) || c == ','; });
}

std::string partCount(std::size_t n) { return std::to_string(n) + (n == 1 ? " part" : " parts"); }

// Each part as a number a map can hold; false, with the reason, at the first that is not.
bool readParts(const std::vector<std::string_view>& parts, double* v, std::string& why) {
  for (std::size_t k = 0; k < parts.size(); ++k) {
    std::string_view p = parts[k];
    if (p.size() > 1 && p.front() == '+') p.remove_prefix(1);
    const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), v[k]);
    if (ec != std::errc() || end != p.data() + p.size()) {
      why = quotedRefusal(parts[k], "is not a number");
      return false;
    }
    if (!std::isfinite(v[k]) || std::fabs(v[k]) > std::numeric_limits<float>::max()) {
      why = quotedRefusal(parts[k], "is too large for a map");
      return false;
    }
  }
  return true;
}

// -0 would be written "-0" in a label row; the map has no use for the sign.
float mapValue(double d) { return d == 0 ? 0.0f : static_cast<float>(d); }

// The game's y, x and z as the map point they mean.
MapVertex gamePoint(const double* v) { return {mapValue(-v[1]), mapValue(-v[0]), mapValue(v[2])}; }

// Three numbers, y, x and z, and nothing else; the reason when that is not what is there.
std::optional<MapVertex> readThreeNumbers(std::string_view s, std::string& why) {
  const std::vector<std::string_view> parts = partsOf(s);
  if (parts.size() != 3) {
    why = "a location is three numbers, y, x and z, and this holds " + partCount(parts.size());
    return std::nullopt;
  }
  double v[3];
  if (!readParts(parts, v, why)) return std::nullopt;
  return gamePoint(v);
}

constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                      "jul", "aug", "sep", "oct", "nov", "dec"};
constexpr std::array<std::string_view, 7> kWeekdays = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};

bool isWord(std::string_view s, std::string_view lower) { return s.size() == lower.size() && startsWithNoCase(s, lower); }

// A whole number of up to `digits` digits, and nothing else, within low..high.
std::optional<int> wholeNumber(std::string_view s, std::size_t digits, int low, int high) {
  if (s.empty() || s.size() > digits) return std::nullopt;
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < low || v > high) return std::nullopt;
  return v;
}

// "Mon Dec 18 20:15:03 2026", the weekday optional; parts split at blanks.
std::optional<LogTime> timeOfParts(std::vector<std::string_view> parts) {
  if (parts.size() == 5) {
    if (std::none_of(kWeekdays.begin(), kWeekdays.end(), [&](std::string_view d) { return isWord(parts[0], d); }))
      return std::nullopt;
    parts.erase(parts.begin());
  }
  if (parts.size() != 4) return std::nullopt;
  LogTime t;
  for (std::size_t m = 0; m < kMonths.size(); ++m)
    if (isWord(parts[0], kMonths[m])) t.month = static_cast<int>(m) + 1;
  const std::optional<int> day = wholeNumber(parts[1], 2, 1, 31);
  const std::optional<int> year = wholeNumber(parts[3], 4, 1000, 9999);
  const std::string_view clock = parts[2];
  if (t.month == 0 || !day || !year || clock.size() != 8 || clock[2] != ':' || clock[5] != ':') return std::nullopt;
  const std::optional<int> h = wholeNumber(clock.substr(0, 2), 2, 0, 23);
  const std::optional<int> m = wholeNumber(clock.substr(3, 2), 2, 0, 59);
  const std::optional<int> sec = wholeNumber(clock.substr(6, 2), 2, 0, 60);
  if (!h || !m || !sec) return std::nullopt;
  t.day = *day, t.year = *year, t.hour = *h, t.minute = *m, t.second = *sec;
  return t;
}

std::vector<std::string_view> blankParts(std::string_view s) { return partsBetween(s, isBlank); }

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

std::optional<MapVertex> readMapLocation(std::string_view text, std::string& why) {
  const std::string_view s = trimmed(text);
  // A time stamp or the game's words before the numbers say that the game wrote them.
  if (withoutTimeStamp(s).size() != s.size() || startsWithNoCase(s, kLocationWords))
    return readGameLocation(text, why);
  const std::vector<std::string_view> parts = partsOf(s);
  if (parts.size() != 2 && parts.size() != 3) {
    why = parts.empty() ? std::string("there is no location in it")
                        : "a map location is two numbers, x and y, or the game's location, three "
                          "numbers, y, x and z, and this holds " + partCount(parts.size());
    return std::nullopt;
  }
  double v[3];
  if (!readParts(parts, v, why)) return std::nullopt;
  if (parts.size() == 3) return gamePoint(v);
  return MapVertex{mapValue(v[0]), mapValue(v[1]), 0};
}

std::optional<LogTime> logTimeOfRow(std::string_view row) {
  if (row.empty() || row.front() != '[') return std::nullopt;
  const std::size_t close = row.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return timeOfParts(blankParts(row.substr(1, close - 1)));
}

std::optional<LogTime> readLogTime(std::string_view text, std::string& why) {
  std::string_view s = trimmed(text);
  std::optional<LogTime> t;
  if (!s.empty() && s.front() == '[') {
    t = logTimeOfRow(s);
  } else {
    const std::vector<std::string_view> parts = blankParts(s);
    // Five parts with the weekday, four without: whatever follows is the rest of a row.
    for (std::size_t n : {std::size_t{5}, std::size_t{4}})
      if (!t && parts.size() >= n) t = timeOfParts({parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(n)});
  }
  if (!t) why = quotedRefusal(s, "is not a time stamp of the game's log, such as Mon Dec 18 20:15:03 2026");
  return t;
}

std::optional<std::string> zoneEnteredInLogRow(std::string_view row) {
  constexpr std::string_view kEntered = "you have entered ";
  std::string_view s = withoutTimeStamp(row);
  if (!startsWithNoCase(s, kEntered)) return std::nullopt;
  s.remove_prefix(kEntered.size());
  // Parts of a zone, where levitation or fighting is not as elsewhere, are no zone.
  if (startsWithNoCase(s, "an area") || startsWithNoCase(s, "an arena")) return std::nullopt;
  if (!s.empty() && s.back() == '.') s.remove_suffix(1);
  s = trimmed(s);
  if (s.empty()) return std::nullopt;
  return std::string(s);
}

}  // namespace cartovane
