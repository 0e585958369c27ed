#include <gtest/gtest.h>

#include <string>

#include "document/history.h"
#include "document/history_snapshot.h"
#include "document/map_document.h"
#include "document/map_file.h"

namespace cartovane {
namespace {

using testing::documentText;

// Two layers read from files, so that saves show where a replaced record's row goes.
class ReplaceRecords : public ::testing::Test {
 protected:
  ReplaceRecords() {
    doc.setObserver(&history);
    EXPECT_TRUE(readMapRowsFromBuffer(doc,
                                      "L 1.5, 2, 3,  4, 5, 6,  10, 20, 30\n"
                                      "# kept\n"
                                      "L 7, 8, 9, 10, 11, 12, 1, 2, 3\n"
                                      "P 0, 0, 0,  200, 0, 0,  2,  Gate\n",
                                      1, "zone_1.txt"));
    EXPECT_TRUE(readMapRowsFromBuffer(doc, "L 0, 0, 0, 1, 1, 1, 9, 9, 9\n", 2, "zone_2.txt"));
    history.clear();
    history.markLoaded(1, "zone_1.txt");
    history.markLoaded(2, "zone_2.txt");
  }

  History history;
  MapDocument doc;
};

TEST_F(ReplaceRecords, UndoAndRedoTradeTheFieldsAndKeepTheSelection) {
  const std::string before = documentText(doc);
  doc.setLineSelected(0, true);
  MapLine moved = doc.line(0);
  moved.start.x += 100;
  moved.layer = 2;
  MapLabel retyped = doc.label(0);
  retyped.text = "North_gate";
  retyped.size = 3;
  {
    StepScope step(history, "Move");
    EXPECT_TRUE(doc.replaceLine(0, moved));
    EXPECT_TRUE(doc.replaceLabel(0, retyped));
  }
  const std::string after = documentText(doc);
  EXPECT_NE(after, before);
  EXPECT_EQ(doc.line(0).start.x, 101.5f);
  EXPECT_EQ(doc.line(0).layer, 2);
  EXPECT_TRUE(doc.lineSelected(0));
  EXPECT_TRUE(history.layerChanged(1, "zone_1.txt"));
  EXPECT_TRUE(history.layerChanged(2, "zone_2.txt"));

  ASSERT_TRUE(history.undo(doc).applied);
  EXPECT_EQ(documentText(doc), before);
  EXPECT_TRUE(doc.lineSelected(0));
  EXPECT_FALSE(history.layerChanged(2, "zone_2.txt"));
  ASSERT_TRUE(history.redo(doc).applied);
  EXPECT_EQ(documentText(doc), after);
}

TEST_F(ReplaceRecords, NothingDifferentOrOutOfRangeIsNoChange) {
  const std::uint64_t revision = doc.revision();
  MapLine toNowhere = doc.line(0);
  toNowhere.layer = 4;
  EXPECT_FALSE(doc.replaceLine(0, doc.line(0)));
  EXPECT_FALSE(doc.replaceLine(3, doc.line(0)));
  EXPECT_FALSE(doc.replaceLine(0, toNowhere));
  EXPECT_FALSE(doc.replaceLabel(1, doc.label(0)));
  EXPECT_EQ(doc.revision(), revision);
  EXPECT_FALSE(history.canUndo());
}

// One step may replace a record more than once (a command that moves a record and then
// gives it to another layer, say): undo gives back the record from before the step, redo
// the last it became, whatever else the step replaced in between.
TEST_F(ReplaceRecords, ARecordReplacedTwiceInOneStepComesBackAsItWasAndAsItLastWas) {
  struct TwiceCase {
    const char* name;
    void (*step)(MapDocument&);
  };
  const TwiceCase cases[] = {
      {"a line moved twice",
       [](MapDocument& d) {
         for (float dx : {10.0f, 25.0f}) {
           MapLine l = d.line(0);
           l.start.x += dx;
           d.replaceLine(0, l);
         }
       }},
      {"a label renamed, then given another layer and size",
       [](MapDocument& d) {
         MapLabel p = d.label(0);
         p.text = "North_gate";
         d.replaceLabel(0, p);
         p.layer = 2;
         p.size = 3;
         d.replaceLabel(0, p);
       }},
      {"a line moved, another line moved, the first moved again and back to its layer",
       [](MapDocument& d) {
         MapLine first = d.line(0);
         first.layer = 2;
         d.replaceLine(0, first);
         MapLine second = d.line(1);
         second.end.y -= 4;
         d.replaceLine(1, second);
         first.layer = 1;
         first.end.z = 99;
         d.replaceLine(0, first);
       }},
  };
  for (const TwiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = documentText(doc);
    {
      StepScope step(history, "Change");
      c.step(doc);
    }
    const std::string after = documentText(doc);
    ASSERT_NE(after, before);
    ASSERT_TRUE(history.undo(doc).applied);
    EXPECT_EQ(testing::firstDifference(documentText(doc), before), "");
    ASSERT_TRUE(history.redo(doc).applied);
    EXPECT_EQ(testing::firstDifference(documentText(doc), after), "");
    ASSERT_TRUE(history.undo(doc).applied);  // the next case starts from the files again
  }
}

// Every move of a drag replaces the records again; the step keeps what they were before
// the drag, so one undo puts them back and the history does not grow with the drag.
TEST_F(ReplaceRecords, ADragOfManyMovesIsOneStepThatKeepsTheStart) {
  const std::string before = documentText(doc);
  history.breakMerge();
  const auto move = [&] {
    StepScope step(history, "Move", MergeKey::recordDrag);
    for (std::size_t i = 0; i < 2; ++i) {
      MapLine l = doc.line(i);
      l.start.y += 1;
      l.end.y += 1;
      doc.replaceLine(i, l);
    }
  };
  move();
  const std::size_t heldAfterFirst = history.bytesHeld();
  for (int i = 0; i < 49; ++i) move();
  EXPECT_EQ(history.undoDepth(), 1u);
  EXPECT_EQ(history.bytesHeld(), heldAfterFirst);
  ASSERT_TRUE(history.undo(doc).applied);
  EXPECT_EQ(documentText(doc), before);
}

// A record keeps its file row while it changes: put back as it was it is saved as that
// row again; given to another layer its row leaves the old file and it goes at the end of
// the new one.
TEST_F(ReplaceRecords, SavedRowsFollowTheRecord) {
  MapLine moved = doc.line(0);
  moved.layer = 2;
  doc.replaceLine(0, moved);
  EXPECT_EQ(layerFileText(doc, 1, RowForm::asRead),
            "# kept\nL 7, 8, 9, 10, 11, 12, 1, 2, 3\nP 0, 0, 0,  200, 0, 0,  2,  Gate\n");
  EXPECT_EQ(layerFileText(doc, 2, RowForm::asRead),
            "L 0, 0, 0, 1, 1, 1, 9, 9, 9\nL 1.5,2,3,4,5,6,10,20,30\n");

  moved.layer = 1;
  doc.replaceLine(0, moved);
  EXPECT_EQ(layerFileText(doc, 1, RowForm::asRead),
            "L 1.5, 2, 3,  4, 5, 6,  10, 20, 30\n# kept\nL 7, 8, 9, 10, 11, 12, 1, 2, 3\n"
            "P 0, 0, 0,  200, 0, 0,  2,  Gate\n");
}

}  // namespace
}  // namespace cartovane
