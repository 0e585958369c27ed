/*
 * Checks how the bytes of a map file become the lines and labels of a MapDocument, and how a path
 * splits into folder and file name. Most tests hand bytes straight to readMapRowsFromBuffer, where
 * the name given last heads the failure message; the others put a file on disk and go through
 * readMapRows. Reading appends to the document, so each table case that reads starts with a new
 * one. The record counts show which rows were taken, and the Status shows whether and where
 * reading stopped.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>  // mkfifo
#endif

#include <string>

#include "document/map_file.h"
#include "support/files.h"

namespace cartovane {
namespace {

using cartovane::testing::makeTempDir;
using cartovane::testing::writeFileBytes;

struct RowsCase {
  const char* name;
  std::string bytes;
  int lines;
  int labels;
};

// A row without the exact prefix is skipped, not refused, so every case expects success. "LL 1"
// has no space after its first letter and a bare "L" has none at all, so neither is held to the
// nine fields of a line. Fields beyond the ninth are ignored.
TEST(MapFileRead, OnlyCapitalLOrPAndASpaceStartARecord) {
  const RowsCase cases[] = {
      {"empty file", "", 0, 0},
      {"lower-case letters", "l 1,2,3,4,5,6,7,8,9\r\np 1,2,3,4,5,6,7,x\r\n", 0, 0},
      {"leading space", " L 1,2,3,4,5,6,7,8,9\r\n", 0, 0},
      {"tab after the letter", "L\t1,2,3,4,5,6,7,8,9\r\nP\t1,2,3,4,5,6,7,x\r\n", 0, 0},
      {"comment and other letters", "# L 1,2,3,4,5,6,7,8,9\r\nX 1,2\r\nLL 1\r\n", 0, 0},
      {"prefix alone", "L\r\nP\r\nL", 0, 0},
      {"empty rows", "\r\n\r\n\n\n", 0, 0},
      {"one of each", "L 1,2,3,4,5,6,7,8,9\r\nP 1,2,3,4,5,6,7,x\r\n", 1, 1},
      {"spaces after the prefix belong to the first field", "L    1,2,3,4,5,6,7,8,9\r\n", 1, 0},
      {"a tenth field", "L 1,2,3,4,5,6,7,8,9,10\r\n", 1, 0},
      {"lines and labels interleaved", "P 1,2,3,4,5,6,7,x\nL 1,2,3,4,5,6,7,8,9\nP 1,2,3,4,5,6,7,y\n", 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MapDocument doc;
    EXPECT_TRUE(readMapRowsFromBuffer(doc, c.bytes, 0, "rows.txt").ok());
    EXPECT_EQ(doc.lineCount(), c.lines);
    EXPECT_EQ(doc.labelCount(), c.labels);
  }
}

TEST(MapFileRead, RowEndsOfEveryKindGiveTheSameRecords) {
  const RowsCase cases[] = {
      {"CR LF", "L 1,2,3,4,5,6,7,8,9\r\nP 1,2,3,4,5,6,7,Gate\r\n", 1, 1},
      {"LF", "L 1,2,3,4,5,6,7,8,9\nP 1,2,3,4,5,6,7,Gate\n", 1, 1},
      {"no row end after the last row", "L 1,2,3,4,5,6,7,8,9\r\nP 1,2,3,4,5,6,7,Gate", 1, 1},
      {"a last row cut after its CR", "L 1,2,3,4,5,6,7,8,9\r\nP 1,2,3,4,5,6,7,Gate\r", 1, 1},
      {"mixed", "L 1,2,3,4,5,6,7,8,9\nP 1,2,3,4,5,6,7,Gate\r\n", 1, 1},
      {"CR alone (old Macintosh)", "L 1,2,3,4,5,6,7,8,9\rP 1,2,3,4,5,6,7,Gate\r", 1, 1},
      {"CR alone, no row end after the last row", "L 1,2,3,4,5,6,7,8,9\rP 1,2,3,4,5,6,7,Gate", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MapDocument doc;
    ASSERT_TRUE(readMapRowsFromBuffer(doc, c.bytes, 0, "rows.txt").ok());
    ASSERT_EQ(doc.lineCount(), 1);
    ASSERT_EQ(doc.labelCount(), 1);
    // Blue is the last field of an L row and the text the last of a P row, so a part of the row
    // end left on the row would show up in these two.
    EXPECT_EQ(doc.lines()[0].blue, 9);
    EXPECT_EQ(doc.labels()[0].text, "Gate");
  }
}

// A row ends at LF, CR LF or a lone CR, wherever it stands, and rows are counted by them;
// a save gives every row its own row end back.
TEST(MapFileRead, ALoneCarriageReturnEndsARowWhereverItStands) {
  // In the last case, the CR LF after the first row counts as one row end, not two, and the lone
  // CR ends "# x" as row 2, which makes "L 1,2" row 3.
  const struct {
    const char* name;
    std::string bytes;
    int lines;
    int labels;
    const char* failure;  // "" when the whole file reads
  } cases[] = {
      {"CR LF rows, one ended by a lone CR", "L 1,2,3,4,5,6,7,8,9\r\nL 1,2,3,4,5,6,7,8,9\rL 1,2,3,4,5,6,7,8,9\r\n", 3, 0, ""},
      {"LF rows, one ended by a lone CR", "L 1,2,3,4,5,6,7,8,9\rP 1,2,3,4,5,6,7,a\nL 1,2,3,4,5,6,7,8,9\n", 2, 1, ""},
      {"a lone CR inside a label ends it", "P 1,2,3,4,5,6,7,a\rb\r\n", 0, 1, ""},
      {"old Macintosh rows", "L 1,2,3,4,5,6,7,8,9\rL 1,2,3,4,5,6,7,8,9\rL 1,2\r", 2, 0, "mac.txt: row 3: too few fields"},
      {"a bad row counted across mixed ends", "L 1,2,3,4,5,6,7,8,9\r\n# x\rL 1,2\n", 1, 0, "mac.txt: row 3: too few fields"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MapDocument doc;
    const Status s = readMapRowsFromBuffer(doc, c.bytes, 0, "mac.txt");
    // Checked before the branch on failure, because the counts must hold for a failed read too:
    // the rows before the bad one stay.
    EXPECT_EQ(doc.lineCount(), c.lines);
    EXPECT_EQ(doc.labelCount(), c.labels);
    // The message is searched, not compared whole, since it goes on after "too few fields" with
    // the numbers of fields. A failed case skips the comparison of bytes below, as a file read
    // only in part leaves no rows to write back.
    if (*c.failure) {
      EXPECT_NE(s.message().find(c.failure), std::string::npos) << s.message();
      continue;
    }
    ASSERT_TRUE(s.ok()) << s.message();
    // Where the lone CR cuts the label, the "b" after it becomes a row of its own. It is no
    // record, but the text compared below must still contain it.
    if (c.labels) {
      EXPECT_EQ(doc.labels()[0].text, "a");
    }
    EXPECT_EQ(layerFileText(doc, 0, RowForm::asRead), c.bytes);
  }
}

TEST(MapFileRead, LabelTextIsTheEighthFieldWithItsSpacesTurnedIntoUnderscores) {
  struct Case {
    const char* row;
    const char* text;
  };
  // The comma after East ends the eighth field, so " docks" is a ninth and is dropped. Spaces
  // around the field go, while each inner space becomes one underscore: three between "the" and
  // "bank" give three. An empty eighth field is valid, and bytes above 0x7F pass unchanged.
  const Case cases[] = {
      {"P 1,2,3,255,255,255,3,East, docks", "East"},
      {"P 1,2,3,255,255,255,3,  the   bank", "the___bank"},
      {"P 12, -340.5, 8, 0, 0, 255, 2, North_gate", "North_gate"},
      {"P 1,2,3,4,5,6,7,", ""},
      {"P 1,2,3,4,5,6,7,Caf\xE9\x80\xFF", "Caf\xE9\x80\xFF"},
      {"P 1,2,3,4,5,6,7,  x  \r", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    MapDocument doc;
    ASSERT_TRUE(readMapRowsFromBuffer(doc, c.row, 0, "labels.txt").ok());
    ASSERT_EQ(doc.labelCount(), 1);
    EXPECT_EQ(doc.labels()[0].text, c.text);
  }
}

TEST(MapFileRead, TheExampleRowsOfTheFormat) {
  MapDocument doc;
  ASSERT_TRUE(readMapRowsFromBuffer(doc,
                                    "L 1000.5, -220, 3.25, 1010, -230, 3.25, 240, 0, 0\r\n"
                                    "P 12, -340.5, 8, 0, 0, 255, 2, North_gate\r\n",
                                    0, "example.txt")
                  .ok());
  ASSERT_EQ(doc.lineCount(), 1);
  const MapLine& l = doc.lines()[0];
  // The fractions used here (.5 and .25) are exact in a float, so plain equality is enough.
  EXPECT_EQ(l.start.x, 1000.5f);
  EXPECT_EQ(l.start.y, -220);
  EXPECT_EQ(l.end.x, 1010);
  EXPECT_EQ(l.end.y, -230);
  EXPECT_EQ(l.end.z, 3.25f);
  EXPECT_EQ(l.colour(), (Rgb{240, 0, 0}));
  ASSERT_EQ(doc.labelCount(), 1);
  EXPECT_EQ(doc.labels()[0].position.y, -340.5f);
  EXPECT_EQ(doc.labels()[0].size, 2);
  EXPECT_EQ(doc.labels()[0].colour(), (Rgb{0, 0, 255}));
}

TEST(MapFileRead, AMalformedRowKeepsTheRowsBeforeItAndStops) {
  const std::string dir = makeTempDir();
  const std::string path = dir + "/broken.txt";
  writeFileBytes(path,
                 "L 1,2,3,4,5,6,7,8,9\r\n"
                 "P 1,2,3,4,5,6,7,first\r\n"
                 "# a comment is a row too\r\n"
                 "L 2,2,3,4,5,6,7,8,9\r\n"
                 "L 1,2,3\r\n"
                 "L 3,2,3,4,5,6,7,8,9\r\n"
                 "P 1,2,3,4,5,6,7,after\r\n");
  MapDocument doc;
  const Status s = readMapRows(doc, path, 0);
  ASSERT_FALSE(s.ok());
  // The comment row counts: L, P, the comment and L are rows 1 to 4, so the short one is row 5.
  EXPECT_EQ(s.message(), path + ": row 5: too few fields: a line needs 9, this one has 3");
  // Rows 1 and 4. The L and P rows after the bad one are well formed but must not be read.
  ASSERT_EQ(doc.lineCount(), 2);
  // An x of 2 marks row 4; the row after the bad one would have given 3.
  EXPECT_EQ(doc.lines()[1].start.x, 2);
  ASSERT_EQ(doc.labelCount(), 1);
  EXPECT_EQ(doc.labels()[0].text, "first");
}

TEST(MapFileRead, EachKindOfBadRowIsReportedWithItsRowAndReason) {
  struct Case {
    std::string bytes;
    const char* message;
    int linesKept;
  };
  // Empty rows count, so three of them put the bad row at 4. The last case is a good file without
  // a final row end: its Status has an empty message, which lets it go through the same comparison
  // as the failures.
  const Case cases[] = {
      {"L 1,2,3,4,5,6,7,8,9\nL 1,2,x,4,5,6,7,8,9\n",
       "zone.txt: row 2: field 3 (z1) is not a number: \"x\"", 1},
      {"\n\n\nL 1,2,3,4,5,6,7,256,9\n", "zone.txt: row 4: field 8 (green) is out of range 0 to 255: \"256\"", 0},
      {"P 1,2,3,4,5,6,40000,big\n", "zone.txt: row 1: field 7 (size) is out of range -32768 to 32767: \"40000\"", 0},
      {"L 1,2,3,4,5,6,7,8,9\r\nP 1,2,3\r\n", "zone.txt: row 2: too few fields: a label needs 8, this one has 3", 1},
      {"L 1,2,3,4,5,6,7,8,9\nL 1,2,3,4,5,6,7,8,9", "", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    MapDocument doc;
    const Status s = readMapRowsFromBuffer(doc, c.bytes, 0, "zone.txt");
    EXPECT_EQ(s.message(), c.message);
    EXPECT_EQ(doc.lineCount(), c.linesKept);
  }
}

TEST(MapFileRead, ReadingAppendsToTheRecordsThereWithTheLayerArgument) {
  MapDocument doc;
  // Added before any layer is chosen; the check on lines()[0] expects layer 0.
  ASSERT_TRUE(doc.addLineFromText("0,0,0,0,0,0,0,0,0").ok());
  doc.setActiveLayer(2);
  ASSERT_TRUE(readMapRowsFromBuffer(doc, "L 1,2,3,4,5,6,7,8,9\nP 1,2,3,4,5,6,7,x\n", doc.activeLayer(), "a.txt").ok());
  // The active layer is still 2 here, but the record must get 3: the argument decides, not the
  // document's active layer.
  ASSERT_TRUE(readMapRowsFromBuffer(doc, "L 2,2,3,4,5,6,7,8,9\n", 3, "b.txt").ok());
  ASSERT_EQ(doc.lineCount(), 3);
  EXPECT_EQ(doc.lines()[0].layer, 0);
  EXPECT_EQ(doc.lines()[1].layer, 2);
  EXPECT_EQ(doc.lines()[1].start.x, 1);
  EXPECT_EQ(doc.lines()[2].layer, 3);
  EXPECT_EQ(doc.labels()[0].layer, 2);
}

// Windows has no pipes among the files of a folder (mkfifo).
#ifndef _WIN32
TEST(MapFileRead, AFileThatCannotBeReadNamesThePathAndTheReason) {
  const std::string dir = makeTempDir();
  // Nothing writes to this pipe. A plain blocking open for reading would wait for a writer and
  // hang the test, so the reader has to find out what kind of file it is without that.
  ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string message;
  };
  // A path that leads nowhere fails at opening, while a folder or a pipe fails as something that
  // cannot be read. The path heads the message as given, so an empty one leaves it starting with
  // the colon.
  const Case cases[] = {
      {dir + "/missing.txt", dir + "/missing.txt: cannot open: No such file or directory"},
      {dir, dir + ": cannot read: Is a directory"},
      {dir + "/pipe", dir + "/pipe: cannot read: not a regular file"},
      {"", ": cannot open: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    MapDocument doc;
    // One record is there beforehand, so the count below shows that a failed read neither adds to
    // the document nor clears it.
    ASSERT_TRUE(doc.addLineFromText("0,0,0,0,0,0,0,0,0").ok());
    const Status s = readMapRows(doc, c.path, 0);
    EXPECT_EQ(s.message(), c.message);
    EXPECT_EQ(doc.lineCount(), 1);
  }
}
#endif

TEST(MapFileRead, AFileIsReadWholeAndItsBytesKept) {
  const std::string dir = makeTempDir();
  const std::string path = dir + "/zone.txt";
  std::string bytes;
  // Makes more than 600,000 bytes, so a read that stopped after a first block would lose rows.
  // Each row's number is its x, which lets the last line prove both count and order.
  for (int i = 0; i < 20000; ++i)
    bytes += "L " + std::to_string(i) + ", 2, 3, 4, 5, 6, 7, 8, 9\r\n";
  // Each hex escape ends where it should because g and q are not hex digits. The 0xA0 is a
  // no-break space in Latin-1 and must stay that byte, not become an underscore.
  bytes += "P 1,2,3,4,5,6,7,\xC4gypten\xA0quay";  // Latin-1, no row end
  writeFileBytes(path, bytes);
  MapDocument doc;
  ASSERT_TRUE(readMapRows(doc, path, 0).ok());
  ASSERT_EQ(doc.lineCount(), 20000);
  EXPECT_EQ(doc.lines()[19999].start.x, 19999);
  ASSERT_EQ(doc.labelCount(), 1);
  EXPECT_EQ(doc.labels()[0].text, "\xC4gypten\xA0quay");
}

// A large document must stay within 64 bytes a line, whatever mix of rows it came from.
TEST(MapFileRead, TheLineListHoldsLittleMoreThanItsLines) {
  struct Case {
    int lines, labels;
  };
  // Each mix has 100,000 rows. In the last one only 1,000 are lines, so reserving a line for every
  // row would take a hundred times the room needed.
  const Case cases[] = {{100000, 0}, {60000, 40000}, {1000, 99000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lines << " lines, " << c.labels << " labels");
    std::string bytes;
    // The labels come first, so the opening rows say nothing about how many lines will follow.
    for (int i = 0; i < c.labels; ++i) bytes += "P 1,2,3,4,5,6,7,x\n";
    for (int i = 0; i < c.lines; ++i) bytes += "L 1,2,3,4,5,6,7,8,9\n";
    MapDocument doc;
    ASSERT_TRUE(readMapRowsFromBuffer(doc, bytes, 0, "big.txt").ok());
    ASSERT_EQ(doc.lineCount(), c.lines);
    // Capacity is measured, not size, because a list that grows by doubling can end up nearly half
    // empty. For 1,000 lines the limit is 64,000 bytes.
    EXPECT_LE(doc.lines().capacity() * sizeof(MapLine), 64u * doc.lines().size());
  }
}

TEST(MapFilePaths, FolderAndFileNameSplitAtTheLastSeparator) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  };
  // The folder keeps its closing separator, so folder and name joined give the path back, as
  // "maps/" and "zone_1.txt" do. A path that ends in a separator is all folder.
  const Case cases[] = {
      {"/home/me/maps/zone.txt", "/home/me/maps/", "zone.txt"},
      {"maps/zone_1.txt", "maps/", "zone_1.txt"},
      {"/zone.txt", "/", "zone.txt"},
      {"/maps/", "/maps/", ""},
      {"zone.txt", "", ""},  // no separator: neither part
      {"", "", ""},
      {"a/b c/d e.txt", "a/b c/", "d e.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(folderOfPath(c.path), c.folder);
    EXPECT_EQ(fileNameOfPath(c.path), c.name);
  }
}

}  // namespace
}  // namespace cartovane
