// Several pictures under the map: which one the window shows and which lie on the map, the
// "Underlays" list with its opacities and removal, and the set kept with the zone.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/layers.h"
#include "editor/map_input.h"
#include "editor/recent_files.h"
#include "editor/save_map.h"
#include "editor/shell.h"
#include "editor/underlay_commands.h"
#include "editor/whole_zone.h"
#include "editor/zone_underlays.h"
#include "render/calibration_file.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::contains;
using testing::EditorFixture;
using testing::FakePicture;
using testing::SurfaceCall;
using testing::writeFileBytes;

// Needs a picture that is not null and was made by the fakes, as the cast checks neither.
std::string nameOf(const Picture* p) { return static_cast<const FakePicture&>(*p).name(); }

// Three pictures of one size, of which west and east have a calibration file and sketch has none.
// That difference decides whether a picture is laid on the map or fills the window.
class UnderlayPicturesTest : public ::testing::Test {
 protected:
  UnderlayPicturesTest() {
    for (const std::string& p : {west, east, sketch}) f.dialogs.pictures[p] = {1000, 700};
    // Each row ties a pixel to a map point, here two opposite corners of the picture. West runs
    // from -2000 to 0 over 1000 pixels, 2 units a pixel, and east from 0 to 2000, so the two meet
    // at 0.
    writeFileBytes(calibrationPathOf(west), "0,0=-2000,-700\r\n1000,700=0,700\r\n");
    writeFileBytes(calibrationPathOf(east), "0,0=0,-700\r\n1000,700=2000,700\r\n");
  }
  // The path is queued first, since the command asks for it at once.
  void add(const std::string& path) {
    f.dialogs.openAnswers.push_back(path);
    chooseAddedUnderlay(ed, ed, ed);
  }
  // The pictures the next frame paints, in order.
  std::vector<std::string> painted() {
    // Drops the calls of earlier frames, so the names come from this one alone.
    f.surface.reset();
    drawFrame(ed, ed, ed, ed, ed.controls);
    std::vector<std::string> names;
    for (const SurfaceCall& c : f.surface.ofKind(SurfaceCall::Picture))
      if (nameOf(c.picture) != "mesh") names.push_back(nameOf(c.picture));
    return names;
  }

  // Members are set up in the order written: the paths need dir, and ed refers into f, so neither
  // pair may be swapped.
  std::string dir = testing::makeTempDir();
  std::string west = dir + "/west.png", east = dir + "/east.png", sketch = dir + "/sketch.png";
  EditorFixture f;
  Editor& ed = f.ed;
};

TEST_F(UnderlayPicturesTest, CalibratedPicturesLieOnTheMapAndAnUncalibratedOneIsShownAlone) {
  add(west);
  add(east);
  ASSERT_TRUE(f.dialogs.messages.empty()) << f.dialogs.messages[0];
  EXPECT_EQ(f.dialogs.openRequests.back().title, "Add Underlay Image");
  // The order is the order of painting: the parchment lowest, then the pictures as they were
  // added, the later over the earlier.
  EXPECT_EQ(painted(), (std::vector<std::string>{"parchment", west, east}));

  add(sketch);
  EXPECT_EQ(painted(), (std::vector<std::string>{sketch})) << "the uncalibrated picture fills the window alone";

  // Calibrating it offers the pictures, the one on the window proposed.
  f.dialogs.inputAnswers.push_back("sketch.png");
  // The answer queued above picks the picture by the name offered. The proposed index counts from
  // 0, so 2 is sketch.
  startCalibration(ed, ed, ed.controls);
  ASSERT_EQ(f.dialogs.choiceOffers.size(), 1u);
  EXPECT_EQ(f.dialogs.choiceOffers[0].choices, (std::vector<std::string>{"west.png", "east.png", "sketch.png"}));
  EXPECT_EQ(f.dialogs.choiceOffers[0].current, 2u);
  // Two points complete a calibration. They lie apart both across and down, 12000 and 7500, so
  // each direction has a distance to measure. The typed location is queued before the press that
  // leads to the question.
  for (const auto& [pixel, typed] : {std::pair{SurfacePoint{1500, 1500}, "-500, -500"},
                                     std::pair{SurfacePoint{13500, 9000}, "500, 500"}}) {
    f.dialogs.inputAnswers.push_back(typed);
    mapPress(ed, MouseButton::left, {}, pixel);
    mapRelease(ed, MouseButton::left, {}, pixel);
  }
  ASSERT_TRUE(ed.underlays.back().calibration);
  EXPECT_EQ(painted(), (std::vector<std::string>{"parchment", west, east, sketch}));

  // Calibrating an older one brings it over the others.
  f.dialogs.inputAnswers.push_back("west.png");
  startCalibration(ed, ed, ed.controls);
  EXPECT_EQ(painted(), (std::vector<std::string>{west}));
  // Escape gives up the new calibration but not the old one: west is back on the map, now last in
  // the order and so on top.
  mapKeyDown(ed, Key::escape, {});
  EXPECT_EQ(painted(), (std::vector<std::string>{"parchment", east, sketch, west}));
}

TEST_F(UnderlayPicturesTest, PicturesOfOneNameAreOfferedByTheirPaths) {
  // A second folder with a file of the same name; the bare names would not tell the two apart.
  const std::string other = testing::makeTempDir() + "/west.png";
  f.dialogs.pictures[other] = {10, 10};
  add(west);
  add(other);
  // An answer that matches no offer must start no calibration and be reported.
  f.dialogs.inputAnswers.push_back("nothing of the sort");
  startCalibration(ed, ed, ed.controls);
  ASSERT_EQ(f.dialogs.choiceOffers.size(), 1u);
  EXPECT_EQ(f.dialogs.choiceOffers[0].choices, (std::vector<std::string>{west, other}));
  EXPECT_FALSE(ed.calibrating);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_TRUE(contains(f.dialogs.messages[0], "is none of the underlay pictures")) << f.dialogs.messages[0];
}

TEST_F(UnderlayPicturesTest, TheListSetsOpacitiesAndRemovesAPicture) {
  add(west);
  add(east);
  add(sketch);
  // The queued function changes the rows as the user would in the dialog. A call with none queued
  // counts as Cancel.
  f.dialogs.underlayEdits.push_back([](std::vector<UnderlayRow>& rows) {
    rows[0].opacityPercent = 40;
    rows[2].removed = true;
  });
  editUnderlayList(ed, ed, ed);
  ASSERT_EQ(f.dialogs.underlayLists.size(), 1u);
  // The fake keeps the rows as they were offered, before the edit, hence 100 percent and nothing
  // removed. The third value is true for the two pictures with a calibration.
  const std::vector<UnderlayRow> expected = {{"west.png", west, true, 100, false},
                                             {"east.png", east, true, 100, false},
                                             {"sketch.png", sketch, false, 100, false}};
  EXPECT_EQ(f.dialogs.underlayLists[0], expected);
  ASSERT_EQ(ed.underlays.size(), 2u);
  const std::vector<PlacedPicture> placed = placedPictures(ed.underlays);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_FLOAT_EQ(placed[0].opacity, 0.4f);
  EXPECT_FLOAT_EQ(placed[1].opacity, 1.0f);
  // Removing sketch, which filled the window alone, brings the parchment and the placed pictures
  // back.
  EXPECT_EQ(painted(), (std::vector<std::string>{"parchment", west, east}));

  // Cancel changes nothing; with no picture of the user's there is no list to show.
  editUnderlayList(ed, ed, ed);
  EXPECT_EQ(ed.underlays.size(), 2u);
  closeUnderlay(ed);
  EXPECT_TRUE(ed.underlays.empty());
  editUnderlayList(ed, ed, ed);
  // Still two lists, the edited and the cancelled one; the third call gave only a message.
  EXPECT_EQ(f.dialogs.underlayLists.size(), 2u);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_TRUE(contains(f.dialogs.messages[0], "Underlays: there is no picture of your own")) << f.dialogs.messages[0];
}

TEST_F(UnderlayPicturesTest, AZonesPicturesComeBackWhenItIsOpenedAgain) {
  const std::string zone = dir + "/zone.txt", other = dir + "/other.txt";
  writeFileBytes(zone, "L 0,0,0,100,100,0,0,0,0\r\n");
  writeFileBytes(other, "L 5,5,0,10,10,0,0,0,0\r\n");
  openWholeZone(ed, ed, ed, ed, ed, ed.controls, zone);
  add(west);
  add(sketch);
  f.dialogs.underlayEdits.push_back([](std::vector<UnderlayRow>& rows) { rows[0].opacityPercent = 60; });
  editUnderlayList(ed, ed, ed);
  // The set is stored under the open zone's path as soon as it changes, with no saving of the map
  // needed. That is why the zone is opened before the pictures are added.
  ASSERT_EQ(zoneUnderlays(f.settings, zone),
            (std::vector<ZoneUnderlay>{{west, 60}, {sketch, 100}}));

  // Another zone without pictures of its own keeps those shown; the first zone's come back
  // from Open Recent, and one no longer there is named.
  openWholeZone(ed, ed, ed, ed, ed, ed.controls, other);
  EXPECT_EQ(ed.underlays.size(), 2u);
  closeUnderlay(ed);
  EXPECT_FALSE(zoneUnderlays(f.settings, other));
  // The fake can no longer load sketch, as if the file had been deleted since.
  f.dialogs.pictures.erase(sketch);
  f.dialogs.saveQuestionAnswers.push_back(SaveAnswer::discard);
  const std::vector<RecentEntry> recent = recentEntries(f.settings);
  ASSERT_GE(recent.size(), 2u);
  // The newest file comes first: other.txt was opened last, so zone.txt stands at 1, the index
  // handed to openRecent.
  ASSERT_EQ(recent[1].path, zone);
  openRecent(ed, 1);
  ASSERT_EQ(ed.underlays.size(), 1u);
  EXPECT_EQ(ed.underlays[0].path, west);
  EXPECT_FLOAT_EQ(ed.underlays[0].opacity, 0.6f);
  // A zone's set holds only paths and percentages, so the calibration has to be read again from
  // the picture's own file.
  EXPECT_TRUE(ed.underlays[0].calibration);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_TRUE(contains(f.dialogs.messages[0], "Not every underlay picture of zone.txt came back")) << f.dialogs.messages[0];
  EXPECT_TRUE(contains(f.dialogs.messages[0], sketch)) << f.dialogs.messages[0];
}

TEST_F(UnderlayPicturesTest, ANewZoneKeepsItsPicturesOnceItsBaseFileIsNamed) {
  add(west);
  // Gives the new zone something to save. Until the save names a base file there is no path to
  // keep the pictures under.
  ASSERT_TRUE(ed.doc.addLineFromText("0,0,0,10,10,0,0,0,0"));
  const std::string zone = dir + "/new_zone.txt";
  f.dialogs.saveAnswers.push_back(zone);
  ASSERT_TRUE(saveAllLayers(ed));
  EXPECT_EQ(zoneUnderlays(f.settings, zone), (std::vector<ZoneUnderlay>{{west, 100}}));
}

TEST(ZoneUnderlays, StoredTextReadsBackAndRowsWrittenByHandWronglyAreLeftOut) {
  // The first path has a colon of its own, so a row must be split at its first colon only, the one
  // after the percentage.
  const ZoneUnderlayEntry entry{"/maps/zone.txt", {{"/shots/a: b.png", 35}, {"/shots/c.png", 100}}};
  const std::optional<ZoneUnderlayEntry> back = parseZoneUnderlayText(zoneUnderlayText(entry));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->zonePath, entry.zonePath);
  EXPECT_EQ(back->pictures, entry.pictures);

  // The rows left out are, in order: no number, above 100, below 0, no path, no percentage. One
  // bad row does not spoil the good one after it.
  const std::optional<ZoneUnderlayEntry> mended =
      parseZoneUnderlayText("/maps/zone.txt\nabc:/x.png\n101:/y.png\n-1:/z.png\n50:\n:/w.png\n70:/kept.png");
  ASSERT_TRUE(mended);
  EXPECT_EQ(mended->pictures, (std::vector<ZoneUnderlay>{{"/kept.png", 70}}));
  EXPECT_FALSE(parseZoneUnderlayText(""));
  // With no usable row left the result is nothing at all, not an entry with an empty list.
  EXPECT_FALSE(parseZoneUnderlayText("/maps/zone.txt\nnone"));
}

TEST(ZoneUnderlays, TheNewestZonesAreKept) {
  testing::MemorySettings settings;
  // Runs one past the limit, so one zone more than fits is stored and the oldest, z0, has to go.
  for (std::size_t i = 0; i <= kZonesWithUnderlays; ++i)
    rememberZoneUnderlays(settings, "/z" + std::to_string(i) + ".txt", {{"/p.png", 100}});
  EXPECT_FALSE(zoneUnderlays(settings, "/z0.txt"));
  EXPECT_TRUE(zoneUnderlays(settings, "/z1.txt"));
  EXPECT_TRUE(zoneUnderlays(settings, "/z" + std::to_string(kZonesWithUnderlays) + ".txt"));
  // An empty list removes the zone's entry.
  rememberZoneUnderlays(settings, "/z1.txt", {});
  EXPECT_FALSE(zoneUnderlays(settings, "/z1.txt"));
}

}  // namespace
}  // namespace cartovane
