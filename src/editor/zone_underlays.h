#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace cartovane {
class SettingsStore;

// The pictures a zone was last shown with, kept with its base file in the settings store
// (section "underlays"), so that opening the zone again brings them back. Each picture's
// calibration stays in the file beside it; only its place in the set and its opacity are
// kept here.
struct ZoneUnderlay {
  std::string path;
  int opacityPercent = 100;
  bool operator==(const ZoneUnderlay&) const = default;
};

// The zones whose pictures are kept, newest first; an older zone's entry goes beyond it.
inline constexpr std::size_t kZonesWithUnderlays = 20;

// The pictures kept for the zone of this base file; nullopt when none are.
std::optional<std::vector<ZoneUnderlay>> zoneUnderlays(const SettingsStore& settings, const std::string& zonePath);
// Keeps the zone's pictures, its entry first; with no pictures the entry goes.
void rememberZoneUnderlays(SettingsStore& settings, const std::string& zonePath,
                           const std::vector<ZoneUnderlay>& pictures);

// An entry as it is stored, one row a line: the zone's base file, then "PERCENT:PATH" for
// each picture; and back, nullopt for text that is no entry.
struct ZoneUnderlayEntry {
  std::string zonePath;
  std::vector<ZoneUnderlay> pictures;
};
std::string zoneUnderlayText(const ZoneUnderlayEntry& entry);
std::optional<ZoneUnderlayEntry> parseZoneUnderlayText(const std::string& text);

}  // namespace cartovane
