#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <QGuiApplication>

#include "app/artwork.h"
#include "app/map_font.h"
#include "app/qimage_surface.h"
#include "editor/editor.h"
#include "editor/open_map.h"
#include "editor/shell.h"
#include "editor/underlay_commands.h"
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

// This program's environment with FONTCONFIG_FILE set to `config`.
std::vector<std::string> withFontConfig(const std::string& config) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("FONTCONFIG_FILE=", 0) != 0) env.emplace_back(*e);
  env.push_back("FONTCONFIG_FILE=" + config);
  return env;
}

// A machine's own "DejaVu Sans" that is not the one the program carries: the carried faces
// with every advance a sixth of an em wider, so that any text set in them comes out longer.
// Written to `dir` with a font configuration that offers them and nothing else; returns
// the configuration's path.
std::string writeOtherDejaVu(const std::string& dir) {
  std::filesystem::create_directories(dir + "/fonts");
  const auto u16 = [](const QByteArray& b, qsizetype at) {
    return static_cast<unsigned>(static_cast<std::uint8_t>(b[at])) << 8 | static_cast<std::uint8_t>(b[at + 1]);
  };
  const auto u32 = [&](const QByteArray& b, qsizetype at) { return u16(b, at) << 16 | u16(b, at + 2); };
  for (const QString& carried : carriedMapFontFiles()) {
    QFile file(carried);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << carried.toStdString();
    QByteArray face = file.readAll();
    qsizetype hhea = -1, hmtx = -1;
    for (unsigned i = 0, tables = u16(face, 4); i < tables; ++i) {
      const qsizetype record = 12 + 16 * qsizetype(i);
      const QByteArray tag = face.mid(record, 4);
      if (tag == "hhea") hhea = u32(face, record + 8);
      if (tag == "hmtx") hmtx = u32(face, record + 8);
    }
    EXPECT_TRUE(hhea > 0 && hmtx > 0) << carried.toStdString();
    if (hhea <= 0 || hmtx <= 0) return {};
    for (unsigned g = 0, metrics = u16(face, hhea + 34); g < metrics; ++g) {
      const qsizetype at = hmtx + 4 * qsizetype(g);
      const unsigned advance = u16(face, at) + 2048 / 6;
      face[at] = static_cast<char>(advance >> 8);
      face[at + 1] = static_cast<char>(advance & 0xff);
    }
    writeFileBytes(dir + "/fonts/" + QFileInfo(carried).fileName().toStdString(), face.toStdString());
  }
  const std::string config = dir + "/fonts.conf";
  writeFileBytes(config, "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" + dir + "/fonts</dir>\n  <cachedir>" +
                             dir + "/cache</cachedir>\n</fontconfig>\n");
  return config;
}

class RenderTool : public ::testing::Test {
 protected:
  std::string dir = makeTempDir();
  std::string out = dir + "/map.png";

  // The frame a fresh window of `size` shows once `files` are dropped on it and `pictures`
  // added as underlays. The window's frame draws text, which needs an application; it is
  // left to the end of the program, since destroying it after the font cache at exit
  // would crash.
  static QImage windowFrame(QSize size, const std::vector<std::string>& files,
                            const std::vector<std::string>& pictures = {}) {
    static int argc = 1;
    static char name[] = "test_cli";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)app;
    registerMapFont();
    QImageSurface surface(size);
    struct : cartovane::testing::FakeDialogs {
      std::unique_ptr<Picture> loadPicture(const std::string& path, std::string& error) override {
        return loadQtPicture(path, error);
      }
    } dialogs;
    cartovane::testing::MemorySettings settings;
    Editor ed;
    ed.surface = &surface;
    ed.dialogs = &dialogs;
    ed.settings = &settings;
    ed.underlay = std::make_unique<QtPicture>(parchmentImage());
    ed.makeBuiltInUnderlay = [] { return std::make_unique<QtPicture>(parchmentImage()); };
    startUp(ed, ed, ed, ed, ed.controls);
    beginRunning(ed);
    openDroppedFiles(ed, ed, ed, ed, ed.controls, files);
    for (const std::string& p : pictures) {
      dialogs.openAnswers.push_back(p);
      chooseAddedUnderlay(ed, ed, ed);
    }
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
    drawFrame(ed, ed, ed, ed, ed.controls);
    return surface.image().convertToFormat(QImage::Format_RGB32);
  }

  static int pixelsDiffering(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
  }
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
  for (const std::vector<std::string>& files :
       {std::vector<std::string>{bad}, {testData("small_zone.txt"), missing}}) {
    std::vector<std::string> args = files;
    args.insert(args.end(), {"-o", out});
    const ProgramRun run = render(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(contains(run.err, files.back())) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  EXPECT_TRUE(contains(render({bad, "-o", out}).err, "row 2"));
  // The editor's message is written in paragraphs, and each is a line of its own.
  const std::string err = render({bad, "-o", out}).err;
  EXPECT_TRUE(contains(err, bad + ": row 2: too few fields: a line needs 9, this one has 3\n\nWhat was read")) << err;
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

TEST_F(RenderTool, LabelsComeOutTheSameWhateverFontsTheMachineHas) {
  const struct {
    const char* machine;
    std::optional<std::string> fontConfig;
  } machines[] = {
      {"this machine's fonts", std::nullopt},
      {"no DejaVu at all", testData("fonts/no-dejavu.conf")},
      {"a DejaVu Sans of its own", writeOtherDejaVu(dir + "/other")},
  };
  QImage first;
  for (const auto& m : machines) {
    SCOPED_TRACE(m.machine);
    std::filesystem::remove(out);
    const ProgramRun run = runProgram(CARTOVANE_TOOL_PATH,
                                      {"render", testData("small_zone.txt"), "-o", out, "--size", "400x300"},
                                      m.fontConfig ? std::optional(withFontConfig(*m.fontConfig)) : std::nullopt);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(contains(run.err, "font")) << run.err;
    const QImage image = readPng(out);
    ASSERT_FALSE(image.isNull());
    if (first.isNull()) {
      // The picture holds the blue label "North gate"; comparing pictures without text
      // would show nothing.
      int blue = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QColor c = image.pixelColor(x, y);
          blue += c.blue() > 200 && c.red() < 80 && c.green() < 80;
        }
      EXPECT_GT(blue, 20);
      first = image;
    } else {
      EXPECT_TRUE(image == first) << "the picture differs from the one drawn with " << machines[0].machine;
    }
  }
}

// The picture is the window's own frame: a fresh window given the same files as a drop,
// at the same size, shows every pixel of it, whichever layers the files go to.
TEST_F(RenderTool, ThePictureIsTheFrameAFreshWindowShowsOfTheSameFiles) {
  writeFileBytes(dir + "/zone.txt",
                 "L -100,0,0,100,0,0,255,0,0\r\nL 0,-60,0,0,60,0,0,0,0\r\nP 20,20,0,0,0,255,2,North_gate\r\n");
  writeFileBytes(dir + "/zone_2.txt", "L -100,40,0,100,40,0,0,0,255\r\nP -50,-30,0,0,128,0,3,Bank\r\n");
  writeFileBytes(dir + "/other.txt", "L 300,300,0,350,250,0,0,160,0\r\n");
  const std::vector<std::vector<std::string>> drops = {
      {dir + "/zone.txt", dir + "/zone_2.txt", dir + "/other.txt"},
      {dir + "/other.txt", dir + "/zone_2.txt"},
      {dir + "/zone_2.txt"},
  };
  for (const std::vector<std::string>& files : drops) {
    SCOPED_TRACE(files.size());
    std::vector<std::string> args = files;
    args.insert(args.end(), {"-o", out, "--size", "360x240"});
    const ProgramRun run = render(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QImage picture = readPng(out).convertToFormat(QImage::Format_RGB32);

    const QImage frame = windowFrame(QSize(360, 240), files);
    ASSERT_EQ(frame.size(), picture.size());
    EXPECT_EQ(pixelsDiffering(frame, picture), 0);
  }
}

// Pictures under the map come out as the window draws them: the same files and pictures
// given to a fresh window, at the same size, show every pixel of the picture.
TEST_F(RenderTool, UnderlayPicturesAreDrawnAsTheWindowDrawsThem) {
  writeFileBytes(dir + "/zone.txt", "L -900,-500,0,900,500,0,255,0,0\r\nL -900,500,0,900,-500,0,0,0,0\r\n");
  const auto picture = [&](const std::string& name, QRgb fill, const char* calibration) {
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(fill);
    for (int x = 0; x < 300; x += 10) image.setPixel(x, x * 2 / 3, qRgb(0, 0, 0));
    const std::string path = dir + "/" + name;
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
    if (calibration) writeFileBytes(path + ".calibration", calibration);
    return path;
  };
  const std::string west = picture("west.png", qRgb(200, 220, 160), "0,0=-1000,-600\r\n300,200=0,600\r\n");
  // Three points: turned a little, and scaled otherwise across than down.
  const std::string east =
      picture("east.jpg", qRgb(150, 180, 230), "0,0=0,-600\r\n300,0=1000,-560\r\n0,200=-40,600\r\n");
  const std::string loose = picture("loose.png", qRgb(90, 60, 30), nullptr);

  const std::vector<std::vector<std::string>> sets = {{west, east}, {east, loose, west}};
  for (const std::vector<std::string>& pictures : sets) {
    SCOPED_TRACE(pictures.size());
    std::vector<std::string> args = {dir + "/zone.txt", "-o", out, "--size", "420x300"};
    for (const std::string& p : pictures) args.insert(args.end(), {"--underlay", p});
    const ProgramRun run = render(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QImage drawn = readPng(out).convertToFormat(QImage::Format_RGB32);

    const QImage frame = windowFrame(QSize(420, 300), {dir + "/zone.txt"}, pictures);
    ASSERT_EQ(frame.size(), drawn.size());
    EXPECT_EQ(pixelsDiffering(frame, drawn), 0);
    // The pictures are there: the first set lies on the map, the second shows the loose one alone.
    const QRgb middle = drawn.pixel(105, 150);
    if (pictures.size() == 2)
      EXPECT_EQ(middle, qRgb(200, 220, 160));
    else
      EXPECT_EQ(middle, qRgb(90, 60, 30));
  }
}

TEST_F(RenderTool, AnUnderlayThatCannotBeReadIsReportedAndNothingIsWritten) {
  writeFileBytes(dir + "/zone.txt", "L 0,0,0,10,10,0,0,0,0\r\n");
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(Qt::white);
  const std::string shot = dir + "/shot.png";
  ASSERT_TRUE(image.save(QString::fromStdString(shot)));
  writeFileBytes(shot + ".calibration", "0,0=0,0\r\n10,5=oops\r\n");
  const struct {
    std::string picture;
    std::string said;
  } cases[] = {
      {shot, shot + ".calibration: row 2: the map location is two numbers"},
      {dir + "/gone.png", dir + "/gone.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    const ProgramRun run = render({dir + "/zone.txt", "-o", out, "--underlay", c.picture});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(contains(run.err, c.said)) << run.err;
    EXPECT_TRUE(contains(run.err, out + ": not written")) << run.err;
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
