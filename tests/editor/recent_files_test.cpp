// File > Open Recent below the window: what goes on the list, how each entry opens again,
// and what happens to one whose file has gone.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/layers.h"
#include "editor/command_line.h"
#include "editor/open_map.h"
#include "editor/save_map.h"
#include "editor/recent_files.h"
#include "editor/whole_zone.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::PartsFixture;
using testing::makeTempDir;
using testing::writeFileBytes;
using Kind = RecentEntry::Kind;

// One valid line record, so each file made with it adds exactly one line to the document. The line
// counts further down rest on this.
constexpr const char* kRow = "L 0,0,0,10,10,0,0,0,0\r\n";

// Gives each test its own temporary folder and editor. The list is read back from the settings
// each time, so what the tests compare is what was stored there.
class RecentFilesTest : public ::testing::Test {
 protected:
  std::string dir = makeTempDir();
  EditorFixture f;

  // The name decides how the editor treats the file: zone.txt goes with layer 0 and zone_1.txt to
  // zone_3.txt with layers 1 to 3 of the same zone, while other.txt and notes.txt belong to no
  // zone.
  std::string file(const std::string& name) {
    const std::string path = dir + "/" + name;
    writeFileBytes(path, kRow);
    return path;
  }
  std::vector<RecentEntry> list() const { return recentEntries(f.settings); }
  // Entries run from newest to oldest, and the index is the one openRecent takes. For a path not
  // on the list the test is marked as failed but goes on, with an index one past the end.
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
  // Closing the layers adds no entry of its own: the list below holds just the three opens.
  closeAllLayers(f.ed);
  openDroppedFiles(f.ed, f.ed, f.ed, f.ed, f.ed.controls, {notes});

  ASSERT_TRUE(f.dialogs.messages.empty()) << f.dialogs.messages[0];
  const std::vector<RecentEntry> expected = {
      {Kind::drop, 0, notes}, {Kind::layer, 3, other}, {Kind::wholeZone, 0, zone1}};
  // Newest first, so the order is the reverse of the opens above. The whole zone is remembered
  // under the path that was chosen, zone_1.txt, and not under its base file.
  EXPECT_EQ(list(), expected);
  EXPECT_EQ(recentCaption(expected[0]), "notes.txt (Dropped)");
  EXPECT_EQ(recentCaption(expected[1]), "other.txt (Layer 3)");
  EXPECT_EQ(recentCaption(expected[2]), "zone_1.txt (Whole Zone)");
  // Layer 0 has a caption of its own instead of "Layer 0". No open above leaves such an entry, so
  // it is built by hand.
  EXPECT_EQ(recentCaption({Kind::layer, 0, zone}), "zone.txt (Base Layer)");
}

TEST_F(RecentFilesTest, EachEntryReopensTheWayItWasOpened) {
  const std::string zone = file("zone.txt"), zone1 = file("zone_1.txt"), zone2 = file("zone_2.txt");
  const std::string other = file("other.txt"), notes = file("notes.txt");
  f.dialogs.openAnswers = {zone1};
  chooseWholeZone(f.ed);
  f.dialogs.openAnswers = {other};
  // The zone's three files fill layers 0 to 2, and this load puts other.txt in place of
  // zone_2.txt.
  chooseAndLoadLayer(f.ed, 2);
  openDroppedFiles(f.ed, f.ed, f.ed, f.ed, f.ed.controls, {notes});  // layer 3 is the first free one now

  // zone_1.txt brings back all three files although its path names one, because its entry is of
  // the whole-zone kind. other.txt returns to layer 2, which its entry holds. notes.txt was
  // dropped on layer 3 but comes back on layer 0, the first free one once all are closed.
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
    // Without this, files of the case before would still hold layers, and a dropped file would
    // land somewhere else.
    closeAllLayers(f.ed);
    // The index must be looked up in each pass because a reopened entry moves to the front. The
    // list starts as notes, other, zone_1; after the first pass it is zone_1, notes, other, and
    // after the second other, zone_1, notes.
    openRecent(f.ed, indexOf(c.path));
    EXPECT_TRUE(f.dialogs.messages.empty());
    EXPECT_EQ(layerFiles(), c.layerFiles);
    EXPECT_EQ(f.ed.doc.activeLayer(), c.active);
    EXPECT_EQ(indexOf(c.path), 0u) << "reopened, it is the newest";
  }
  // Reopening moves an entry and never adds a second one for the same file.
  EXPECT_EQ(list().size(), 3u);
}

TEST_F(RecentFilesTest, AFileThatIsGoneIsTakenOffWithAMessageAndNothingChanges) {
  const std::string kept = file("kept.txt"), gone = file("gone.txt"), loaded = file("loaded.txt");
  openDroppedFiles(f.ed, f.ed, f.ed, f.ed, f.ed.controls, {kept});
  openDroppedFiles(f.ed, f.ed, f.ed, f.ed, f.ed.controls, {gone});
  closeAllLayers(f.ed);
  // Something has to be open when the missing file is asked for, or the check that the layers stay
  // as they are would have nothing to show.
  openDroppedFiles(f.ed, f.ed, f.ed, f.ed, f.ed.controls, {loaded});
  // Removed only after its open, so the entry itself is a proper one. The list is now loaded,
  // gone, kept.
  std::filesystem::remove(gone);
  const std::vector<std::string> before = layerFiles();

  openRecent(f.ed, indexOf(gone));

  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_TRUE(testing::contains(f.dialogs.messages[0], "\"" + gone + "\""));
  EXPECT_TRUE(testing::contains(f.dialogs.messages[0], "no longer there"));
  EXPECT_EQ(layerFiles(), before);
  // The entry is taken out of the middle and the other two keep their order.
  const std::vector<RecentEntry> expected = {{Kind::drop, 0, loaded}, {Kind::drop, 0, kept}};
  EXPECT_EQ(list(), expected);
}

TEST_F(RecentFilesTest, AFileThatCannotBeReadStaysOnTheList) {
  // A folder stands under this name, so the path exists but cannot be read as a map. That sets
  // this case apart from a file that is gone: the entry may still be of use and is kept.
  const std::string folder = dir + "/not_a_file.txt";
  std::filesystem::create_directory(folder);
  rememberRecent(f.ed.settings, {Kind::layer, 1, folder});

  openRecent(f.ed, 0);

  EXPECT_EQ(f.dialogs.messages.size(), 1u) << "reported as any open is";
  EXPECT_EQ(list().size(), 1u);
  EXPECT_EQ(f.ed.doc.layerFileName(1), "");
}

// After twelve files the list holds f11 down to f2, and f0 and f1 have fallen off. Remembering f5
// again, now as a layer's file, moves it to the front with its new kind and layer. The other nine
// close up around the gap between f6 and f4, and f1 does not come back.
TEST_F(RecentFilesTest, KeepsTheTenNewestOncePerFile) {
  for (int i = 0; i < 12; ++i) rememberRecent(f.ed.settings, {Kind::drop, 0, dir + "/f" + std::to_string(i)});
  rememberRecent(f.ed.settings, {Kind::layer, 2, dir + "/f5"});  // the same file opened another way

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
  rememberRecent(f.ed.settings, {Kind::wholeZone, 0, "/maps/a:b.txt"});
  // Keys are pairs of section and name. Each one outside "recent" must have been there before with
  // the same value, so remembering a file cannot disturb another setting. The assertion on the
  // lookup also guards the use of old after it.
  for (const auto& [key, value] : f.settings.values) {
    if (key.first == "recent") continue;
    const auto old = before.find(key);
    ASSERT_NE(old, before.end()) << key.first << "/" << key.second << " is new";
    EXPECT_EQ(old->second, value) << key.first << "/" << key.second;
  }
  // Only the first colon parts the kind from the path, so a path with a colon of its own survives.
  EXPECT_EQ(f.settings.get("recent", "file1", "?"), "zone:/maps/a:b.txt");
  EXPECT_EQ(f.settings.get("recent", "file2", "?"), "");
}

// A zone's files opened together are the zone, once, on the list; any other file of a drop is
// a file of its own, one of a zone dropped in part remembered with its layer.
TEST_F(RecentFilesTest, AZoneOpenedWholeByADropIsOneEntry) {
  const std::string zone = file("zone.txt"), zone1 = file("zone_1.txt"), zone2 = file("zone_2.txt");
  const std::string notes = file("notes.txt");
  // Results are listed newest first, which is why zone_2.txt stands above zone.txt when just those
  // two are dropped. The order within the drop makes no difference to a whole zone, and its entry
  // stands above that of a stray file dropped with it.
  const struct {
    const char* name;
    std::vector<std::string> dropped;
    std::vector<RecentEntry> expected;
  } cases[] = {
      {"the whole zone", {zone, zone1, zone2}, {{Kind::wholeZone, 0, zone}}},
      {"the whole zone, layer files first", {zone2, zone1, zone}, {{Kind::wholeZone, 0, zone}}},
      {"with a file of no zone", {zone, notes, zone1, zone2},
       {{Kind::wholeZone, 0, zone}, {Kind::drop, 0, notes}}},
      {"part of the zone", {zone, zone2}, {{Kind::layer, 2, zone2}, {Kind::layer, 0, zone}}},
      {"a layer file alone", {zone2}, {{Kind::drop, 0, zone2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh set of parts keeps one case's list out of the next. The files on disk are shared by
    // all cases, so zone_1.txt exists but is not among the dropped files in the partial case.
    PartsFixture g;
    openDroppedFiles(g.zone, g.viewport, g.bench, g.services, g.controls, c.dropped);
    EXPECT_TRUE(g.dialogs.messages.empty());
    EXPECT_EQ(recentEntries(g.settings), c.expected);
  }
}

TEST_F(RecentFilesTest, AZoneNamedOnTheCommandLineIsOneEntryThatOpensItWhole) {
  // The zone has no file for layer 2, so the reopening below also shows that the gap stays where
  // it is.
  const std::string zone = file("zone.txt"), zone1 = file("zone_1.txt"), zone3 = file("zone_3.txt");
  // What an earlier version left: each file of the zone as a dropped file.
  for (const std::string& path : {zone, zone1, zone3}) rememberRecent(f.ed.settings, {Kind::drop, 0, path});
  rememberRecent(f.ed.settings, {Kind::drop, 0, dir + "/other.txt"});

  // The names are relative and are resolved against dir, so the entry holds the full path.
  openStartFiles(f.ed, {"zone.txt", "zone_1.txt", "zone_3.txt"}, dir);

  // One whole-zone entry takes the place of the three single ones. The unrelated entry stays,
  // though its file was never made: building the list does not look for the files.
  const std::vector<RecentEntry> expected = {{Kind::wholeZone, 0, zone}, {Kind::drop, 0, dir + "/other.txt"}};
  EXPECT_EQ(list(), expected);
  EXPECT_EQ(recentCaption(expected[0]), "zone.txt (Whole Zone)");
  closeAllLayers(f.ed);
  openRecent(f.ed, 0);
  EXPECT_EQ(layerFiles(), (std::vector<std::string>{zone, zone1, "", zone3}));
  EXPECT_EQ(f.ed.doc.activeLayer(), 0);
}

// Open Recent on a file a layer holds reads the file into that layer again, also for a
// dropped file an earlier version put on the list while the whole zone is open; the layer's
// unsaved work is asked about first.
TEST_F(RecentFilesTest, AFileALayerHoldsOpensInItsLayerAfterTheUnsavedWorkQuestion) {
  const std::string zone = file("zone.txt"), zone1 = file("zone_1.txt");
  const std::string zone3 = dir + "/zone_3.txt";
  // One label in the file makes the label count tell what happened: 1 means the file as it stood,
  // 2 means that the added Camp label is there too.
  writeFileBytes(zone3, "P 5,5,0,0,0,0,2,Gate\r\n");
  const struct {
    const char* name;
    RecentEntry entry;
    bool edited;
    std::optional<SaveAnswer> answer;  // nullopt: no question
    bool reread;
    const char* fileAfter;
    int labels;
  } cases[] = {
      {"a dropped file, nothing changed", {Kind::drop, 0, zone3}, false, std::nullopt, true, "P 5,5,0,0,0,0,2,Gate\r\n", 1},
      {"a layer's file, nothing changed", {Kind::layer, 3, zone3}, false, std::nullopt, true, "P 5,5,0,0,0,0,2,Gate\r\n", 1},
      {"Save", {Kind::drop, 0, zone3}, true, SaveAnswer::save, true,
       "P 5,5,0,0,0,0,2,Gate\r\nP 1,1,0,0,0,0,2,Camp\r\n", 2},
      {"Discard", {Kind::drop, 0, zone3}, true, SaveAnswer::discard, true, "P 5,5,0,0,0,0,2,Gate\r\n", 1},
      {"Cancel", {Kind::layer, 3, zone3}, true, SaveAnswer::cancel, false, "P 5,5,0,0,0,0,2,Gate\r\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The Save case leaves two rows in the file, so each case has to start by putting it back.
    writeFileBytes(zone3, "P 5,5,0,0,0,0,2,Gate\r\n");
    EditorFixture g;
    openDroppedFiles(g.ed, g.ed, g.ed, g.ed, g.ed.controls, {zone, zone1, zone3});
    if (c.edited) {
      // Only layer 3 is edited, so the question must name zone_3.txt alone among the three open
      // files.
      StepScope step(g.ed.history, "Add label");
      ASSERT_TRUE(g.ed.doc.addLabelFromText("1,1,0,0,0,0,2,Camp", 3));
    }
    // The drop above has already put an entry on the list. This one goes in front of it, so index
    // 0 is the entry under test.
    rememberRecent(g.ed.settings, c.entry);
    if (c.answer) g.dialogs.saveQuestionAnswers = {*c.answer};

    openRecent(g.ed, 0);

    EXPECT_TRUE(g.dialogs.messages.empty()) << g.dialogs.messages[0];
    // Both directions matter here: an edited layer is asked about exactly once, an unchanged one
    // not at all.
    ASSERT_EQ(g.dialogs.saveQuestions.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(g.dialogs.saveQuestions[0],
                "Save changes to the map layers before opening \"zone_3.txt\"?\n\nChanged: zone_3.txt");
    }
    EXPECT_EQ(testing::readFileBytes(zone3), c.fileAfter);
    EXPECT_EQ(g.ed.doc.layerFileName(3), zone3);
    EXPECT_EQ(g.ed.doc.labelCount(), c.labels);
    EXPECT_EQ(g.ed.doc.layerFileName(0), zone) << "the other layers stay";
    // Reading the file again makes its layer the active one. After Cancel the active layer is
    // still 0, where the drop left it.
    EXPECT_EQ(g.ed.doc.activeLayer(), c.reread ? 3 : 0);
  }
}

TEST_F(RecentFilesTest, AWholeZoneAsksAboutEveryLayersUnsavedWorkFirst) {
  const std::string zone = file("zone.txt"), zone1 = file("zone_1.txt");
  openDroppedFiles(f.ed, f.ed, f.ed, f.ed, f.ed.controls, {zone, zone1});
  {
    StepScope step(f.ed.history, "Draw line");
    ASSERT_TRUE(f.ed.doc.addLineFromText("1,2,3,4,5,6,7,8,9", 1));
  }
  f.dialogs.saveQuestionAnswers = {SaveAnswer::cancel};

  // The newest entry is the zone just dropped. The question names its base file as the one to open
  // but lists only the layer that was changed.
  openRecent(f.ed, 0);

  ASSERT_EQ(f.dialogs.saveQuestions.size(), 1u);
  EXPECT_EQ(f.dialogs.saveQuestions[0],
            "Save changes to the map layers before opening \"zone.txt\"?\n\nChanged: zone_1.txt");
  // One line from each of the two files and the one drawn above.
  EXPECT_EQ(f.ed.doc.lineCount(), 3) << "Cancel keeps the layers as they are";
}

TEST_F(RecentFilesTest, AFileALayerIsFirstSavedToGoesOnTheList) {
  ASSERT_TRUE(f.ed.doc.addLineFromText("1,2,3,4,5,6,7,8,9", 2));
  // Typed without an extension; the entry must hold the path really written, with .txt added.
  f.dialogs.saveAnswers = {dir + "/new_2"};
  ASSERT_TRUE(saveAllLayers(f.ed));
  const std::vector<RecentEntry> expected = {{Kind::layer, 2, dir + "/new_2.txt"}};
  EXPECT_EQ(list(), expected);
}

// What a hand-edited settings file may hold: anything that is no entry is left out.
TEST(RecentEntryText, ReadsBackWhatItWritesAndNothingElse) {
  // A layer entry needs exactly one digit from 0 to 3 before the colon: layer4 is out of range,
  // layer12 is not taken as layer 1, and a bare layer is refused. A kind without a path and a path
  // without a kind are no entries either.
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
    // The way back is checked only for texts that were read, since there is no entry to write for
    // the others.
    if (c.entry) {
      EXPECT_EQ(recentEntryText(*c.entry), c.text);
    }
  }
}

TEST(RecentEntryText, UnreadableEntriesAreLeftOutOfTheList) {
  testing::MemorySettings settings;
  settings.set("recent", "file1", "junk");
  settings.set("recent", "file2", "drop:/m/b.txt");
  settings.set("recent", "file3", "zone:/m/b.txt");  // the same file twice: the first counts
  settings.set("recent", "file11", "drop:/m/c.txt");  // past the ten
  const std::vector<RecentEntry> expected = {{Kind::drop, 0, "/m/b.txt"}};
  // file1 is skipped as unreadable, file2 counts, file3 repeats its path under another kind and is
  // dropped, and file11 lies beyond the slots that are read.
  EXPECT_EQ(recentEntries(settings), expected);
}

}  // namespace
}  // namespace cartovane
