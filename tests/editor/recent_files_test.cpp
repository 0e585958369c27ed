// File > Open Recent below the window: what goes on the list, how each entry opens again,
// and what happens to one whose file has gone.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/layers.h"
#include "editor/open_map.h"
#include "editor/recent_files.h"
#include "editor/whole_zone.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::makeTempDir;
using testing::writeFileBytes;
using Kind = RecentEntry::Kind;

// The tests run the open commands with scripted dialog answers on a fresh editor and folder, then
// read the list back from the settings and compare it entry by entry, newest first. An entry holds
// how a file was opened, a layer number and the full path, and the tests look entries up by that
// path. Closing the layers leaves the list alone, so a test can clear the editor between filling
// the list and reopening from it. The last tests leave the editor out and check the stored text of
// an entry by itself.
constexpr const char* kRow = "L 0,0,0,10,10,0,0,0,0\r\n";

class RecentFilesTest : public ::testing::Test {
 protected:
  std::string dir = makeTempDir();
  EditorFixture f;

  // Each file holds the same single row, as these tests tell files apart by path alone. The
  // returned path is the exact text an entry must carry.
  std::string file(const std::string& name) {
    const std::string path = dir + "/" + name;
    writeFileBytes(path, kRow);
    return path;
  }
  // Read from the settings at each call, so a test sees what was stored and not a copy taken
  // earlier.
  std::vector<RecentEntry> list() const { return recentEntries(f.settings); }
  // A missing path fails the test and yields the size of the list, an index one past the last
  // entry, because ADD_FAILURE does not stop the test.
  std::size_t indexOf(const std::string& path) const {
    const auto entries = list();
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].path == path) return i;
    ADD_FAILURE() << path << " is not on the list";
    return entries.size();
  }
  std::vector<std::string> layerFiles() const {
    std::vector<std::string> names;
    for (MapLayer l = 0; l < kLayerCount; ++l) names.push_back(f.ed.doc.layerFileName(l));
    return names;
  }
};

TEST_F(RecentFilesTest, EachOpenGoesOnTheListAsItWasOpened) {
  const std::string zone = file("zone.txt"), zone1 = file("zone_1.txt"), zone2 = file("zone_2.txt");
  const std::string other = file("other.txt"), notes = file("notes.txt");

  f.dialogs.openAnswers = {zone1};  // a layer file chosen for the whole zone
  chooseWholeZone(f.ed);
  f.dialogs.openAnswers = {other};
  chooseAndLoadLayer(f.ed, 3);
  closeAllLayers(f.ed);
  openDroppedFiles(f.ed, {notes});

  ASSERT_TRUE(f.dialogs.messages.empty()) << f.dialogs.messages[0];
  // The whole zone entry keeps the file that was picked, zone_1.txt, and not the zone's base file.
  // Only a layer entry uses its number; the other two kinds carry 0.
  const std::vector<RecentEntry> expected = {
      {Kind::drop, 0, notes}, {Kind::layer, 3, other}, {Kind::wholeZone, 0, zone1}};
  EXPECT_EQ(list(), expected);
  EXPECT_EQ(recentCaption(expected[0]), "notes.txt (Dropped)");
  EXPECT_EQ(recentCaption(expected[1]), "other.txt (Layer 3)");
  EXPECT_EQ(recentCaption(expected[2]), "zone_1.txt (Whole Zone)");
  EXPECT_EQ(recentCaption({Kind::layer, 0, zone}), "zone.txt (Base Layer)");
}

TEST_F(RecentFilesTest, EachEntryReopensTheWayItWasOpened) {
  // Opening zone_1.txt as a whole zone brings in zone.txt and zone_2.txt too, so all three must
  // exist on disk before the open.
  const std::string zone = file("zone.txt"), zone1 = file("zone_1.txt"), zone2 = file("zone_2.txt");
  const std::string other = file("other.txt"), notes = file("notes.txt");
  f.dialogs.openAnswers = {zone1};
  chooseWholeZone(f.ed);
  f.dialogs.openAnswers = {other};
  chooseAndLoadLayer(f.ed, 2);
  openDroppedFiles(f.ed, {notes});  // layer 3 is the first free one now

  const struct {
    std::string path;
    std::vector<std::string> layerFiles;
    MapLayer active;
  } cases[] = {
      {zone1, {zone, zone1, zone2, ""}, 0},
      {other, {"", "", other, ""}, 2},
      // A dropped file takes the first free layer, as the drop did.
      {notes, {notes, "", "", ""}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Without this the drop case would find layers taken by the case before it and land elsewhere
    // than on layer 0.
    closeAllLayers(f.ed);
    // The index is looked up anew each time because a reopen reorders the list. It starts as
    // notes, other, zone1; reopening zone1 at 2 gives zone1, notes, other, which puts other at 2
    // for the next case.
    openRecent(f.ed, indexOf(c.path));
    EXPECT_TRUE(f.dialogs.messages.empty());
    EXPECT_EQ(layerFiles(), c.layerFiles);
    EXPECT_EQ(f.ed.doc.activeLayer(), c.active);
    EXPECT_EQ(indexOf(c.path), 0u) << "reopened, it is the newest";
  }
  // A reopen moves its entry to the front and adds none.
  EXPECT_EQ(list().size(), 3u);
}

TEST_F(RecentFilesTest, AFileThatIsGoneIsTakenOffWithAMessageAndNothingChanges) {
  const std::string kept = file("kept.txt"), gone = file("gone.txt"), loaded = file("loaded.txt");
  openDroppedFiles(f.ed, {kept});
  openDroppedFiles(f.ed, {gone});
  closeAllLayers(f.ed);
  openDroppedFiles(f.ed, {loaded});
  // Removed only after it was opened, so the list still names it, between loaded and kept.
  std::filesystem::remove(gone);
  const std::vector<std::string> before = layerFiles();

  openRecent(f.ed, indexOf(gone));

  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_TRUE(testing::contains(f.dialogs.messages[0], "\"" + gone + "\""));
  EXPECT_TRUE(testing::contains(f.dialogs.messages[0], "no longer there"));
  EXPECT_EQ(layerFiles(), before);
  const std::vector<RecentEntry> expected = {{Kind::drop, 0, loaded}, {Kind::drop, 0, kept}};
  EXPECT_EQ(list(), expected);
}

TEST_F(RecentFilesTest, AFileThatCannotBeReadStaysOnTheList) {
  const std::string folder = dir + "/not_a_file.txt";
  // A folder of that name exists, so this is no missing file, yet it cannot be read as a map. Only
  // a path that is gone costs an entry its place.
  std::filesystem::create_directory(folder);
  // Put on the list directly, with no open before it.
  rememberRecent(f.ed, {Kind::layer, 1, folder});

  openRecent(f.ed, 0);

  EXPECT_EQ(f.dialogs.messages.size(), 1u) << "reported as any open is";
  EXPECT_EQ(list().size(), 1u);
  EXPECT_EQ(f.ed.doc.layerFileName(1), "");
}

TEST_F(RecentFilesTest, KeepsTheTenNewestOncePerFile) {
  // Twelve files for ten places: f0 and f1 drop off, which leaves f11 down to f2.
  for (int i = 0; i < 12; ++i) rememberRecent(f.ed, {Kind::drop, 0, dir + "/f" + std::to_string(i)});
  // The path alone decides what counts as the same file, so the layer entry replaces the drop
  // entry of f5 and goes to the front. The other nine keep their order, and f1 does not come back.
  rememberRecent(f.ed, {Kind::layer, 2, dir + "/f5"});  // the same file opened another way

  const std::vector<RecentEntry> entries = list();
  ASSERT_EQ(entries.size(), kRecentCount);
  EXPECT_EQ(entries[0], (RecentEntry{Kind::layer, 2, dir + "/f5"}));
  std::vector<std::string> rest;
  for (std::size_t i = 1; i < entries.size(); ++i) rest.push_back(entries[i].path);
  std::vector<std::string> expected;
  for (int i : {11, 10, 9, 8, 7, 6, 4, 3, 2}) expected.push_back(dir + "/f" + std::to_string(i));
  EXPECT_EQ(rest, expected);
}

TEST_F(RecentFilesTest, LivesInASectionOfItsOwn) {
  const auto before = f.settings.values;
  rememberRecent(f.ed, {Kind::wholeZone, 0, "/maps/a:b.txt"});
  // Keys are pairs of section and name. Every value outside "recent" must have been there before
  // and be unchanged, so remembering a file cannot disturb other settings.
  for (const auto& [key, value] : f.settings.values) {
    if (key.first == "recent") continue;
    const auto old = before.find(key);
    ASSERT_NE(old, before.end()) << key.first << "/" << key.second << " is new";
    EXPECT_EQ(old->second, value) << key.first << "/" << key.second;
  }
  EXPECT_EQ(f.settings.get("recent", "file1", "?"), "zone:/maps/a:b.txt");
  EXPECT_EQ(f.settings.get("recent", "file2", "?"), "");
}

// What a hand-edited settings file may hold: anything that is no entry is left out.
TEST(RecentEntryText, ReadsBackWhatItWritesAndNothingElse) {
  // The text before the first colon says how the file was opened and the rest is the path, so a
  // path may hold colons itself: "layer3:/m/a:b.txt" names /m/a:b.txt. A layer needs exactly one
  // digit from 0 to 3, which rules out "layer:", "layer4:" and "layer12:".
  const struct {
    const char* text;
    std::optional<RecentEntry> entry;
  } cases[] = {
      {"zone:/m/zone.txt", RecentEntry{Kind::wholeZone, 0, "/m/zone.txt"}},
      {"layer0:/m/a.txt", RecentEntry{Kind::layer, 0, "/m/a.txt"}},
      {"layer3:/m/a:b.txt", RecentEntry{Kind::layer, 3, "/m/a:b.txt"}},
      {"drop:/m/x.txt", RecentEntry{Kind::drop, 0, "/m/x.txt"}},
      {"layer4:/m/a.txt", std::nullopt},
      {"layer:/m/a.txt", std::nullopt},
      {"layer12:/m/a.txt", std::nullopt},
      {"zone:", std::nullopt},
      {"/m/zone.txt", std::nullopt},
      {"", std::nullopt},
      {"open:/m/a.txt", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseRecentEntry(c.text), c.entry);
    // Only a text that is an entry can be written back, and it must come out character for
    // character.
    if (c.entry) {
      EXPECT_EQ(recentEntryText(*c.entry), c.text);
    }
  }
}

// An unreadable slot is skipped and does not end the reading, so an entry's index in the list need
// not match the number of its slot: here file2 becomes entry 0.
TEST(RecentEntryText, UnreadableEntriesAreLeftOutOfTheList) {
  testing::MemorySettings settings;
  settings.set("recent", "file1", "junk");
  settings.set("recent", "file2", "drop:/m/b.txt");
  settings.set("recent", "file3", "zone:/m/b.txt");  // the same file twice: the first counts
  settings.set("recent", "file11", "drop:/m/c.txt");  // past the ten
  const std::vector<RecentEntry> expected = {{Kind::drop, 0, "/m/b.txt"}};
  EXPECT_EQ(recentEntries(settings), expected);
}

}  // namespace
}  // namespace cartovane
