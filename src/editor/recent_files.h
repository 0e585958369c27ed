#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "document/map_document.h"

namespace cartovane {
struct Controls;
struct Editor;
struct GameLink;
struct Services;
struct ToolBench;
struct Viewport;
struct Zone;
class SettingsStore;

// File > Open Recent: the last files opened, newest first, each remembered with the way it
// was opened so that choosing it opens it the same way again: a whole zone again as a
// whole zone (also one whose files were dropped or named on the command line together),
// a file opened into a layer into that layer, any other dropped file (or one named on the
// command line) as a drop. They live in the settings store's section "recent", one key per
// entry, apart from the other settings.
struct RecentEntry {
  enum class Kind { wholeZone, layer, drop };
  Kind kind = Kind::drop;
  MapLayer layer = 0;  // for Kind::layer
  std::string path;
  bool operator==(const RecentEntry&) const = default;
};

inline constexpr std::size_t kRecentCount = 10;

std::vector<RecentEntry> recentEntries(const SettingsStore& settings);
// Puts the entry first; an older entry of the same file goes (for a whole zone, of any of
// its files), and the list keeps ten.
void rememberRecent(SettingsStore* settings, const RecentEntry& entry);
// Opens the entry at `index` as it was opened. Where that replaces layers (a whole zone, a
// layer's file, a dropped file that a layer holds now, which opens in that layer again)
// the user is asked first about their unsaved work (see mayReplaceLayers). A file that is
// no longer there is taken off the list and named in a message; one that is there but
// cannot be read is reported as any open is and stays on the list.
void openRecent(Editor& ed, std::size_t index);
// The same for an entry whose file is there: the layers it replaces are asked about, then
// it opens as it was opened last.
void reopenRecent(Zone& zone, Viewport& viewport, ToolBench& bench, GameLink& game, Services& services,
                  Controls& controls, const RecentEntry& entry);
// The entry as the menu shows it: the file's name and how it opens, e.g.
// "zone.txt (Whole Zone)", "zone_2.txt (Layer 2)", "notes.txt (Dropped)".
std::string recentCaption(const RecentEntry& entry);

// The stored text of an entry and back; nullopt for text that is no entry (a hand-edited
// settings file), which the list then leaves out.
std::string recentEntryText(const RecentEntry& entry);
std::optional<RecentEntry> parseRecentEntry(const std::string& text);

}  // namespace cartovane
