/*
 * Keeps the list of recently opened files in the settings store and opens an entry again the way
 * it was opened before. No list is held in memory between calls: each change reads the stored
 * texts, parses them into entries, edits that list and writes all the slots back. An index given
 * to openRecent therefore counts positions in the list recentEntries returns, not key numbers.
 * Reopening asks about unsaved work before it replaces a layer, and a refusal leaves the map as it
 * was.
 */
#include "editor/recent_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "document/map_file.h"
#include "editor/editor.h"
#include "editor/guard.h"
#include "editor/open_map.h"
#include "editor/whole_zone.h"

namespace cartovane {

namespace {

constexpr const char* kSection = "recent";

// Keys count from one: index 0 is "file1" and index 9 is "file10".
std::string keyOf(std::size_t index) { return "file" + std::to_string(index + 1); }

void store(SettingsStore& settings, const std::vector<RecentEntry>& entries) {
  // Every key is written, the unused ones empty: the store has no way to remove a key,
  // and a shorter list must not leave an old entry behind it.
  for (std::size_t i = 0; i < kRecentCount; ++i)
    settings.set(kSection, keyOf(i), i < entries.size() ? recentEntryText(entries[i]) : "");
}

// The error_code form reports a failed lookup as a result instead of throwing. A folder counts as
// there too.
bool fileIsThere(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// Equal texts match without a look at the disk. Otherwise the file system decides, so a relative
// path or a link can match the full path of the same file; a lookup that fails counts as no match.
bool sameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, ec);
}

// The layer that holds the file now, or -1.
MapLayer layerOfFile(const MapDocument& doc, const std::string& path) {
  // When several layers hold the file, the lowest one is taken.
  for (MapLayer layer = 0; layer < kLayerCount; ++layer)
    if (sameFile(doc.layerFileName(layer), path)) return layer;
  return -1;
}

std::string shownName(const std::string& path) {
  const std::string name = fileNameOfPath(path);
  return name.empty() ? path : name;
}

// Marks just this layer, so the question leaves the others out. The layer indexes the set and must
// lie in 0 to kLayerCount - 1.
void reopenIntoLayer(Zone& zone, Viewport& viewport, ToolBench& bench, const GameLink& game, Services& services,
                     Controls& controls, const std::string& path, MapLayer layer) {
  LayerSet replaced{};
  replaced[layer] = true;
  if (mayReplaceLayers(zone, viewport, services, controls, replaced, shownName(path)))
    replaceLayerWithFile(zone, viewport, bench, game, services, controls, path, layer);
}

}  // namespace

// "zone:PATH", "layer2:PATH", "drop:PATH": the way comes first, so a path may hold any
// character, ":" included.
std::string recentEntryText(const RecentEntry& entry) {
  switch (entry.kind) {
    case RecentEntry::Kind::wholeZone:
      return "zone:" + entry.path;
    case RecentEntry::Kind::layer:
      return "layer" + std::to_string(entry.layer) + ":" + entry.path;
    case RecentEntry::Kind::drop:
      break;
  }
  return "drop:" + entry.path;
}

// Splits at the first colon only: "layer2:/maps/a:b.txt" gives the way "layer2" and the path
// "/maps/a:b.txt". A text with no colon or with nothing after it is refused, which is also how an
// unused, empty slot drops out.
std::optional<RecentEntry> parseRecentEntry(const std::string& text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon + 1 == text.size()) return std::nullopt;
  const std::string way = text.substr(0, colon);
  RecentEntry entry;
  entry.path = text.substr(colon + 1);
  if (way == "zone") {
    entry.kind = RecentEntry::Kind::wholeZone;
  } else if (way == "drop") {
    entry.kind = RecentEntry::Kind::drop;
  } else if (way.size() == 6 && way.starts_with("layer") && way[5] >= '0' &&
             way[5] < '0' + kLayerCount) {
    // Exactly one digit is accepted: "layer2" gives '2' - '0' = 2, while "layer12" has seven
    // characters and is refused. The range check matters because the number later indexes a
    // LayerSet.
    entry.kind = RecentEntry::Kind::layer;
    entry.layer = way[5] - '0';
  } else {
    return std::nullopt;
  }
  return entry;
}

// Slots that don't parse are skipped, so the result may be shorter than the slots and its
// positions may differ from the keys. Of entries with the same path text the first, and so the
// newest, stays, whatever their kinds.
std::vector<RecentEntry> recentEntries(const SettingsStore& settings) {
  std::vector<RecentEntry> entries;
  for (std::size_t i = 0; i < kRecentCount; ++i) {
    const auto entry = parseRecentEntry(settings.get(kSection, keyOf(i), ""));
    if (!entry) continue;
    const bool seen = std::any_of(entries.begin(), entries.end(),
                                  [&](const RecentEntry& e) { return e.path == entry->path; });
    if (!seen) entries.push_back(*entry);
  }
  return entries;
}

// Does nothing without a store or a path, so callers needn't check for either.
void rememberRecent(SettingsStore* settings, const RecentEntry& entry) {
  if (!settings || entry.path.empty()) return;
  std::vector<RecentEntry> entries = recentEntries(*settings);
  // One entry per file: the way it was opened last is the way it opens again. A zone's
  // entry stands for each of its files, so the entries of those go.
  ZoneFiles covered{entry.path};
  if (entry.kind == RecentEntry::Kind::wholeZone) covered = findZoneFiles(entry.path);
  std::erase_if(entries, [&](const RecentEntry& e) {
    return e.path == entry.path ||
           std::find(covered.begin(), covered.end(), e.path) != covered.end();
  });
  // The older entries were removed first, so the new one stands once, at the front. With ten
  // others left the list has eleven, and the resize drops the last, the oldest.
  entries.insert(entries.begin(), entry);
  if (entries.size() > kRecentCount) entries.resize(kRecentCount);
  store(*settings, entries);
}

void reopenRecent(Zone& zone, Viewport& viewport, ToolBench& bench, GameLink& game, Services& services,
                  Controls& controls, const RecentEntry& entry) {
  switch (entry.kind) {
    case RecentEntry::Kind::wholeZone: {
      if (mayReplaceLayers(zone, viewport, services, controls, allLayers(), shownName(entry.path)))
        openWholeZone(zone, viewport, bench, game, services, controls, entry.path);
      break;
    }
    case RecentEntry::Kind::layer:
      reopenIntoLayer(zone, viewport, bench, game, services, controls, entry.path, entry.layer);
      break;
    case RecentEntry::Kind::drop:
      // A dropped file that a layer holds now opens there again, afresh from its file; any
      // other opens as the drop did, into the first free layer.
      if (const MapLayer holding = layerOfFile(zone.doc, entry.path); holding >= 0)
        reopenIntoLayer(zone, viewport, bench, game, services, controls, entry.path, holding);
      else
        openDroppedFiles(zone, viewport, bench, services, controls, {entry.path});
      break;
  }
}

void openRecent(Editor& ed, std::size_t index) {
  // The store is dereferenced here, so unlike rememberRecent this needs one to be set.
  std::vector<RecentEntry> entries = recentEntries(*ed.settings);
  if (index >= entries.size()) return;
  // A copy, not a reference: the erase below shifts or destroys the element, and the message still
  // needs its path afterwards.
  const RecentEntry entry = entries[index];
  if (!fileIsThere(entry.path)) {
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    // Writing the whole list back moves the later entries up one key and empties the last one
    // freed.
    store(*ed.settings, entries);
    ed.dialogs->message("The file \"" + entry.path +
                        "\" is no longer there, so it was taken off the list of recent files.");
    return;
  }
  reopenRecent(ed, ed, ed, ed, ed, ed.controls, entry);
}

// The folder is left out of the caption; files of the same name stay apart because openRecent goes
// by index, not by caption.
std::string recentCaption(const RecentEntry& entry) {
  const std::string shown = shownName(entry.path);
  switch (entry.kind) {
    case RecentEntry::Kind::wholeZone:
      return shown + " (Whole Zone)";
    case RecentEntry::Kind::layer:
      return shown + (entry.layer == 0 ? " (Base Layer)" : " (Layer " + std::to_string(entry.layer) + ")");
    case RecentEntry::Kind::drop:
      break;
  }
  return shown + " (Dropped)";
}

}  // namespace cartovane
