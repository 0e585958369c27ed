// A layer written back as it was read (RowForm::asRead): what the user did not change is
// the file's own bytes, and only the rows of what changed differ.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document/history.h"
#include "document/map_file.h"
#include "support/files.h"

namespace cartovane {
namespace {

// The second argument is fixed to true, so these helpers only add to the selection; a case calls
// them before removeSelected, which then deletes the chosen lines and labels together.
void selectLine(MapDocument& doc, std::size_t index) { doc.setLineSelected(index, true); }
void selectLabel(MapDocument& doc, std::size_t index) { doc.setLabelSelected(index, true); }

// One pass of the loop below: `file` is read, `edit` changes the document, and the text of layer 2
// must then equal `written` byte for byte.
struct KeptCase {
  const char* name;
  std::string file;  // read into layer 2
  // Runs after the read, so index 0 means the first L row or the first P row of `file`. The
  // History is the document's observer, for the cases that undo and redo.
  std::function<void(MapDocument&, History&)> edit;
  std::string written;
};

TEST(MapFileKeptRows, WhatWasNotChangedIsWrittenAsTheFileHadIt) {
  const auto none = [](MapDocument&, History&) {};
  // Several details here would be lost if a row were made anew from its record: 1.5000 would
  // become 1.5, the spaces after the commas would go, and the label would become North_gate.
  // Equality with `lf` therefore shows that the bytes themselves were kept.
  const std::string lf = "L 1.5000, 2, 3,  4, 5, 6,  7, 8, 9\nP 1, 2, 3, 0, 0, 255, 2,  North gate \n";
  const KeptCase cases[] = {
      {"LF, unchanged", lf, none, lf},
      {"CR LF, unchanged", "L 1.50,2,3,4,5,6,7,8,9\r\nP 1,2,3,0,0,255,2,Gate\r\n", none,
       "L 1.50,2,3,4,5,6,7,8,9\r\nP 1,2,3,0,0,255,2,Gate\r\n"},
      {"CR alone, unchanged", "L 1.50,2,3,4,5,6,7,8,9\rP 1,2,3,0,0,255,2,Gate\r", none,
       "L 1.50,2,3,4,5,6,7,8,9\rP 1,2,3,0,0,255,2,Gate\r"},
      {"rows of every row end, unchanged", "L 1,2,3,4,5,6,7,8,9\r\nL 1,2,3,4,5,6,7,8,9\nP 1,2,3,4,5,6,7,x\r",
       none, "L 1,2,3,4,5,6,7,8,9\r\nL 1,2,3,4,5,6,7,8,9\nP 1,2,3,4,5,6,7,x\r"},
      {"comments, stray and empty rows stay in place",
       "# zone\n\nL 1,2,3,4,5,6,7,8,9\nl lower case\nX 1,2\n\nP 1,2,3,4,5,6,7,x\n# end", none,
       "# zone\n\nL 1,2,3,4,5,6,7,8,9\nl lower case\nX 1,2\n\nP 1,2,3,4,5,6,7,x\n# end"},
      {"a recoloured line in its place, in the writer's form with the row's own end",
       "# a\r\nL 1.5000, 2, 3, 4, 5, 6, 7, 8, 9\r\n# b\r\nL 9, 9, 9, 9, 9, 9, 0, 0, 0\r\n",
       [](MapDocument& d, History&) { d.setLineColour(0, {10, 20, 30}); },
       "# a\r\nL 1.5,2,3,4,5,6,10,20,30\r\n# b\r\nL 9, 9, 9, 9, 9, 9, 0, 0, 0\r\n"},
      {"a label with spaces recoloured: its text with underscores", lf,
       [](MapDocument& d, History&) { d.setLabelColour(0, {1, 1, 1}); },
       "L 1.5000, 2, 3,  4, 5, 6,  7, 8, 9\nP 1,2,3,1,1,1,2,North_gate\n"},
      {"recoloured and back: the row as it was", lf,
       [](MapDocument& d, History&) {
         // The second call restores the 0,0,255 of the row. The expected text has the row's own
         // spacing again, so what counts is whether the record's fields agree with the row, not
         // whether a setter was called.
         d.setLabelColour(0, {1, 1, 1});
         d.setLabelColour(0, {0, 0, 255});
       },
       lf},
      {"a deleted record's row left out", "# a\nL 1,2,3,4,5,6,7,8,9\nP 1,2,3,4,5,6,7,x\nL 5,5,5,5,5,5,5,5,5\n",
       [](MapDocument& d, History&) {
         selectLine(d, 0);
         d.removeSelected();
       },
       "# a\nP 1,2,3,4,5,6,7,x\nL 5,5,5,5,5,5,5,5,5\n"},
      {"new records at the end, lines then labels, with the file's row end", lf,
       [](MapDocument& d, History&) {
         // The label is added first but written last, since new lines go before new labels. The
         // line for layer 3 must not show in the text of layer 2. ASSERT_TRUE returns from the
         // lambda only, so after a failure here the loop body still compares the text.
         ASSERT_TRUE(d.addLabelFromText("7,7,7,1,2,3,1,new label", 2));
         ASSERT_TRUE(d.addLineFromText("8,8,8,8,8,8,8,8,8", 3));
         ASSERT_TRUE(d.addLineFromText("0.25,0,0,1,1,1,4,5,6", 2));
       },
       lf + "L 0.25,0,0,1,1,1,4,5,6\nP 7,7,7,1,2,3,1,new_label\n"},
      {"a new record in a CR file ends in CR", "L 1,2,3,4,5,6,7,8,9\r",
       [](MapDocument& d, History&) { ASSERT_TRUE(d.addLineFromText("0,0,0,1,1,1,0,0,0", 2)); },
       "L 1,2,3,4,5,6,7,8,9\rL 0,0,0,1,1,1,0,0,0\r"},
      {"the last row had no row end: it gets the file's before a new row", "L 1,2,3,4,5,6,7,8,9\nP 1,2,3,4,5,6,7,x",
       [](MapDocument& d, History&) { ASSERT_TRUE(d.addLineFromText("0,0,0,1,1,1,0,0,0", 2)); },
       "L 1,2,3,4,5,6,7,8,9\nP 1,2,3,4,5,6,7,x\nL 0,0,0,1,1,1,0,0,0\n"},
      {"the last row cut after its CR gets its LF back before a new row", "L 1,2,3,4,5,6,7,8,9\r\nP 1,2,3,4,5,6,7,x\r",
       [](MapDocument& d, History&) { ASSERT_TRUE(d.addLineFromText("0,0,0,1,1,1,0,0,0", 2)); },
       "L 1,2,3,4,5,6,7,8,9\r\nP 1,2,3,4,5,6,7,x\r\nL 0,0,0,1,1,1,0,0,0\r\n"},
      {"the row end of a file of one row without any is CR LF", "# only a comment",
       [](MapDocument& d, History&) { ASSERT_TRUE(d.addLineFromText("0,0,0,1,1,1,0,0,0", 2)); },
       "# only a comment\r\nL 0,0,0,1,1,1,0,0,0\r\n"},
      {"a copy of a record is a new record; the original keeps its row", "P 1, 2, 3, 4, 5, 6, 7, x\n",
       [](MapDocument& d, History&) { d.addLabel(d.label(0)); },
       "P 1, 2, 3, 4, 5, 6, 7, x\nP 1,2,3,4,5,6,7,x\n"},
      {"the original recoloured, its copy not: the copy's fields are the row's", "P 1, 2, 3, 4, 5, 6, 7, x\n",
       [](MapDocument& d, History&) {
         // Original and copy are equal at this point. The recolouring then leaves only the copy in
         // agreement with the file's row, so the copy takes that row with its spaces, and the
         // original is written after it as a new one. A row belongs to matching fields, not to an
         // index.
         d.addLabel(d.label(0));
         d.setLabelColour(0, {0, 0, 0});
       },
       "P 1, 2, 3, 4, 5, 6, 7, x\nP 1,2,3,0,0,0,7,x\n"},
      {"a deletion undone gives the rows back", "L 1.0,2,3,4,5,6,7,8,9\nP 1.0,2,3,4,5,6,7,x\nL 2.0,2,3,4,5,6,7,8,9\n",
       [](MapDocument& d, History& h) {
         // Takes the first two rows of three, one of each kind. The spelling 1.0 in the expected
         // text tells a returned row from a rewritten one, which would begin with 1.
         selectLine(d, 0);
         selectLabel(d, 0);
         {
           // The inner block destroys the StepScope before undo is called, so the deletion is a
           // closed step by then.
           StepScope step(h);
           d.removeSelected();
         }
         h.undo(d);
       },
       "L 1.0,2,3,4,5,6,7,8,9\nP 1.0,2,3,4,5,6,7,x\nL 2.0,2,3,4,5,6,7,8,9\n"},
      {"a deletion undone and redone leaves the rows out", "L 1.0,2,3,4,5,6,7,8,9\nL 2.0,2,3,4,5,6,7,8,9\n",
       [](MapDocument& d, History& h) {
         // Index 1 is the second L row. Undo brings it back and redo removes it again, so only the
         // first row may remain, still spelled 1.0.
         selectLine(d, 1);
         {
           StepScope step(h);
           d.removeSelected();
         }
         h.undo(d);
         h.redo(d);
       },
       "L 1.0,2,3,4,5,6,7,8,9\n"},
      {"a recolour undone gives the row back", "L 1.0,2,3,4,5,6,7,8,9\n",
       [](MapDocument& d, History& h) {
         {
           StepScope step(h);
           d.setLineColour(0, {0, 0, 0});
         }
         h.undo(d);
       },
       "L 1.0,2,3,4,5,6,7,8,9\n"},
      {"a line taken back and drawn again at the end", "L 1.0,2,3,4,5,6,7,8,9\nP 1,2,3,4,5,6,7,x\n",
       [](MapDocument& d, History& h) {
         {
           StepScope step(h);
           d.removeLastLine();
         }
         h.undo(d);
         // The undo has put the old line back with its row. The new line goes after the label's
         // row: lines come before labels among the new records only, and the file's rows keep
         // their places.
         ASSERT_TRUE(d.addLineFromText("3,3,3,3,3,3,3,3,3", 2));
       },
       "L 1.0,2,3,4,5,6,7,8,9\nP 1,2,3,4,5,6,7,x\nL 3,3,3,3,3,3,3,3,3\n"},
      {"every record deleted: the other rows stay", "# a\nL 1,2,3,4,5,6,7,8,9\n# b\n",
       [](MapDocument& d, History&) { d.removeLastLine(); }, "# a\n# b\n"},
      {"cleared: the file's rows are forgotten", "# a\nL 1,2,3,4,5,6,7,8,9\n",
       [](MapDocument& d, History&) {
         // Unlike deleting every record, which leaves the comments, this drops the layer's rows
         // altogether. The comment is gone, and the added line ends in CR LF although the file
         // used LF, even though its fields equal those of the row that was there.
         d.removeLayerRecords(2);
         ASSERT_TRUE(d.addLineFromText("1,2,3,4,5,6,7,8,9", 2));
       },
       "L 1,2,3,4,5,6,7,8,9\r\n"},
      {"another file read into the layer: its rows, the earlier records after them", "L 1.0,2,3,4,5,6,7,8,9\n",
       [](MapDocument& d, History&) { ASSERT_TRUE(readMapRowsFromBuffer(d, "# other\r\nP 1.0,2,3,4,5,6,7,y\r\n", 2, "b")); },
       "# other\r\nP 1.0,2,3,4,5,6,7,y\r\nL 1,2,3,4,5,6,7,8,9\r\n"},
  };
  for (const KeptCase& c : cases) {
    SCOPED_TRACE(c.name);
    MapDocument doc;
    History history;
    // Set before the read and the edit, so the history can take back what `edit` does. The undo
    // cases expect the file's records to be there afterwards: undo reverts the step made in
    // `edit`, not the read.
    doc.setObserver(&history);
    ASSERT_TRUE(readMapRowsFromBuffer(doc, c.file, 2, "zone_2.txt"));
    c.edit(doc, history);
    // Added after the edit, so that both texts are taken from a document with two layers in use.
    // Layer 1 was not read from a file, and its row must end in CR LF even when layer 2 has LF or
    // CR rows.
    ASSERT_TRUE(doc.addLineFromText("100,100,100,100,100,100,1,1,1", 1));  // another layer's
    EXPECT_EQ(layerFileText(doc, 2, RowForm::asRead), c.written);
    EXPECT_EQ(layerFileText(doc, 1, RowForm::asRead), "L 100,100,100,100,100,100,1,1,1\r\n");
  }
}

TEST(MapFileKeptRows, ALayerNeverReadFromAFileIsWrittenInTheStandardForm) {
  MapDocument doc;
  // The label is added before the line, yet the line is expected first. The text "a b" is written
  // as a_b and 1.50 as 1.5.
  ASSERT_TRUE(doc.addLabelFromText("1, 2, 3, 4, 5, 6, 7, a b", 3));
  ASSERT_TRUE(doc.addLineFromText("1.50, 2, 3, 4, 5, 6, 7, 8, 9", 3));
  EXPECT_EQ(layerFileText(doc, 3, RowForm::asRead), "L 1.5,2,3,4,5,6,7,8,9\r\nP 1,2,3,4,5,6,7,a_b\r\n");
  // With no file rows to keep, the two forms must give the same text.
  EXPECT_EQ(layerFileText(doc, 3, RowForm::asRead), layerFileText(doc, 3, RowForm::standard));
}

TEST(MapFileKeptRows, TheStandardFormRewritesEveryRowAndLeavesTheRestOut) {
  MapDocument doc;
  // The label stands before the line and the rows end in LF, so the expected text shows three
  // changes at once: lines first, CR LF, and no comment row.
  ASSERT_TRUE(readMapRowsFromBuffer(doc, "# a\nP 1.0, 2, 3, 4, 5, 6, 7, x\nL 1.0,2,3,4,5,6,7,8,9\n", 0, "a"));
  // No form is passed: the default is the standard one.
  EXPECT_EQ(layerFileText(doc, 0), "L 1,2,3,4,5,6,7,8,9\r\nP 1,2,3,4,5,6,7,x\r\n");
}

// The records read before the malformed row stay, but the file was not read whole: none
// of its rows may reach the file those records are saved to.
TEST(MapFileKeptRows, AFileReadUpToAMalformedRowKeepsItsRecordsButNoneOfItsRows) {
  MapDocument doc;
  EXPECT_FALSE(readMapRowsFromBuffer(doc, "# a\nL 1.0,2,3,4,5,6,7,8,9\n# b\nL 1,2\n# c\nL 3,3,3,3,3,3,3,3,3\n", 1, "bad"));
  // Only the L row before "L 1,2" became a record; the well-formed row of threes after it was not
  // reached.
  ASSERT_EQ(doc.lineCount(), 1);
  EXPECT_TRUE(doc.layerSource(1).rows.empty());
  // The text falls back to the standard form: 1.0 is written as 1 and the row ends in CR LF,
  // though the file had LF.
  EXPECT_EQ(layerFileText(doc, 1, RowForm::asRead), "L 1,2,3,4,5,6,7,8,9\r\n");
}

TEST(MapFileKeptRows, TheFileWrittenIsTheTextOfItsForm) {
  const std::string path = testing::makeTempDir() + "/kept_rows.txt";
  testing::writeFileBytes(path, "# a\nL 1.0,2,3,4,5,6,7,8,9\nP 1,2,3,4,5,6,7,x\n");
  MapDocument doc;
  ASSERT_TRUE(readMapRows(doc, path, 0));
  // Only the label changes, so in the first file written below the line must keep its 1.0 and the
  // comment its place.
  doc.setLabelColour(0, {9, 9, 9});
  ASSERT_TRUE(writeLayerFile(doc, 0, path, RowForm::asRead));
  EXPECT_EQ(testing::readFileBytes(path), "# a\nL 1.0,2,3,4,5,6,7,8,9\nP 1,2,3,9,9,9,7,x\n");
  // The same document written again over the same path, now in the default form. The comment row
  // goes and both rows are made anew with CR LF, so the earlier file content has no say in the
  // result.
  ASSERT_TRUE(writeLayerFile(doc, 0, path));
  EXPECT_EQ(testing::readFileBytes(path), "L 1,2,3,4,5,6,7,8,9\r\nP 1,2,3,9,9,9,7,x\r\n");
}

// A map saved by a Windows editor starts with a UTF-8 byte-order mark; the reader leaves it
// out of the first row, and a save of the changed layer puts it back in front, whether the
// first row is a record that changed, one that did not, or no record at all.
TEST(MapFileKeptRows, AByteOrderMarkComesBackInFrontOfTheFirstRow) {
  const std::string mark = "\xEF\xBB\xBF";
  // `rows` and `written` leave the mark out; the test puts it in front of both, so each case also
  // checks that it comes back exactly once.
  struct MarkCase {
    const char* name;
    std::string rows;
    int recolouredLine;  // -1: the label
    std::string written;
  };
  const MarkCase cases[] = {
      {"first row unchanged", "L 1.0,2,3,4,5,6,7,8,9\nP 1,2,3,4,5,6,7,x\n", -1,
       "L 1.0,2,3,4,5,6,7,8,9\nP 1,2,3,9,9,9,7,x\n"},
      {"first row recoloured", "L 1.0,2,3,4,5,6,7,8,9\nP 1,2,3,4,5,6,7,x\n", 0,
       "L 1,2,3,4,5,6,9,9,9\nP 1,2,3,4,5,6,7,x\n"},
      {"a comment first", "# zone\r\nL 1.0,2,3,4,5,6,7,8,9\r\n", 0, "# zone\r\nL 1,2,3,4,5,6,9,9,9\r\n"},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = testing::makeTempDir() + "/marked.txt";
    testing::writeFileBytes(path, mark + c.rows);
    MapDocument doc;
    ASSERT_TRUE(readMapRows(doc, path, 0));
    EXPECT_EQ(doc.line(0).start.x, 1.0f) << "the mark is not part of the first row's fields";
    // One record changes in each case, which separates a mark in front of a kept row from a mark
    // in front of a rewritten one.
    if (c.recolouredLine < 0)
      doc.setLabelColour(0, {9, 9, 9});
    else
      doc.setLineColour(c.recolouredLine, {9, 9, 9});
    ASSERT_TRUE(writeLayerFile(doc, 0, path, RowForm::asRead));
    EXPECT_EQ(testing::readFileBytes(path), mark + c.written);
  }
}

}  // namespace
}  // namespace cartovane
