// The calibration file beside a picture: read, refused row by row, written and removed,
// and the picture itself never touched.

#include "render/calibration_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::contains;

// The point on the picture comes first and the point on the map second, the order of a row in the
// file.
CalibrationPoint at(double px, double py, double x, double y) { return {{px, py}, {x, y}}; }

// One text and what reading it must give. An empty error means the text calibrates the picture.
// The points are compared in failing cases too: rows that parse but cannot place the picture, as
// in one_point, still give their points.
struct ReadCase {
  // Becomes part of the test's name, so it has to be unique in the table and keep to letters,
  // digits and underscores.
  const char* name;
  const char* text;
  std::vector<CalibrationPoint> points;  // none when a row is at fault
  const char* error;                     // a part of the message, when the picture stays uncalibrated
};

// googletest finds this by the argument's type, so it must stay in the same namespace as ReadCase.
// A failure then shows the name of the case instead of the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// Rows are counted with the blank ones: the bad word after an empty row is reported in row 3. A
// row is split at its first equals sign, so a second one spoils the map location, not the picture
// point. 1e39 fits a double but not a float, whose largest value is about 3.4e38. In the
// three-point case x doubles while y triples, which no single scale could fit.
const ReadCase kReadCases[] = {
    {"two_points", "100,50=-1000,500\n900,650=1000,-700\n", {at(100, 50, -1000, 500), at(900, 650, 1000, -700)}, ""},
    {"three_points_in_crlf_rows_without_a_last_row_end", "0,0=0,0\r\n10,0=20,0\r\n0,10=0,30",
     {at(0, 0, 0, 0), at(10, 0, 20, 0), at(0, 10, 0, 30)}, ""},
    {"blanks_around_the_numbers_and_blank_rows", "\n  812.5 , 430=  -1500.5,220 \n \t\n1650,90 = 1799.75,-1320\n",
     {at(812.5, 430, -1500.5, 220), at(1650, 90, 1799.75, -1320)}, ""},
    {"no_equals_sign", "100,50=-1000,500\n900,650 1000,-700\n", {}, "row 2: no \"=\" between the picture point"},
    {"one_number_for_the_picture", "100=-1000,500\n", {}, "row 1: the picture point is two numbers, PX,PY, and \"100\" is not"},
    {"three_numbers_for_the_map", "100,50=-1000,500,3\n", {}, "row 1: the map location is two numbers, X,Y"},
    {"a_word_for_a_number", "100,50=-1000,500\n\n900,sixty=1000,-700\n", {}, "row 3: \"sixty\" is not a number"},
    {"a_number_beyond_a_float", "100,50=1e39,500\n", {}, "row 1: \"1e39\" is too large for a map"},
    {"a_second_equals_sign", "100,50=-1000=500\n", {}, "row 1: the map location is two numbers"},
    {"only_blank_rows", "\r\n  \r\n", {}, "holds no calibration point"},
    {"one_point", "100,50=-1000,500\n", {at(100, 50, -1000, 500)}, "the points do not place the picture: a calibration takes two points at least"},
    {"the_same_picture_point_twice", "100,50=-1000,500\n100,50=1000,-700\n",
     {at(100, 50, -1000, 500), at(100, 50, 1000, -700)},
     "the points do not place the picture: points 1 and 2 are the same point of the picture"},
};

class CalibrationTextTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CalibrationTextTest, IsReadWholeOrReportedByRowAndReason) {
  const ReadCase& c = GetParam();
  const CalibrationFile file = readCalibrationText(c.text, "shot.png.calibration");
  // The text counts as found however bad it is; only a missing file is not found.
  EXPECT_TRUE(file.found);
  EXPECT_EQ(file.points, c.points) << "no point of a file read in part";
  // True when the expected message is not empty. Such a case ends here, since there is no
  // transform to try.
  if (*c.error) {
    EXPECT_TRUE(contains(file.error, "shot.png.calibration: ")) << file.error;
    EXPECT_TRUE(contains(file.error, c.error)) << file.error;
    EXPECT_FALSE(file.calibration) << "the picture opens uncalibrated";
    return;
  }
  EXPECT_EQ(file.error, "");
  // Stops the test on failure, as the loop dereferences the calibration.
  ASSERT_TRUE(file.calibration);
  for (const CalibrationPoint& p : c.points) {
    // Sends each picture point through the transform, which must land on its partner: in
    // two_points, (100, 50) goes to (-1000, 500). The margin leaves room for rounding.
    const PlanePoint onMap = file.calibration->pictureToMap.apply(p.picture);
    EXPECT_NEAR(onMap.x, p.map.x, 1e-3);
    EXPECT_NEAR(onMap.y, p.map.y, 1e-3);
  }
}

// The generator replaces the default numbering, so a single case can be picked by its name.
INSTANTIATE_TEST_SUITE_P(Cases, CalibrationTextTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CalibrationFile, IsFoundBesideThePictureByItsName) {
  // The suffix goes after the whole name, extension included, so pictures that differ only in
  // their extension have separate calibrations.
  EXPECT_EQ(calibrationPathOf("/maps/shots/butcher 1.png"), "/maps/shots/butcher 1.png.calibration");
  const CalibrationFile file = readCalibrationFile(testing::testData("underlay/zone_screenshot.png"));
  EXPECT_TRUE(file.found);
  EXPECT_EQ(file.error, "");
  // The outer parentheses are needed: braces do not protect commas from the preprocessor, and the
  // macro would see too many arguments.
  EXPECT_EQ(file.points, (std::vector{at(812, 430, -1500.5, 220), at(1650, 90, 1799.75, -1320)}));
  EXPECT_TRUE(file.calibration);
}

TEST(CalibrationFile, APictureWithoutOneIsUncalibratedWithoutComplaint) {
  const std::string dir = testing::makeTempDir();
  // A missing file is told from a bad one by found and error together: here both are unset, while
  // a file that fails to read sets both.
  const CalibrationFile file = readCalibrationFile(dir + "/shot.png");
  EXPECT_FALSE(file.found);
  EXPECT_FALSE(file.calibration);
  EXPECT_EQ(file.error, "");
}

TEST(CalibrationFile, OneThatCannotBeReadIsNamedWithTheReason) {
  const std::string dir = testing::makeTempDir();
  // A folder in the file's place makes the read fail on any system without a change of
  // permissions.
  std::filesystem::create_directory(dir + "/folder.png.calibration");
  const CalibrationFile folder = readCalibrationFile(dir + "/folder.png");
  EXPECT_TRUE(folder.found);
  EXPECT_FALSE(folder.calibration);
  EXPECT_TRUE(contains(folder.error, dir + "/folder.png.calibration: cannot read")) << folder.error;

  // One byte over the limit, and nothing but line feeds. If the text were parsed, the message
  // would speak of no calibration point, so the expected one shows that the size was checked
  // first.
  testing::writeFileBytes(dir + "/big.png.calibration", std::string(kLargestCalibrationFile + 1, '\n'));
  const CalibrationFile big = readCalibrationFile(dir + "/big.png");
  EXPECT_FALSE(big.calibration);
  EXPECT_TRUE(contains(big.error, "big.png.calibration: not read: the file is larger")) << big.error;
}

TEST(CalibrationFile, IsWrittenBesideThePictureAndReadBackAsWritten) {
  const std::string dir = testing::makeTempDir();
  const std::string picture = dir + "/shot.png";
  const std::string pictureBytes = "\x89PNG\r\n\x1a\n not really a picture";
  testing::writeFileBytes(picture, pictureBytes);
  // Fractions such as .5, .75 and .125 are exact in binary, so the points read back can be
  // compared for equality.
  const std::vector<CalibrationPoint> points = {at(812, 430.5, -1500.5, 220), at(1650, 90, 1799.75, -1320.125),
                                                at(3, 1000, -1700, 1800.25)};
  ASSERT_TRUE(writeCalibrationFile(picture, points).ok());
  // Rows end in CR LF, the last one included, and numbers carry no padding: 812 stays without
  // decimals and -1320.125 keeps its three.
  EXPECT_EQ(testing::readFileBytes(picture + ".calibration"),
            "812,430.5=-1500.5,220\r\n1650,90=1799.75,-1320.125\r\n3,1000=-1700,1800.25\r\n");
  const CalibrationFile back = readCalibrationFile(picture);
  EXPECT_EQ(back.error, "");
  EXPECT_EQ(back.points, points);
  EXPECT_EQ(testing::readFileBytes(picture), pictureBytes) << "the picture is never written";

  // Written again, it is replaced whole.
  ASSERT_TRUE(writeCalibrationFile(picture, std::vector{points[0], points[1]}).ok());
  EXPECT_EQ(readCalibrationFile(picture).points, (std::vector{points[0], points[1]}));
}

TEST(CalibrationFile, AFailedWriteNamesTheFile) {
  const std::string picture = testing::makeTempDir() + "/no such folder/shot.png";
  // The points themselves are valid, which leaves the missing folder as the reason for failure:
  // writing does not create it.
  const Status s = writeCalibrationFile(picture, std::vector{at(0, 0, 0, 0), at(10, 10, 20, 20)});
  EXPECT_FALSE(s.ok());
  EXPECT_TRUE(contains(s.message(), "shot.png.calibration")) << s.message();
}

TEST(CalibrationFile, RemovingItLeavesThePictureUncalibrated) {
  const std::string dir = testing::makeTempDir();
  const std::string picture = dir + "/shot.png";
  testing::writeFileBytes(picture, "picture");
  ASSERT_TRUE(writeCalibrationFile(picture, std::vector{at(0, 0, 0, 0), at(10, 10, 20, 20)}).ok());
  // Only the calibration beside the picture goes; the picture's bytes are compared below.
  ASSERT_TRUE(removeCalibrationFile(picture).ok());
  EXPECT_FALSE(readCalibrationFile(picture).found);
  EXPECT_EQ(testing::readFileBytes(picture), "picture");
  EXPECT_TRUE(removeCalibrationFile(picture).ok()) << "nothing to remove is no failure";
}

}  // namespace
}  // namespace cartovane
