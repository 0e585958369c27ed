/*
 * Checks the text written for one layer, the file that this leaves on disk, and the records read
 * back from it. Documents are built from rows or record by record; layerFileText gives the text
 * alone, while writeLayerFile puts it into a file. Several file tests list their own temporary
 * folder afterwards, so that a helper file left behind would show, and the failure tests also
 * check that existing files keep their content. The round trips write, read and write again,
 * comparing coordinates at the seven digits the text holds.
 */
#include <gtest/gtest.h>

// The tests of modes, links, pipes and file size limits need POSIX, which Windows builds
// do without.
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "document/map_file.h"
#include "support/files.h"

namespace cartovane {
namespace {

using cartovane::testing::makeTempDir;
using cartovane::testing::readFileBytes;
using cartovane::testing::sharedMap;
using cartovane::testing::testData;
using cartovane::testing::writeFileBytes;

#ifndef _WIN32
// Sorted because a directory_iterator gives its entries in no set order and the callers compare
// with fixed lists. A path turns into a std::string by itself only where its native string is one,
// as on POSIX.
std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}
#endif

// Everything goes into layer 0, so callers ask for that layer to get the rows back. EXPECT_TRUE is
// used because ASSERT_TRUE returns without a value and cannot stand in a function that returns
// one.
MapDocument documentFrom(const std::string& rows) {
  MapDocument doc;
  EXPECT_TRUE(readMapRowsFromBuffer(doc, rows, 0, "rows").ok());
  return doc;
}

TEST(MapFileWrite, RowsAreJoinedByCommasWithoutSpacesAndEndInCrLf) {
  const MapDocument doc = documentFrom(
      "L 1000.5, -220, 3.25, 1010, -230, 3.25, 240, 0, 0\n"
      "P 12, -340.5, 8, 0, 0, 255, 2, North_gate\n"
      "P 0.125, 1234.5678, -0.5, 1, 2, 3, -7,\n"
      "L 1e7, 0.00001, -0, 2, 3, 4, 5, 6, 7\n");
  // Lines come before labels, each kind in its own order. Seven significant digits turn 1234.5678
  // into 1234.568, very large and very small values get an exponent (1e7 gives 1E+07), and -0
  // loses its sign. The empty label text leaves the comma before it.
  EXPECT_EQ(layerFileText(doc, 0),
            "L 1000.5,-220,3.25,1010,-230,3.25,240,0,0\r\n"
            "L 1E+07,1E-05,0,2,3,4,5,6,7\r\n"
            "P 12,-340.5,8,0,0,255,2,North_gate\r\n"
            "P 0.125,1234.568,-0.5,1,2,3,-7,\r\n");
}

TEST(MapFileWrite, OnlyTheRecordsOfTheLayerAreWrittenInListOrder) {
  MapDocument doc;
  for (MapLayer layer : {1, 2, 1, 3, 1}) {
    doc.setActiveLayer(layer);
    // The count before the call becomes the record's x, so x is its place in the list. Layer 1 is
    // active on passes 0, 2 and 4, which are the numbers its text must show.
    ASSERT_TRUE(doc.addLabelFromText(std::to_string(doc.labelCount()) + ",0,0,0,0,0,1,t").ok());
    ASSERT_TRUE(doc.addLineFromText(std::to_string(doc.lineCount()) + ",0,0,0,0,0,0,0,0").ok());
  }
  EXPECT_EQ(layerFileText(doc, 1),
            "L 0,0,0,0,0,0,0,0,0\r\nL 2,0,0,0,0,0,0,0,0\r\nL 4,0,0,0,0,0,0,0,0\r\n"
            "P 0,0,0,0,0,0,1,t\r\nP 2,0,0,0,0,0,1,t\r\nP 4,0,0,0,0,0,1,t\r\n");
  EXPECT_EQ(layerFileText(doc, 3), "L 3,0,0,0,0,0,0,0,0\r\nP 3,0,0,0,0,0,1,t\r\n");
  // No record is in layer 0, and the text is then empty, without even a row end.
  EXPECT_EQ(layerFileText(doc, 0), "");
}

#ifndef _WIN32
TEST(MapFileWrite, WritesANewFileWithTheUsualPermissions) {
  const std::string dir = makeTempDir();
  const std::string path = dir + "/zone.txt";
  const MapDocument doc = documentFrom("L 1,2,3,4,5,6,7,8,9\n");
  // The umask belongs to the whole process. It is fixed so that the expected mode does not depend
  // on the environment, and put back before the first ASSERT, which could leave the test early.
  const mode_t oldMask = ::umask(022);
  const Status s = writeLayerFile(doc, 0, path);
  ::umask(oldMask);
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(readFileBytes(path), "L 1,2,3,4,5,6,7,8,9\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask 07777 cuts off the bits for the kind of file. What remains is 0666 without the
  // umask's 022, that is 0644.
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"zone.txt"});
}

TEST(MapFileWrite, ReplacingAFileKeepsItsPermissionsAndLeavesNothingElse) {
  const std::string dir = makeTempDir();
  const std::string path = dir + "/zone.txt";
  // Longer than the new text, so writing over it without shortening the file would leave a tail.
  writeFileBytes(path, "old content that is longer than the new one\r\n");
  // Differs from the 0644 a new file gets under the usual umask, so the check below can tell a
  // kept mode from a fresh one.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const Status s = writeLayerFile(documentFrom("P 1,2,3,4,5,6,7,x\n"), 0, path);
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(readFileBytes(path), "P 1,2,3,4,5,6,7,x\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"zone.txt"});
}
#endif

TEST(MapFileWrite, ALayerWithoutRecordsLeavesAnEmptyFile) {
  const std::string dir = makeTempDir();
  const std::string path = dir + "/zone_2.txt";
  writeFileBytes(path, "L 1,2,3,4,5,6,7,8,9\r\n");
  // The only record is in layer 0 and layer 2 is written, so the old row must go while the file
  // itself stays, with no bytes in it.
  ASSERT_TRUE(writeLayerFile(documentFrom("L 1,2,3,4,5,6,7,8,9\n"), 2, path).ok());
  EXPECT_EQ(readFileBytes(path), "");
}

#ifndef _WIN32
TEST(MapFileWrite, WritingThroughALinkChangesTheFileItPointsTo) {
  const std::string dir = makeTempDir();
  writeFileBytes(dir + "/real.txt", "old\r\n");
  // The target is relative, so it is resolved from the link's own folder, not from the folder the
  // test runs in.
  ASSERT_EQ(::symlink("real.txt", (dir + "/link.txt").c_str()), 0);
  ASSERT_TRUE(writeLayerFile(documentFrom("L 1,2,3,4,5,6,7,8,9\n"), 0, dir + "/link.txt").ok());
  struct stat st {};
  // lstat looks at the link itself; stat would follow it and report the regular file even if the
  // link was still there.
  ASSERT_EQ(::lstat((dir + "/link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(readFileBytes(dir + "/real.txt"), "L 1,2,3,4,5,6,7,8,9\r\n");
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"link.txt", "real.txt"}));
}

// These fail for the superuser too, which is who the tests may run as.
TEST(MapFileWrite, AFileThatCannotBeCreatedIsReportedWithThePathAndTheReason) {
  const std::string dir = makeTempDir();
  writeFileBytes(dir + "/plain", "keep\r\n");
  ASSERT_EQ(::mkdir((dir + "/folder").c_str(), 0755), 0);
  writeFileBytes(dir + "/folder/inside.txt", "keep\r\n");
  ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string reason;
  };
  // The second path uses a regular file as a folder. The last two exist but are no regular files,
  // and must be refused, not replaced.
  const Case cases[] = {
      {dir + "/missing/zone.txt", "No such file or directory"},
      {dir + "/plain/zone.txt", "Not a directory"},
      {dir + "/folder", "Is a directory"},
      {dir + "/pipe", "not a regular file"},
  };
  const MapDocument doc = documentFrom("L 1,2,3,4,5,6,7,8,9\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Status s = writeLayerFile(doc, 0, c.path);
    EXPECT_EQ(s.message(), c.path + ": cannot write: " + c.reason);
  }
  EXPECT_EQ(readFileBytes(dir + "/plain"), "keep\r\n");
  EXPECT_EQ(readFileBytes(dir + "/folder/inside.txt"), "keep\r\n");
  // The same three names as before the writes: no refused write may leave a helper file behind.
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"folder", "pipe", "plain"}));
  EXPECT_EQ(filesIn(dir + "/folder"), std::vector<std::string>{"inside.txt"});
}

// A file size limit makes the write itself fail part way, as a full disk would.
TEST(MapFileWrite, AWriteThatFailsPartWayLeavesTheOldFileWhole) {
  const std::string dir = makeTempDir();
  const std::string path = dir + "/zone.txt";
  const std::string old = "L 1,2,3,4,5,6,7,8,9\r\n";
  writeFileBytes(path, old);
  MapDocument doc;
  // Each row takes 23 bytes with its CR LF, about 46,000 in all, far beyond the limit of 4096 set
  // below.
  for (int i = 0; i < 2000; ++i) ASSERT_TRUE(doc.addLineFromText("1.5,2,3,4,5,6,7,8,9").ok());

  rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Only the soft limit is lowered. The hard limit keeps its value, which is what lets a process
  // without privileges raise the soft one again afterwards.
  rlimit small = saved;
  small.rlim_cur = 4096;
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with EFBIG, which is the "File too large" expected below.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const Status s = writeLayerFile(doc, 0, path);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(s.message(), path + ": cannot write: File too large");
  EXPECT_EQ(readFileBytes(path), old);
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"zone.txt"});
}
#endif

// The value a text of seven significant digits stands for, worked out by the C library.
float rounded(float v) {
  char text[64];
  // One digit before the point and six after it make seven: 1234.5678 prints as 1.234568e+03 and
  // comes back as the float nearest to 1234.568.
  std::snprintf(text, sizeof text, "%.6e", static_cast<double>(v));
  return std::strtof(text, nullptr);
}

void expectRounded(const MapVertex& read, const MapVertex& stored) {
  // Equality without a tolerance: the reader must arrive at the very float that strtof gives for
  // the same seven digits.
  EXPECT_EQ(read.x, rounded(stored.x));
  EXPECT_EQ(read.y, rounded(stored.y));
  EXPECT_EQ(read.z, rounded(stored.z));
}

// Read, write, read: the same records in the same order, coordinates rounded to seven
// significant digits; and writing that again gives the same bytes.
void expectRoundTrip(const MapDocument& doc, const std::string& dir) {
  const std::string path = dir + "/round.txt";
  ASSERT_TRUE(writeLayerFile(doc, 0, path).ok());
  MapDocument back;
  const Status s = readMapRows(back, path, 0);
  ASSERT_TRUE(s.ok()) << s.message();
  // The counts are asserted first because the loops below use the indexes of `doc` on `back`.
  ASSERT_EQ(back.lineCount(), doc.lineCount());
  ASSERT_EQ(back.labelCount(), doc.labelCount());
  for (int i = 0; i < doc.lineCount(); ++i) {
    SCOPED_TRACE(::testing::Message() << "line " << i);
    expectRounded(back.line(i).start, doc.line(i).start);
    expectRounded(back.line(i).end, doc.line(i).end);
    EXPECT_EQ(back.line(i).colour(), doc.line(i).colour());
  }
  for (int i = 0; i < doc.labelCount(); ++i) {
    SCOPED_TRACE(::testing::Message() << "label " << i);
    expectRounded(back.label(i).position, doc.label(i).position);
    EXPECT_EQ(back.label(i).colour(), doc.label(i).colour());
    EXPECT_EQ(back.label(i).size, doc.label(i).size);
    EXPECT_EQ(back.label(i).text, doc.label(i).text);
  }
  // Values already rounded to seven digits must print as the same digits again, so a second save
  // does not drift.
  EXPECT_EQ(layerFileText(back, 0), readFileBytes(path));
}

TEST(MapFileRoundTrip, EveryRealZoneMapComesBackTheSame) {
  SKIP_WITHOUT_SHARED_MAPS();
  const std::string dir = makeTempDir();
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(sharedMap(""))) {
    if (e.path().extension() != ".txt") continue;
    SCOPED_TRACE(e.path().string());
    ++files;
    MapDocument doc;
    const Status s = readMapRows(doc, e.path().string(), 0);
    ASSERT_TRUE(s.ok()) << s.message();
    ASSERT_GT(doc.lineCount() + doc.labelCount(), 0);
    expectRoundTrip(doc, dir);
  }
  // Without this, a folder holding no .txt file would let the test pass with nothing checked.
  EXPECT_GT(files, 0) << "no zone maps found in " << sharedMap("");
}

// A zone in the real maps' style, for clones without them: LF row ends, ", " and ",  "
// between fields, four decimals, a negative zero, label texts after two spaces. The
// expected rows are the float value of each number printed with seven significant digits
// by the C library, trailing zeros dropped.
TEST(MapFileRoundTrip, AZoneInTheRealMapsStyleIsWrittenInTheWritersForm) {
  MapDocument doc;
  const Status s = readMapRows(doc, testData("traced_zone.txt"), 0);
  ASSERT_TRUE(s.ok()) << s.message();
  // A fixed text is needed besides the round trip, which would also pass with any other form that
  // the reader accepts.
  EXPECT_EQ(layerFileText(doc, 0),
            "L 1812,1402,0,1810,1408,0,240,0,0\r\n"
            "L 1432.662,-2918.35,-271.4406,1440.25,-2911,-271.4406,0,127,0\r\n"
            "L -12.5,0.314,0,-12.5,0.314,40,255,255,255\r\n"
            "P 2304.51,1163.987,-1.2345,0,127,0,3,Scribe\r\n"
            "P 418,2871,0.314,0,0,240,2,to_the_North_Road\r\n"
            "P -871.2593,-2918.35,-271.4406,240,0,0,2,Inn/Stable*\r\n");
  expectRoundTrip(doc, makeTempDir());
}

TEST(MapFileRoundTrip, RandomRecordsComeBackRoundedToSevenDigits) {
  // The fixed seed gives the same generator sequence on every run, so a failure can be repeated.
  std::mt19937 rng(77);
  std::uniform_real_distribution<float> coordinate(-30000.f, 30000.f);
  // Powers of ten from -30 to 30 stay within the range of a float, so no value becomes infinite or
  // zero.
  std::uniform_real_distribution<float> exponent(-30.f, 30.f);
  std::uniform_int_distribution<int> byte(0, 255), size(-32768, 32767), length(0, 12);
  // A quarter of the values are powers of ten with either sign, a quarter whole numbers, and half
  // plain coordinates. Rounding can give -0, which is written as 0; the two compare equal.
  auto randomCoordinate = [&]() -> float {
    switch (rng() % 4) {
      case 0: return std::pow(10.f, exponent(rng)) * (rng() % 2 ? 1.f : -1.f);
      case 1: return std::round(coordinate(rng));
      default: return coordinate(rng);
    }
  };
  MapDocument doc;
  for (int i = 0; i < 5000; ++i) {
    MapLine l;
    l.start = {randomCoordinate(), randomCoordinate(), randomCoordinate()};
    l.end = {randomCoordinate(), randomCoordinate(), randomCoordinate()};
    l.setColour({std::uint8_t(byte(rng)), std::uint8_t(byte(rng)), std::uint8_t(byte(rng))});
    const bool selected = rng() % 2;
    doc.addLine(l);
    // Selection must not affect what is written: about half the lines are selected, and all of
    // them have to come back.
    doc.setLineSelected(doc.lines().size() - 1, selected);

    MapLabel p;
    p.position = {randomCoordinate(), randomCoordinate(), randomCoordinate()};
    p.setColour({std::uint8_t(byte(rng)), std::uint8_t(byte(rng)), std::uint8_t(byte(rng))});
    p.size = std::int16_t(size(rng));
    // Any byte but the ones a stored text cannot hold: the field separator, the row end
    // and the space (stored as "_").
    for (int n = length(rng); n > 0; --n) {
      // An excluded byte is dropped, not drawn again, so a text can be shorter than the length
      // drawn, or empty. A zero byte can occur and must survive as well, which std::string allows.
      char c = char(byte(rng));
      if (c != ',' && c != '\n' && c != '\r' && c != ' ') p.text += c;
    }
    doc.addLabel(p);
  }
  expectRoundTrip(doc, makeTempDir());
}

}  // namespace
}  // namespace cartovane
