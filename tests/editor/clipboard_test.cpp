// Edit > Copy, Paste and Select All: records go to the clipboard as the rows of a map file
// and come back from it as records of the active layer, one step a paste.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/history.h"
#include "document/map_file.h"
#include "editor/clipboard_commands.h"
#include "editor/edit_menu.h"
#include "editor/editor.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::readFileBytes;
using testing::testData;

std::vector<bool> lineSelection(const MapDocument& doc) {
  std::vector<bool> out;
  for (std::size_t i = 0; i < doc.lines().size(); ++i) out.push_back(doc.lineSelected(i));
  return out;
}
std::vector<bool> labelSelection(const MapDocument& doc) {
  std::vector<bool> out;
  for (std::size_t i = 0; i < doc.labels().size(); ++i) out.push_back(doc.labelSelected(i));
  return out;
}

class ClipboardTest : public ::testing::Test {
 protected:
  EditorFixture f;
  Editor& ed = f.ed;
  MapDocument& doc = f.ed.doc;

  void add(const char* row, MapLayer layer) {
    const std::string_view text(row);
    const Status s = text[0] == 'L' ? doc.addLineFromText(text.substr(2), layer)
                                    : doc.addLabelFromText(text.substr(2), layer);
    ASSERT_TRUE(s) << s.message();
  }
  void load(const std::string& path, MapLayer layer) {
    const Status s = readMapRows(doc, path, layer);
    ASSERT_TRUE(s) << s.message();
    ed.history.clear();
  }
};

TEST_F(ClipboardTest, CopyPutsTheSelectionOfEveryLayerAsRowsLinesThenLabels) {
  doc.setActiveLayer(1);
  add("P 5,6,7,0,0,255,2,Gate", 1);
  add("L 1.5,-2,3,4,5,6,10,20,30", 1);
  add("L 9,9,9,8,8,8,0,0,0", 2);  // stays unselected
  add("L -0.25,0,100000,1e-3,7,7,255,255,255", 3);
  add("P -1,-2,-3,9,9,9,1,Spider_den", 3);
  // The label is selected first and stands first in the document: the rows still give
  // the lines first, each kind in document order, as a saved file does.
  doc.setLabelSelected(0, true);
  doc.setLineSelected(2, true);
  doc.setLineSelected(0, true);
  doc.setLabelSelected(1, true);
  ed.history.clear();

  copySelection(ed);
  EXPECT_EQ(f.dialogs.clipboard,
            "L 1.5,-2,3,4,5,6,10,20,30\r\n"
            "L -0.25,0,100000,0.001,7,7,255,255,255\r\n"
            "P 5,6,7,0,0,255,2,Gate\r\n"
            "P -1,-2,-3,9,9,9,1,Spider_den\r\n");
  // Copying is no edit.
  EXPECT_FALSE(ed.history.canUndo());

  // With nothing selected the clipboard keeps what the user put there.
  doc.clearSelection();
  f.dialogs.clipboard = "kept";
  copySelection(ed);
  EXPECT_EQ(f.dialogs.clipboard, "kept");
}

TEST_F(ClipboardTest, CopyThenPasteIntoAnotherLayerGivesTheSameRowsAsOneStep) {
  load(testData("small_zone.txt"), 0);
  const std::string base = layerFileText(doc, 0);
  selectAllOfActiveLayer(ed);
  copySelection(ed);
  EXPECT_EQ(f.dialogs.clipboard, base);

  doc.setActiveLayer(3);
  pasteClipboard(ed);
  EXPECT_TRUE(f.dialogs.messages.empty()) << f.dialogs.messages[0];
  EXPECT_EQ(layerFileText(doc, 3), base);
  EXPECT_EQ(layerFileText(doc, 0), base);
  // The pasted records are the selection, and the copied ones no longer are.
  EXPECT_EQ(lineSelection(doc), (std::vector<bool>{false, false, false, true, true, true}));
  EXPECT_EQ(labelSelection(doc), (std::vector<bool>{false, false, true, true}));
  EXPECT_TRUE(ed.history.layerChanged(3, doc.layerFileName(3)));
  EXPECT_EQ(editMenu(ed).undoCaption, "Undo Paste 5 records");

  undo(ed);
  EXPECT_FALSE(doc.layerHasRecords(3));
  EXPECT_EQ(layerFileText(doc, 0), base);
  EXPECT_FALSE(ed.history.canUndo());
  EXPECT_EQ(editMenu(ed).redoCaption, "Redo Paste 5 records");

  redo(ed);
  EXPECT_EQ(layerFileText(doc, 3), base);
  EXPECT_EQ(doc.lineCount(), 6);
  EXPECT_EQ(doc.labelCount(), 4);

  // Pasting again adds the rows once more, as a step of its own, and only the second
  // copy is selected.
  pasteClipboard(ed);
  EXPECT_EQ(doc.lineCount(), 9);
  EXPECT_EQ(selectedRowsText(doc), base);
  EXPECT_EQ(labelSelection(doc), (std::vector<bool>{false, false, false, false, true, true}));
  undo(ed);
  EXPECT_EQ(layerFileText(doc, 3), base);
}

// A whole real zone through the clipboard: every number of the map must come back as the
// same number, or the pasted layer would be a slightly moved copy.
TEST_F(ClipboardTest, ARealZoneComesBackRowForRow) {
  SKIP_WITHOUT_SHARED_MAPS("butcher.txt");
  load(testing::sharedMap("butcher.txt"), 0);
  selectAllOfActiveLayer(ed);
  copySelection(ed);
  doc.setActiveLayer(2);
  pasteClipboard(ed);
  EXPECT_TRUE(f.dialogs.messages.empty()) << f.dialogs.messages[0];
  const std::string base = layerFileText(doc, 0);
  EXPECT_EQ(layerFileText(doc, 2), base);
  EXPECT_EQ(f.dialogs.clipboard, base);
}

TEST_F(ClipboardTest, UnreadableRowsAreNamedInOneMessageAndTheRestArePasted) {
  add("L 0,0,0,1,1,1,0,0,0", 0);
  doc.setLineSelected(0, true);
  doc.setActiveLayer(2);
  f.dialogs.clipboard = readFileBytes(testData("clipboard/pasted_rows.txt"));
  pasteClipboard(ed);

  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_EQ(f.dialogs.messages[0],
            "The clipboard: 3 of 7 map rows could not be read and were not pasted:\n"
            "row 3: field 6 (z2) is not a number: \"x\"\n"
            "row 6: too few fields: a line needs 9, this one has 3\n"
            "row 9: field 9 (blue) is out of range 0 to 255: \"300\"");
  // The readable rows went in, in their order, as the fixture's saved layer holds them.
  EXPECT_EQ(layerFileText(doc, 2), readFileBytes(testData("clipboard/pasted_layer.txt")));
  EXPECT_EQ(lineSelection(doc), (std::vector<bool>{false, true}));
  EXPECT_EQ(labelSelection(doc), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(editMenu(ed).undoCaption, "Undo Paste 4 records");
  undo(ed);
  EXPECT_EQ(doc.lineCount(), 1);
  EXPECT_EQ(doc.labelCount(), 0);
}

TEST_F(ClipboardTest, APasteWithoutReadableRowsChangesNothingAndSaysWhy) {
  std::string manyBad;
  for (int i = 0; i < 25; ++i) manyBad += "L 1,2,3\n";
  const struct {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"empty", "", "Nothing was pasted: the clipboard holds no map rows (rows that start with \"L \" or \"P \")."},
      {"prose", "Your Location is 12.00, 3.00, 4.00\nl 1,2,3,4,5,6,7,8,9\nP1,2,3",
       "Nothing was pasted: the clipboard holds no map rows (rows that start with \"L \" or \"P \")."},
      {"one bad row", "L 1,2,3,4,5,6,7,8",
       "The clipboard: 1 of 1 map row could not be read and was not pasted:\n"
       "row 1: too few fields: a line needs 9, this one has 8"},
      // Rows ending in a carriage return alone are counted as the reader counts them.
      {"old Macintosh rows", "notes\rP 1,2,3,4,5,6,x,Camp\r",
       "The clipboard: 1 of 1 map row could not be read and was not pasted:\n"
       "row 2: field 7 (size) is not a number: \"x\""},
      {"as many bad rows as a box holds", manyBad.substr(0, 20 * 8), [] {
         std::string m = "The clipboard: 20 of 20 map rows could not be read and were not pasted:";
         for (int row = 1; row <= 20; ++row)
           m += "\nrow " + std::to_string(row) + ": too few fields: a line needs 9, this one has 3";
         return m;
       }()},
      {"more bad rows than a box holds", manyBad, [] {
         std::string m = "The clipboard: 25 of 25 map rows could not be read and were not pasted:";
         for (int row = 1; row <= 20; ++row)
           m += "\nrow " + std::to_string(row) + ": too few fields: a line needs 9, this one has 3";
         return m + "\nand 5 more";
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture g;
    ASSERT_TRUE(g.ed.doc.addLabelFromText("1,1,1,0,0,0,1,Kept"));
    g.ed.doc.setLabelSelected(0, true);
    g.ed.history.clear();
    g.dialogs.clipboard = c.text;
    pasteClipboard(g.ed);
    ASSERT_EQ(g.dialogs.messages.size(), 1u);
    EXPECT_EQ(g.dialogs.messages[0], c.message);
    EXPECT_EQ(g.ed.doc.lineCount(), 0);
    EXPECT_EQ(g.ed.doc.labelCount(), 1);
    EXPECT_TRUE(g.ed.doc.labelSelected(0));
    EXPECT_FALSE(g.ed.history.canUndo());
  }
}

TEST_F(ClipboardTest, SelectAllSelectsTheActiveLayerAlone) {
  add("L 0,0,0,1,1,1,0,0,0", 1);
  add("L 0,0,0,2,2,2,0,0,0", 2);
  add("P 0,0,0,0,0,0,1,A", 2);
  add("L 0,0,0,3,3,3,0,0,0", 1);
  add("P 0,0,0,0,0,0,1,B", 0);
  doc.setLineSelected(0, true);
  doc.setLabelSelected(1, true);
  doc.setActiveLayer(2);
  ed.history.clear();
  selectAllOfActiveLayer(ed);
  EXPECT_EQ(lineSelection(doc), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(labelSelection(doc), (std::vector<bool>{true, false}));
  EXPECT_FALSE(ed.history.canUndo());

  // An empty active layer leaves nothing selected.
  doc.setActiveLayer(3);
  selectAllOfActiveLayer(ed);
  EXPECT_EQ(lineSelection(doc), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(labelSelection(doc), (std::vector<bool>{false, false}));
}

}  // namespace
}  // namespace cartovane
