// Calibrating an underlay picture through the editor's commands: the clicks on the picture
// and the locations typed for them, the refusals, the file written beside the picture, a
// third point, Escape and Cancel, and Remove Calibration.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/editor.h"
#include "editor/map_input.h"
#include "editor/mirror.h"
#include "editor/shell.h"
#include "editor/underlay_commands.h"
#include "render/calibration_file.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::contains;
using testing::EditorFixture;
using testing::FakePicture;
using testing::readFileBytes;
using testing::writeFileBytes;

std::string nameOf(const std::shared_ptr<const Picture>& p) { return static_cast<const FakePicture&>(*p).name(); }

// A picture of 1000 x 700 pixels on the fixture's surface of 1000 x 700 pixels: laid on the
// window, a picture pixel is 15 twips either way, with "Maintain Aspect" on or off.
struct Bench {
  Bench() { f.dialogs.pictures[shot] = {1000, 700}; }

  void open() {
    loadUnderlay(ed, ed, ed, ed, ed, ed.controls, shot);
    ASSERT_EQ(ed.underlays.size(), 1u);
  }
  void start() {
    startCalibration(ed, ed, ed.controls);
    ASSERT_TRUE(ed.calibrating);
  }
  // A click at the picture's pixel as the frame draws the picture now, answered with `typed`.
  void clickPixel(double px, double py, const std::string& typed) {
    const UnderlayPicture& pic = ed.underlays.back();
    const AffineMap toSurface =
        pic.calibration ? pictureToSurface(pic.calibration->pictureToMap, ed.view) : AffineMap{15, 0, 0, 0, 15, 0};
    const PlanePoint at = toSurface.apply({px, py});
    f.dialogs.inputAnswers.push_back(typed);
    const SurfacePoint s{static_cast<float>(at.x), static_cast<float>(at.y)};
    mapPress(ed, MouseButton::left, {}, s);
    mapRelease(ed, MouseButton::left, {}, s);
  }
  std::string calibrationFile() const { return readFileBytes(calibrationPathOf(shot)); }
  bool calibrationFileThere() const { return std::filesystem::exists(calibrationPathOf(shot)); }

  EditorFixture f;
  Editor& ed = f.ed;
  std::string dir = testing::makeTempDir();
  std::string shot = dir + "/shot.png";
};

class CalibrateTest : public ::testing::Test, public Bench {};

TEST_F(CalibrateTest, TwoPointsLayThePictureOnTheMapAndWriteItsFile) {
  open();
  ASSERT_EQ(nameOf(ed.underlay), shot) << "uncalibrated, it fills the window as always";
  start();
  EXPECT_TRUE(contains(shownControls(ed).toolHint, "click point 1 on shot.png")) << shownControls(ed).toolHint;
  clickPixel(100, 100, "-1000, 500");
  EXPECT_TRUE(contains(shownControls(ed).toolHint, "point 2")) << shownControls(ed).toolHint;
  ASSERT_FALSE(ed.underlays[0].calibration);
  // The game's location text, y and x with their signs turned, as Go to Location reads it.
  clickPixel(900, 600, "Your Location is -250, 1500, 12");

  ASSERT_TRUE(f.dialogs.messages.empty()) << f.dialogs.messages[0];
  ASSERT_EQ(f.dialogs.prompts.size(), 2u);
  EXPECT_TRUE(contains(f.dialogs.prompts[0].prompt, "point 1, at pixel 100, 100 of shot.png"))
      << f.dialogs.prompts[0].prompt;
  EXPECT_EQ(f.dialogs.prompts[0].title, "Calibrate Underlay");
  const UnderlayPicture& pic = ed.underlays[0];
  ASSERT_TRUE(pic.calibration);
  const PlanePoint corner = pic.calibration->pictureToMap.apply({900, 600});
  EXPECT_DOUBLE_EQ(corner.x, -1500);
  EXPECT_DOUBLE_EQ(corner.y, 250);
  EXPECT_EQ(calibrationFile(), "100,100=-1000,500\r\n900,600=-1500,250\r\n");
  EXPECT_EQ(ed.controls.status.lastCommand, "Calibrated shot.png from 2 points (residual 0 map units)");
  // Now it lies on the map over the parchment, and the view shows it whole.
  EXPECT_EQ(nameOf(ed.underlay), "parchment");
  ASSERT_EQ(placedPictures(ed.underlays).size(), 1u);
  const PlanePoint topLeft = pictureToSurface(pic.calibration->pictureToMap, ed.view).apply({0, 0});
  const PlanePoint bottomRight = pictureToSurface(pic.calibration->pictureToMap, ed.view).apply({1000, 700});
  for (const PlanePoint p : {topLeft, bottomRight}) {
    EXPECT_GE(std::min(p.x, p.y), -1);
    EXPECT_LE(p.x, f.surface.width() + 1);
    EXPECT_LE(p.y, f.surface.height() + 1);
  }
  // Still calibrating: a third point may follow.
  EXPECT_TRUE(ed.calibrating);
  EXPECT_TRUE(contains(shownControls(ed).toolHint, "third point")) << shownControls(ed).toolHint;

  // A picture opened again comes up calibrated from its file.
  loadUnderlay(ed, ed, ed, ed, ed, ed.controls, shot);
  ASSERT_TRUE(ed.underlays[0].calibration);
  EXPECT_EQ(ed.underlays[0].calibration->pictureToMap, pic.calibration->pictureToMap);
  EXPECT_FALSE(ed.calibrating) << "opening a picture ends the calibrating";
}

TEST_F(CalibrateTest, AThirdPointMakesAFullCalibrationAndTellsHowFarTheTwoPointOneWasOff) {
  open();
  start();
  clickPixel(100, 100, "0, 0");
  clickPixel(900, 600, "800, 500");
  clickPixel(100, 600, "3, 500");  // the two points put it at 0, 500
  ASSERT_TRUE(f.dialogs.messages.empty()) << f.dialogs.messages[0];
  EXPECT_FALSE(ed.calibrating);
  EXPECT_EQ(ed.controls.status.lastCommand,
            "Calibrated shot.png from 3 points (residual 0 map units; point 3 lay 3 map units from where points 1 "
            "and 2 put it)");
  EXPECT_EQ(calibrationFile(), "100,100=0,0\r\n900,600=800,500\r\n100,600=3,500\r\n");
  ASSERT_TRUE(ed.underlays[0].calibration);
  EXPECT_TRUE(ed.underlays[0].calibration->pictureToMap.turnsOrShears());
}

struct Refusal {
  const char* name;
  double x2, y2;  // the second point's pixel; the first is at 100, 100
  const char* said;
};

// Each refusal names the problem; the point may then be clicked again, and a good one
// places the picture.
TEST_F(CalibrateTest, PointsThatCannotPlaceThePictureAreRefusedByName) {
  const Refusal refusals[] = {
      {"the same point twice", 100, 100, "points 1 and 2 are the same point of the picture"},
      {"one horizontal line", 700, 100, "points 1 and 2 lie on one horizontal line of the picture"},
      {"one vertical line", 100, 500, "points 1 and 2 lie on one vertical line of the picture"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    Bench t;
    t.open();
    t.start();
    t.clickPixel(100, 100, "0, 0");
    t.clickPixel(r.x2, r.y2, "600, 400");
    ASSERT_EQ(t.f.dialogs.messages.size(), 1u);
    EXPECT_TRUE(contains(t.f.dialogs.messages[0], r.said)) << t.f.dialogs.messages[0];
    EXPECT_TRUE(contains(t.f.dialogs.messages[0], "Click point 2 again")) << t.f.dialogs.messages[0];
    EXPECT_FALSE(t.ed.underlays[0].calibration);
    EXPECT_FALSE(t.calibrationFileThere());
    t.clickPixel(700, 500, "600, 400");
    EXPECT_TRUE(t.ed.underlays[0].calibration);
  }

  // Three points on one line: refused, and the two-point placement stays.
  open();
  start();
  clickPixel(100, 100, "0, 0");
  clickPixel(900, 600, "800, 500");
  const std::string twoPoints = calibrationFile();
  clickPixel(500, 350, "400, 250");
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_TRUE(contains(f.dialogs.messages[0], "the three points lie on one line of the picture"))
      << f.dialogs.messages[0];
  EXPECT_TRUE(ed.calibrating);
  EXPECT_EQ(calibrationFile(), twoPoints);
  EXPECT_FALSE(ed.underlays[0].calibration->pictureToMap.turnsOrShears());
}

TEST_F(CalibrateTest, ALocationThatIsNoneIsAskedForAgainAndAClickOffThePictureIsRefused) {
  f.dialogs.pictures[shot] = {500, 700};  // taller than wide: with its proportions, half the window
  open();
  start();
  f.dialogs.inputAnswers.push_back("somewhere north");
  clickPixel(100, 100, "-1000, 500");
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_TRUE(contains(f.dialogs.messages[0], "\"somewhere north\" is not a map location")) << f.dialogs.messages[0];
  ASSERT_EQ(f.dialogs.prompts.size(), 2u);
  EXPECT_EQ(f.dialogs.prompts[1].proposed, "somewhere north");
  ASSERT_EQ(ed.calibrating->points.size(), 1u);
  // Aspect kept, 500 x 700 fills 7500 x 10500 twips: the pixel at 100, 100 is at 1500, 1500.
  EXPECT_EQ(ed.calibrating->points[0].picture, (PlanePoint{100, 100}));
  EXPECT_EQ(ed.calibrating->points[0].map, (PlanePoint{-1000, 500}));

  f.dialogs.messages.clear();
  const std::size_t asked = f.dialogs.prompts.size();
  const SurfacePoint offThePicture{12000, 3000};
  mapPress(ed, MouseButton::left, {}, offThePicture);
  mapRelease(ed, MouseButton::left, {}, offThePicture);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_TRUE(contains(f.dialogs.messages[0], "the click is not on the picture shot.png")) << f.dialogs.messages[0];
  EXPECT_EQ(f.dialogs.prompts.size(), asked);
  EXPECT_EQ(ed.calibrating->points.size(), 1u);
}

TEST_F(CalibrateTest, EscapeOrCancelBeforeTwoPointsGivesThePictureBackWhatItHad) {
  writeFileBytes(calibrationPathOf(shot), "0,0=0,0\r\n1000,700=2000,1400\r\n");
  open();
  ASSERT_TRUE(ed.underlays[0].calibration);
  const AffineMap before = ed.underlays[0].calibration->pictureToMap;

  start();
  EXPECT_EQ(nameOf(ed.underlay), shot) << "set aside, the picture is clicked on the window";
  EXPECT_TRUE(placedPictures(ed.underlays).empty());
  clickPixel(100, 100, "5, 5");
  mapKeyDown(ed, Key::escape, {});
  EXPECT_FALSE(ed.calibrating);
  ASSERT_TRUE(ed.underlays[0].calibration);
  EXPECT_EQ(ed.underlays[0].calibration->pictureToMap, before);
  EXPECT_EQ(nameOf(ed.underlay), "parchment");

  start();
  clickPixel(100, 100, "");  // Cancel on the box
  EXPECT_FALSE(ed.calibrating);
  EXPECT_EQ(ed.underlays[0].calibration->pictureToMap, before);
  EXPECT_EQ(calibrationFile(), "0,0=0,0\r\n1000,700=2000,1400\r\n");

  // Another tool ends it as well; the tools hear the left button again.
  start();
  chooseTool(ed, ed, ed, ed, ed, ed.controls, Tool::line);
  EXPECT_FALSE(ed.calibrating);
  EXPECT_TRUE(f.dialogs.messages.empty());
}

TEST_F(CalibrateTest, NoToolHearsTheClicksOfACalibration) {
  open();
  chooseTool(ed, ed, ed, ed, ed, ed.controls, Tool::line);
  start();
  clickPixel(100, 100, "0, 0");
  clickPixel(900, 600, "800, 500");
  EXPECT_TRUE(ed.doc.lines().empty());
  EXPECT_FALSE(ed.tools.overlays().rubberBand);
}

TEST_F(CalibrateTest, RemoveCalibrationPutsThePictureBackOnTheWindowAndRemovesItsFile) {
  writeFileBytes(calibrationPathOf(shot), "0,0=0,0\r\n1000,700=2000,1400\r\n");
  open();
  removeCalibration(ed, ed, ed.controls);
  EXPECT_FALSE(ed.underlays[0].calibration);
  EXPECT_FALSE(calibrationFileThere());
  EXPECT_EQ(nameOf(ed.underlay), shot);
  EXPECT_EQ(ed.controls.status.lastCommand, "Removed the calibration of shot.png");
  // The picture opens uncalibrated from then on.
  loadUnderlay(ed, ed, ed, ed, ed, ed.controls, shot);
  EXPECT_FALSE(ed.underlays[0].calibration);
  EXPECT_TRUE(f.dialogs.messages.empty());

  removeCalibration(ed, ed, ed.controls);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_TRUE(contains(f.dialogs.messages[0], "no picture under the map is calibrated")) << f.dialogs.messages[0];
}

TEST_F(CalibrateTest, WithoutAPictureOfTheUsersThereIsNothingToCalibrate) {
  startCalibration(ed, ed, ed.controls);
  EXPECT_FALSE(ed.calibrating);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_TRUE(contains(f.dialogs.messages[0], "Calibrate Underlay: there is no picture of your own"))
      << f.dialogs.messages[0];
}

// A calibration file that cannot be read is named with its row and reason; the picture
// opens, uncalibrated, and the file is left as it was.
TEST_F(CalibrateTest, ABadCalibrationFileIsReportedAndThePictureOpensUncalibrated) {
  const std::string bad = "10,10=0,0\r\n20,x=5,5\r\n";
  writeFileBytes(calibrationPathOf(shot), bad);
  open();
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  const std::string& said = f.dialogs.messages[0];
  EXPECT_TRUE(contains(said, calibrationPathOf(shot) + ": row 2:")) << said;
  EXPECT_TRUE(contains(said, "opens uncalibrated")) << said;
  EXPECT_FALSE(ed.underlays[0].calibration);
  EXPECT_EQ(nameOf(ed.underlay), shot);
  EXPECT_EQ(calibrationFile(), bad);
}

}  // namespace
}  // namespace cartovane
