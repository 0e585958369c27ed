#include <gtest/gtest.h>

#include <string>

#include "document/history.h"
#include "document/map_document.h"
#include "document/map_file.h"

namespace cartovane {
namespace {

// Which records are selected, as "L 0101 P 10": a digit per line, then per label; with
// " (counts 2 and 1 wrong)" after it when the document's counts do not agree.
std::string selectionOf(const MapDocument& doc) {
  std::string out = "L ";
  std::size_t lines = 0, labels = 0;
  for (std::size_t i = 0; i < doc.lines().size(); ++i) {
    out += doc.lineSelected(i) ? '1' : '0';
    lines += doc.lineSelected(i);
  }
  out += " P ";
  for (std::size_t i = 0; i < doc.labels().size(); ++i) {
    out += doc.labelSelected(i) ? '1' : '0';
    labels += doc.labelSelected(i);
  }
  if (lines != doc.selectedLineCount() || labels != doc.selectedLabelCount())
    out += " (counts " + std::to_string(doc.selectedLineCount()) + " and " + std::to_string(doc.selectedLabelCount()) +
           " wrong)";
  return out;
}

// Four lines and two labels over layers 0 and 1, read as two files: zone.txt's two lines
// and its label, then zone_1.txt's.
struct SelectedZone {
  History history;
  MapDocument doc;

  SelectedZone() {
    doc.setObserver(&history);
    EXPECT_TRUE(readMapRowsFromBuffer(doc, "L 0,0,0,1,1,1,0,0,0\nP 0,0,0,0,0,0,1,a\nL 2,2,2,3,3,3,0,0,0\n", 0,
                                      "zone.txt"));
    EXPECT_TRUE(readMapRowsFromBuffer(doc, "L 1,1,1,2,2,2,0,0,0\nL 3,3,3,4,4,4,0,0,0\nP 1,1,1,0,0,0,1,b\n", 1,
                                      "zone_1.txt"));
    history.clear();
  }
  SelectedZone(const SelectedZone&) = delete;
  SelectedZone& operator=(const SelectedZone&) = delete;
};

// Undo and redo have one rule for the selection, whatever the step: the records that stay
// keep the selection they have, records an undo or a redo brings back come unselected.
// Each kind of step starts from the same selection; none of them selects anything itself.
TEST(SelectionUndo, EachKindOfStepLeavesTheSelectionOfTheRecordsThatStay) {
  struct Case {
    const char* name;
    void (*step)(MapDocument&);
    const char* afterStep;
    const char* undone;
    const char* redone;
  };
  const Case cases[] = {
      {"line drawn", [](MapDocument& d) { ASSERT_TRUE(d.addLineFromText("9,9,9,8,8,8,0,0,0")); },
       "L 00110 P 10", "L 0011 P 10", "L 00110 P 10"},
      {"label placed", [](MapDocument& d) { ASSERT_TRUE(d.addLabelFromText("9,9,9,0,0,0,1,c", 1)); },
       "L 0011 P 100", "L 0011 P 10", "L 0011 P 100"},
      {"selection deleted", [](MapDocument& d) { ASSERT_EQ(d.removeSelected(), 3u); },
       "L 00 P 0", "L 0000 P 00", "L 00 P 0"},
      {"a layer emptied", [](MapDocument& d) { d.removeLayerRecords(1); },
       "L 00 P 1", "L 0000 P 10", "L 00 P 1"},
      {"the newest line taken back", [](MapDocument& d) { d.removeLastLine(); },
       "L 001 P 10", "L 0010 P 10", "L 001 P 10"},
      {"the newest label taken back", [](MapDocument& d) { d.removeLastLabel(); },
       "L 0011 P 1", "L 0011 P 10", "L 0011 P 1"},
      {"all closed", [](MapDocument& d) { d.clearDocument(); },
       "L  P ", "L 0000 P 00", "L  P "},
      {"a selected line recoloured", [](MapDocument& d) { ASSERT_TRUE(d.setLineColour(2, {9, 9, 9})); },
       "L 0011 P 10", "L 0011 P 10", "L 0011 P 10"},
      {"an unselected label recoloured", [](MapDocument& d) { ASSERT_TRUE(d.setLabelColour(1, {9, 9, 9})); },
       "L 0011 P 10", "L 0011 P 10", "L 0011 P 10"},
      {"a selected line moved to another layer",
       [](MapDocument& d) {
         MapLine l = d.line(3);
         l.layer = 0;
         l.start.x += 5;
         ASSERT_TRUE(d.replaceLine(3, l));
       },
       "L 0011 P 10", "L 0011 P 10", "L 0011 P 10"},
      {"a selected label retyped",
       [](MapDocument& d) {
         MapLabel p = d.label(0);
         p.text = "retyped";
         ASSERT_TRUE(d.replaceLabel(0, p));
       },
       "L 0011 P 10", "L 0011 P 10", "L 0011 P 10"},
      {"a layer renamed", [](MapDocument& d) { d.setLayerFileName(1, "/maps/other_1.txt"); },
       "L 0011 P 10", "L 0011 P 10", "L 0011 P 10"},
      {"a file read into a layer",
       [](MapDocument& d) { ASSERT_TRUE(readMapRowsFromBuffer(d, "L 5,5,5,6,6,6,0,0,0\n", 2, "zone_2.txt")); },
       "L 00110 P 10", "L 0011 P 10", "L 00110 P 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectedZone zone;
    MapDocument& doc = zone.doc;
    // Both lines of layer 1 and the label of layer 0.
    doc.setLineSelected(2, true);
    doc.setLineSelected(3, true);
    doc.setLabelSelected(0, true);
    ASSERT_EQ(selectionOf(doc), "L 0011 P 10");
    ASSERT_EQ(zone.history.undoDepth(), 0u) << "selecting is no step";
    {
      StepScope step(zone.history, "Step");
      c.step(doc);
    }
    EXPECT_EQ(selectionOf(doc), c.afterStep) << "after the step";
    ASSERT_TRUE(zone.history.undo(doc).applied);
    EXPECT_EQ(selectionOf(doc), c.undone) << "undone";
    ASSERT_TRUE(zone.history.redo(doc).applied);
    EXPECT_EQ(selectionOf(doc), c.redone) << "redone";
  }
}

}  // namespace
}  // namespace cartovane
