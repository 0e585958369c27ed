/*
 * Turns lists of pictures into settings text and back, one numbered key for each zone. Lookups and
 * updates both start by parsing every slot into a list; an update changes that list and writes all
 * the slots again. The order of the slots is the only record of age, so whatever rewrites them
 * must keep the newest first.
 */
#include "editor/zone_underlays.h"

#include <charconv>
#include <string_view>

#include "editor/services.h"

namespace cartovane {

namespace {

constexpr const char* kSection = "underlays";

std::string keyOf(std::size_t index) { return "zone" + std::to_string(index + 1); }

// Slots that are empty or do not parse are skipped, so an entry's index here may be lower than its
// slot's; the next write closes such gaps.
std::vector<ZoneUnderlayEntry> storedEntries(const SettingsStore& settings) {
  std::vector<ZoneUnderlayEntry> entries;
  for (std::size_t i = 0; i < kZonesWithUnderlays; ++i)
    if (std::optional<ZoneUnderlayEntry> e = parseZoneUnderlayText(settings.get(kSection, keyOf(i), "")))
      entries.push_back(std::move(*e));
  return entries;
}

}  // namespace

std::string zoneUnderlayText(const ZoneUnderlayEntry& entry) {
  std::string text = entry.zonePath;
  // A row ends at a line break: a path that holds one cannot be kept.
  for (const ZoneUnderlay& p : entry.pictures)
    if (p.path.find('\n') == std::string::npos) {
      text += '\n';
      text += std::to_string(p.opacityPercent);
      text += ':';
      text += p.path;
    }
  return text;
}

std::optional<ZoneUnderlayEntry> parseZoneUnderlayText(const std::string& text) {
  std::string_view rest = text;
  // Without a line break left, end is npos: substr then takes the whole rest, and rest becomes
  // empty, which ends the loop below.
  const auto nextRow = [&rest] {
    const std::size_t end = rest.find('\n');
    const std::string_view row = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return row;
  };
  ZoneUnderlayEntry entry;
  entry.zonePath = std::string(nextRow());
  if (entry.zonePath.empty()) return std::nullopt;
  while (!rest.empty()) {
    const std::string_view row = nextRow();
    // Only the first colon divides the row, so a path may hold its own: "80:C:/a.png" gives 80 and
    // "C:/a.png".
    const std::size_t colon = row.find(':');
    ZoneUnderlay p;
    // Without a colon the range is empty, so from_chars fails instead of reading on.
    const char* end = row.data() + (colon == std::string_view::npos ? 0 : colon);
    const auto [at, ec] = std::from_chars(row.data(), end, p.opacityPercent);
    // A row written by hand wrongly is left out; the others still come back.
    if (colon == std::string_view::npos || ec != std::errc() || at != end || colon + 1 == row.size() ||
        p.opacityPercent < 0 || p.opacityPercent > 100)
      continue;
    p.path = std::string(row.substr(colon + 1));
    entry.pictures.push_back(std::move(p));
  }
  if (entry.pictures.empty()) return std::nullopt;
  return entry;
}

std::optional<std::vector<ZoneUnderlay>> zoneUnderlays(const SettingsStore& settings, const std::string& zonePath) {
  if (zonePath.empty()) return std::nullopt;
  // Paths are compared as exact text, so another spelling of the same file finds nothing.
  for (ZoneUnderlayEntry& e : storedEntries(settings))
    if (e.zonePath == zonePath) return std::move(e.pictures);
  return std::nullopt;
}

void rememberZoneUnderlays(SettingsStore& settings, const std::string& zonePath,
                           const std::vector<ZoneUnderlay>& pictures) {
  if (zonePath.empty() || zonePath.find('\n') != std::string::npos) return;
  std::vector<ZoneUnderlayEntry> entries = storedEntries(settings);
  // Erasing before the insert keeps one entry a zone and moves a zone shown again to the front,
  // away from the cut below.
  std::erase_if(entries, [&](const ZoneUnderlayEntry& e) { return e.zonePath == zonePath; });
  if (!pictures.empty()) entries.insert(entries.begin(), {zonePath, pictures});
  if (entries.size() > kZonesWithUnderlays) entries.resize(kZonesWithUnderlays);
  // Every key is written, the unused ones empty, as the recent list does: the store
  // cannot remove a key.
  for (std::size_t i = 0; i < kZonesWithUnderlays; ++i)
    settings.set(kSection, keyOf(i), i < entries.size() ? zoneUnderlayText(entries[i]) : "");
}

}  // namespace cartovane
