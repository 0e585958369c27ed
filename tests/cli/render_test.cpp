/*
 * Runs the command-line tool's render command as a separate process and judges it by its exit
 * status, its output and the PNG it leaves behind. The tests rely on three outcomes: 0 with a
 * picture, 1 when a map cannot be read or the picture cannot be written, and 2 for a faulty
 * command line. Pixels are checked by colour range, not exact value.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QString>

#include "support/fakes.h"

namespace cartovane {
namespace {

using cartovane::testing::makeTempDir;
using cartovane::testing::ProgramRun;
using cartovane::testing::runProgram;
using cartovane::testing::testData;
using cartovane::testing::writeFileBytes;

// Puts the command name in front, so the tests list only what follows it.
ProgramRun render(const std::vector<std::string>& args) {
  std::vector<std::string> words{"render"};
  words.insert(words.end(), args.begin(), args.end());
  return runProgram(CARTOVANE_TOOL_PATH, words);
}

using cartovane::testing::contains;

// A file that is missing or cannot be decoded gives a null image, so callers check isNull() or the
// size before reading pixels.
QImage readPng(const std::string& path) { return QImage(QString::fromStdString(path), "PNG"); }

// GoogleTest builds a new fixture for each test, so every test starts with its own directory and
// no picture in it. dir has to stay declared before out, whose initial value uses it.
class RenderTool : public ::testing::Test {
 protected:
  std::string dir = makeTempDir();
  std::string out = dir + "/map.png";
};

TEST_F(RenderTool, WritesAPictureOfTheRequestedSize) {
  struct Case {
    std::vector<std::string> sizeArgs;
    int width, height;
  };
  // The first case passes no size and so fixes the default of 1000 by 700. The others cover both
  // ways of attaching the value, a capital X and the smallest picture, 1 by 1.
  const Case cases[] = {
      {{}, 1000, 700},
      {{"--size", "320x200"}, 320, 200},
      {{"--size=64X48"}, 64, 48},
      {{"--size", "1x1"}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    std::vector<std::string> args{testData("small_zone.txt"), "-o", out};
    args.insert(args.end(), c.sizeArgs.begin(), c.sizeArgs.end());
    const ProgramRun run = render(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Every case writes to the same path, and no two cases share a size, so a picture left over
    // from the case before would fail the checks below.
    const QImage image = readPng(out);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), c.width);
    EXPECT_EQ(image.height(), c.height);
  }
}

TEST_F(RenderTool, DrawsTheLinesOfEveryLayerOverTheParchment) {
  // A red line across the middle of the base layer and a blue one on layer 1, off centre.
  const std::string base = dir + "/base.txt", one = dir + "/one.txt";
  writeFileBytes(base, "L -100,0,0,100,0,0,255,0,0\r\nL 0,-60,0,0,60,0,255,0,0\r\n");
  writeFileBytes(one, "L -100,40,0,100,40,0,0,0,255\r\n");
  const ProgramRun run = render({base, one, "-o", out, "--size", "400x300"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The count covers both files: two lines in the base layer and one on layer 1.
  EXPECT_TRUE(contains(run.out, "3 lines")) << run.out;
  const QImage image = readPng(out);
  ASSERT_EQ(image.size(), QSize(400, 300));
  // Fitted: the base layer's cross is centred, so the middle pixel is on the red line.
  const QColor middle = image.pixelColor(200, 150);
  EXPECT_GT(middle.red(), 200);
  EXPECT_LT(middle.blue(), 80);
  bool blue = false, parchment = false;
  // Searches the middle column, where the base layer's upright line runs and layer 1's line
  // crosses it. The cross is 200 by 120 map units, so even at 2 pixels a unit, the most that fits
  // into 400 by 300, it is 240 pixels tall and leaves rows of bare parchment above and below.
  for (int y = 0; y < image.height(); ++y) {
    const QColor c = image.pixelColor(200, y);
    blue = blue || (c.blue() > 200 && c.red() < 80);
    // The underlay is a warm, light tone, neither white nor one of the lines.
    parchment = parchment || (c.red() > c.blue() + 20 && c.green() > 100 && c.red() < 250);
  }
  EXPECT_TRUE(blue);
  EXPECT_TRUE(parchment);
}

TEST_F(RenderTool, AFileThatDoesNotReadWholeGivesAMessageAndNoPicture) {
  const std::string bad = dir + "/bad.txt";
  writeFileBytes(bad, "L 1,2,3,4,5,6,7,8,9\r\nL 1,2,3\r\n");
  const std::string missing = dir + "/missing.txt";
  // The faulty file stands last in both lists, which is why files.back() is the name the message
  // must hold. In the second list a good map comes first, and still no picture may be written.
  for (const std::vector<std::string>& files :
       {std::vector<std::string>{bad}, {testData("small_zone.txt"), missing}}) {
    std::vector<std::string> args = files;
    args.insert(args.end(), {"-o", out});
    const ProgramRun run = render(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(contains(run.err, files.back())) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  // Row numbers count from 1: the first row is whole, and the second has three fields where a line
  // needs nine.
  EXPECT_TRUE(contains(render({bad, "-o", out}).err, "row 2"));
}

TEST_F(RenderTool, BadArgumentsAreUsageErrors) {
  const std::string map = testData("small_zone.txt");
  const std::vector<std::vector<std::string>> cases = {
      {map},                                   // no output
      {"-o", out},                             // no file
      {map, "-o", out, "--size", "0x10"},      // too small
      {map, "-o", out, "--size", "100000x5"},  // too large
      {map, "-o", out, "--size", "100"},       // no height
      {map, "-o", out, "--size", "12x-4"},
      {map, "-o", out, "--size"},
      {map, "-o", out, "--colour"},
  };
  for (const auto& args : cases) {
    const ProgramRun run = render(args);
    // Status 2 sets a wrong command line apart from the 1 of a map that fails to read. The map
    // used here is readable, so the arguments alone cause the failure.
    EXPECT_EQ(run.exitCode, 2) << args.back();
    EXPECT_TRUE(contains(run.err, "cartovane-tool:")) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

TEST_F(RenderTool, AnUnwritableOutputIsReported) {
  // The folders are missing from a new directory, so writing fails even for a user whom file
  // permissions would not stop. The arguments are well formed, hence status 1 and not 2.
  const std::string nowhere = dir + "/no/such/folder/map.png";
  const ProgramRun run = render({testData("small_zone.txt"), "-o", nowhere});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(contains(run.err, nowhere)) << run.err;
}

}  // namespace
}  // namespace cartovane
