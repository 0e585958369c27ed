// Files far larger than any zone map, and single rows of many megabytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "document/map_file.h"
#include "scratch.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using robustness::kSanitized;
using robustness::ScratchFolder;

// Sizes here are in units of 1048576 bytes, so the "10 MB" rows below hold 10485760 characters of
// filler.
constexpr std::size_t kMegabyte = 1024 * 1024;

// Quarter units written the way the writer writes them ("-0.25", "12", "3.5"), so that a
// file of them is saved back byte for byte.
void appendQuarters(std::string& out, long quarters) {
  static const char* const kFractions[] = {"", ".25", ".5", ".75"};
  // The sign is written apart from the digits because -1 / 4 is 0 in integer division and would
  // lose it. So -1 gives "-", "0", ".25", while -7 gives "-1.75" and 0 gives a plain "0".
  const long magnitude = quarters < 0 ? -quarters : quarters;
  if (quarters < 0) out += '-';
  out += std::to_string(magnitude / 4);
  out += kFractions[magnitude % 4];
}

// The text of a map together with what a reader must find in it. The two last records have only
// those fields set that the test compares; the rest keep their defaults.
struct GeneratedMap {
  std::string bytes;
  long lines = 0;
  long labels = 0;
  MapLine lastLine;
  MapLabel lastLabel;
};

// Every tenth record is a label; coordinates cycle through a zone-sized range. Lines come
// first, then labels, as the writer orders them.
GeneratedMap generateRows(std::size_t targetBytes) {
  GeneratedMap map;
  // Both kinds are made in one loop but kept apart, so that joining them at the end puts every
  // line before the first label.
  std::string lineRows, labelRows;
  lineRows.reserve(targetBytes);
  // The size is checked before each record, so the result passes targetBytes by less than one row.
  for (long i = 0; lineRows.size() + labelRows.size() < targetBytes; ++i) {
    // q runs from -80000 to 80000 quarters, that is -20000 to 20000 units, and then starts again.
    // Even the largest value, q + 41 = 80041, is written "20010.25": seven digits, which the
    // writer keeps, and exact in a float.
    const long q = i % 160001 - 80000;
    // The factor k + 3 gives the three channels different values, so swapped channels show up:
    // record 9 has the colour 27,36,45.
    const auto colour = [i](int k) { return static_cast<std::uint8_t>((i * (k + 3)) % 256); };
    // Record 9 is the first label. With q = -79991 its row is "P
    // -19997.75,19997.75,-2499.5,27,36,45,-1,Label_9"; q / 8 is cut towards zero to -9998
    // quarters.
    if (i % 10 == 9) {
      std::string& out = labelRows;
      out += "P ";
      appendQuarters(out, q), out += ',';
      appendQuarters(out, -q), out += ',';
      appendQuarters(out, q / 8), out += ',';
      out += std::to_string(colour(0)) + ',' + std::to_string(colour(1)) + ',' + std::to_string(colour(2)) + ',';
      out += std::to_string(i % 7 - 3) + ",Label_" + std::to_string(i) + "\r\n";
      ++map.labels;
      map.lastLabel.position.x = static_cast<float>(q) / 4;
      map.lastLabel.text = "Label_" + std::to_string(i);
    } else {
      // Record 0 has q = -80000 and gives "L -20000,-19999.25,-1.75,-19989.75,20000,0,0,0,0".
      std::string& out = lineRows;
      out += "L ";
      appendQuarters(out, q), out += ',';
      appendQuarters(out, q + 3), out += ',';
      appendQuarters(out, -7), out += ',';
      appendQuarters(out, q + 41), out += ',';
      appendQuarters(out, -q), out += ',';
      appendQuarters(out, 0), out += ',';
      out += std::to_string(colour(0)) + ',' + std::to_string(colour(1)) + ',' + std::to_string(colour(2)) + "\r\n";
      ++map.lines;
      // Overwritten for each line, so after the loop it describes the last one. The values must
      // follow the row above: the first field is start.x and the fifth, -q, is end.y.
      map.lastLine.start.x = static_cast<float>(q) / 4;
      map.lastLine.end.y = static_cast<float>(-q) / 4;
      map.lastLine.setColour({colour(0), colour(1), colour(2)});
    }
  }
  map.bytes = std::move(lineRows);
  map.bytes += labelRows;
  return map;
}

// A steady clock is not moved by changes to the system time, so the difference cannot come out
// negative.
double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Generates a map, reads it from disk into layer 0 and writes that layer out again. The counts and
// the last records show that reading reached the end of both kinds; the byte comparison then
// covers everything between.
TEST(LargeInput, HundredMegabytesOfRowsLoadAndSaveBackUnchanged) {
  // A sanitized build reads a fifth of it: the same code, at a size its slowdown allows.
  const std::size_t size = (kSanitized ? 20 : 100) * kMegabyte;
  const GeneratedMap map = generateRows(size);
  ScratchFolder folder;
  const std::string in = folder.file("huge.txt"), out = folder.file("huge_saved.txt");
  testing::writeFileBytes(in, map.bytes);

  MapDocument doc;
  // Measured when the generated text is already in memory, so the growth reported below does not
  // count the test's own copy of the input.
  const std::size_t residentBefore = robustness::residentBytes();
  const auto readStart = std::chrono::steady_clock::now();
  const Status read = readMapRows(doc, in, 0);
  const double readSeconds = secondsSince(readStart);
  const std::size_t residentAfter = robustness::residentBytes();
  ASSERT_TRUE(read.ok()) << read.message();

  // These stop the test on a mismatch because back() below needs at least one line and one label.
  ASSERT_EQ(doc.lineCount(), map.lines);
  ASSERT_EQ(doc.labelCount(), map.labels);
  // Exact comparison of floats is right here, since quarters in this range have no rounding error.
  EXPECT_EQ(doc.lines().back().start.x, map.lastLine.start.x);
  EXPECT_EQ(doc.lines().back().end.y, map.lastLine.end.y);
  EXPECT_EQ(doc.lines().back().colour(), map.lastLine.colour());
  EXPECT_EQ(doc.labels().back().position.x, map.lastLabel.position.x);
  EXPECT_EQ(doc.labels().back().text, map.lastLabel.text);

  const auto writeStart = std::chrono::steady_clock::now();
  const Status written = writeLayerFile(doc, 0, out);
  const double writeSeconds = secondsSince(writeStart);
  ASSERT_TRUE(written.ok()) << written.message();
  const std::string saved = testing::readFileBytes(out);
  // With both ends given, the search stops at the end of the shorter text. A save that was cut off
  // is therefore reported at the byte where it ends.
  const auto [inAt, savedAt] = std::mismatch(map.bytes.begin(), map.bytes.end(), saved.begin(), saved.end());
  // The texts are compared inside EXPECT_TRUE because EXPECT_EQ would print both of them whole on
  // failure. At most 60 bytes from each side are shown, fewer near the end.
  EXPECT_TRUE(saved == map.bytes) << "the saved file differs from the one read at byte " << inAt - map.bytes.begin()
                                  << ": " << std::string(inAt, inAt + std::min<long>(60, map.bytes.end() - inAt))
                                  << " became " << std::string(savedAt, savedAt + std::min<long>(60, saved.end() - savedAt));

  const double records = static_cast<double>(map.lines + map.labels);
  // The figures are only printed; no limit is set on time or memory. Both resident sizes become
  // doubles before the subtraction, because an unsigned difference would wrap round if memory had
  // shrunk.
  std::printf("[ figures  ] %.1f MB, %ld lines and %ld labels: read %.2f s, saved %.2f s; resident set "
              "grew by %.1f MB (%.0f bytes a record); the records take %.1f MB\n",
              static_cast<double>(map.bytes.size()) / kMegabyte, map.lines, map.labels, readSeconds, writeSeconds,
              (static_cast<double>(residentAfter) - static_cast<double>(residentBefore)) / kMegabyte,
              (static_cast<double>(residentAfter) - static_cast<double>(residentBefore)) / records,
              static_cast<double>(doc.lines().capacity() * sizeof(MapLine) + doc.labels().capacity() * sizeof(MapLabel)) /
                  kMegabyte);
}

// One row of ten megabytes, in the shapes a damaged or hostile file could give it.
TEST(LargeInput, TenMegabyteRows) {
  const std::size_t big = 10 * kMegabyte;
  const struct Case {
    const char* what;
    // A function rather than a string, so that only the row of the current case is built and held
    // in memory.
    std::function<std::string()> bytes;
    bool loads;
    // Checked for failed loads too. In the last case the line and the label before the bad third
    // row stay in the document, and the good line after it is not read, hence 1 and 1.
    int lines, labels;
    const char* reason;  // part of the message when it does not load
  } cases[] = {
      {"a label with a ten-megabyte text",
       [&] { return "P 1,2,3,4,5,6,7," + std::string(big, 'q') + "\r\n"; }, true, 0, 1, ""},
      {"a number of ten million digits", [&] { return "L " + std::string(big, '9') + ",2,3,4,5,6,7,8,9\r\n"; },
       false, 0, 0, "row 1: field 1 (x1) is too large"},
      {"a fraction of ten million zeros",
       [&] { return "L 0." + std::string(big, '0') + "1,2,3,4,5,6,7,8,9\r\n"; }, true, 1, 0, ""},
      {"ten million digits of a colour",
       [&] { return "L 1,2,3,4,5,6," + std::string(big, '1') + ",8,9\r\n"; }, false, 0, 0,
       "row 1: field 7 (red) is out of range"},
      {"ten million commas", [&] { return "L " + std::string(big, ','); }, false, 0, 0,
       "row 1: field 1 (x1) is not a number"},
      {"a valid line with ten megabytes of extra fields",
       [&] { return "L 1,2,3,4,5,6,7,8,9," + std::string(big, 'z') + "\r\n"; }, true, 1, 0, ""},
      {"ten megabytes without a line end", [&] { return std::string(big, 'x'); }, false, 0, 0,
       "not a map file"},
      {"ten megabytes of carriage returns", [&] { return std::string(big, '\r'); }, true, 0, 0, ""},
      {"ten million empty rows", [&] { return std::string(big, '\n'); }, true, 0, 0, ""},
      {"good rows, then a ten-megabyte bad one",
       [&] { return "L 1,2,3,4,5,6,7,8,9\r\nP 1,2,3,4,5,6,7,a\r\nP 1,2," + std::string(big, '-') + "\r\nL 1,2,3,4,5,6,7,8,9\r\n"; },
       false, 1, 1, "row 3: field 3 (z) is not a number"},
  };
  ScratchFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = c.bytes();
    // Every case writes the same file name; the file is truncated first, so nothing of the
    // previous row remains.
    const std::string path = folder.file("row.txt");
    testing::writeFileBytes(path, bytes);
    MapDocument doc;
    const Status s = readMapRows(doc, path, 1);
    EXPECT_EQ(s.ok(), c.loads) << s.message().substr(0, 200);
    EXPECT_EQ(doc.lineCount(), c.lines);
    EXPECT_EQ(doc.labelCount(), c.labels);
    if (!c.loads) {
      EXPECT_NE(s.message().find(path), std::string::npos) << s.message().substr(0, 200);
      EXPECT_NE(s.message().find(c.reason), std::string::npos) << s.message().substr(0, 200);
      // The message ends up in a message box: it quotes the field, never all of it.
      EXPECT_LT(s.message().size(), path.size() + 200);
    }
    // Whatever was read is saved and read back whole, ten-megabyte text included.
    const std::string text = layerFileText(doc, 1);
    // The second document must be filled from the same layer number that was written. The label
    // counts have to match before the loop indexes both documents, and the texts are compared as a
    // bool so that a failure does not print ten megabytes.
    MapDocument again;
    EXPECT_TRUE(readMapRowsFromBuffer(again, text, 1, "saved").ok());
    ASSERT_EQ(again.labelCount(), doc.labelCount());
    for (int i = 0; i < doc.labelCount(); ++i) EXPECT_TRUE(again.label(i).text == doc.label(i).text);
  }
}

}  // namespace
}  // namespace cartovane
