#include "document/map_document.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>


namespace cartovane {
namespace {

struct LineCase {
  const char* text;
  float x1, y1, z1, x2, y2, z2;
  int red, green, blue;
};

TEST(MapDocumentLine, ReadsTheNineFieldsOfALine) {
  const LineCase cases[] = {
      {"1,2,3,4,5,6,7,8,9", 1, 2, 3, 4, 5, 6, 7, 8, 9},
      {"1,2,3,4,5,6,7,8,9,10", 1, 2, 3, 4, 5, 6, 7, 8, 9},  // the tenth field is ignored
      {"1,2,3,4,5,6,7,8,9,,junk", 1, 2, 3, 4, 5, 6, 7, 8, 9},
      {"1.5 , -2 , 3e2 ,4,5,6, 0 ,128, 255", 1.5f, -2, 300, 4, 5, 6, 0, 128, 255},
      {"1000.5, -220, 3.25, 1010, -230, 3.25, 240, 0, 0", 1000.5f, -220, 3.25f, 1010, -230, 3.25f, 240, 0, 0},
      {".25,-.5,5.,1E1,1e-1,+2,2.5,3.5,-0.4", 0.25f, -0.5f, 5, 10, 0.1f, 2, 2, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    MapDocument doc;
    ASSERT_TRUE(doc.addLineFromText(c.text).ok());
    ASSERT_EQ(doc.lineCount(), 1);
    const MapLine& l = doc.lines()[0];
    EXPECT_EQ(l.start.x, c.x1);
    EXPECT_EQ(l.start.y, c.y1);
    EXPECT_EQ(l.start.z, c.z1);
    EXPECT_EQ(l.end.x, c.x2);
    EXPECT_EQ(l.end.y, c.y2);
    EXPECT_EQ(l.end.z, c.z2);
    EXPECT_EQ(l.colour(), (Rgb{std::uint8_t(c.red), std::uint8_t(c.green), std::uint8_t(c.blue)}));
    EXPECT_FALSE(doc.lineSelected(0));
    EXPECT_EQ(l.layer, 0);
  }
}

struct FailureCase {
  const char* text;
  const char* reason;  // a part the message must hold
};

TEST(MapDocumentLine, AFailingLineAppendsNothingAndSaysWhy) {
  const FailureCase cases[] = {
      {"1,2,3,4,5,6,7,8", "too few fields: a line needs 9, this one has 8"},
      {"1,2,3", "this one has 3"},
      {"", "field 1 (x1) is not a number: \"\""},
      {"1,2,3,4,5,6,7,8,", "field 9 (blue) is not a number: \"\""},
      {"1,,3,4,5,6,7,8,9", "field 2 (y1) is not a number"},
      {"1,2,abc,4,5,6,7,8,9", "field 3 (z1) is not a number: \"abc\""},
      {"1,2,3,4,5,6,255.5,8,9", "field 7 (red) is out of range 0 to 255: \"255.5\""},
      {"1,2,3,4,5,6,7,-1,9", "field 8 (green) is out of range 0 to 255"},
      {"1,2,3,4,5,1e39,7,8,9", "field 6 (z2) is too large"},
      {"1;2;3;4;5;6;7;8;9", "field 1 (x1) is not a number: \"1;2;3;4;5;6;7;8;9\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    MapDocument doc;
    ASSERT_TRUE(doc.addLineFromText("0,0,0,0,0,0,0,0,0").ok());
    const Status s = doc.addLineFromText(c.text);
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message().find(c.reason), std::string::npos) << s.message();
    EXPECT_EQ(doc.lineCount(), 1);
  }
}

TEST(MapDocumentLine, AnOverlongFieldIsShortenedInTheMessage) {
  MapDocument doc;
  const std::string junk(5000, 'x');
  const Status s = doc.addLineFromText(junk + ",2,3,4,5,6,7,8,9");
  ASSERT_FALSE(s.ok());
  EXPECT_LT(s.message().size(), 200u);
  EXPECT_NE(s.message().find("field 1 (x1)"), std::string::npos);
}

TEST(MapDocumentLabel, ReadsTheEightFieldsOfALabel) {
  struct Case {
    const char* text;
    float x, y, z;
    int red, green, blue, size;
    const char* label;
  };
  const Case cases[] = {
      {"10,20,30,255,255,0,2, Bank, east side", 10, 20, 30, 255, 255, 0, 2, "Bank"},
      {"12, -340.5, 8, 0, 0, 255, 2, North_gate", 12, -340.5f, 8, 0, 0, 255, 2, "North_gate"},
      {"1,2,3,255,255,255,3,East, docks", 1, 2, 3, 255, 255, 255, 3, "East"},
      {"1,2,3,255,255,255,3,  the   bank", 1, 2, 3, 255, 255, 255, 3, "the___bank"},
      {"1,2,3,4,5,6,-7,", 1, 2, 3, 4, 5, 6, -7, ""},
      {"1,2,3,4,5,6,7,   ", 1, 2, 3, 4, 5, 6, 7, ""},
      {"1,2,3,4,5,6,32767,\tTab\t", 1, 2, 3, 4, 5, 6, 32767, "\tTab\t"},
      {"1,2,3,4,5,6,1,Caf\xE9 \xFF", 1, 2, 3, 4, 5, 6, 1, "Caf\xE9_\xFF"},  // bytes kept as they are
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    MapDocument doc;
    ASSERT_TRUE(doc.addLabelFromText(c.text).ok());
    ASSERT_EQ(doc.labelCount(), 1);
    const MapLabel& p = doc.labels()[0];
    EXPECT_EQ(p.position.x, c.x);
    EXPECT_EQ(p.position.y, c.y);
    EXPECT_EQ(p.position.z, c.z);
    EXPECT_EQ(p.colour(), (Rgb{std::uint8_t(c.red), std::uint8_t(c.green), std::uint8_t(c.blue)}));
    EXPECT_EQ(p.size, c.size);
    EXPECT_EQ(p.text, c.label);
    EXPECT_FALSE(doc.labelSelected(0));
  }
}

TEST(MapDocumentLabel, AFailingLabelAppendsNothingAndSaysWhy) {
  const FailureCase cases[] = {
      {"10,20,30,255,255,0,2", "too few fields: a label needs 8, this one has 7"},
      {"10,20,30,255,255,0,32768,Bank", "field 7 (size) is out of range -32768 to 32767"},
      {"10,20,30,255,256,0,2,Bank", "field 5 (green) is out of range 0 to 255"},
      {"x,20,30,255,255,0,2,Bank", "field 1 (x) is not a number: \"x\""},
      {"10,20,30,255,255,0,two,Bank", "field 7 (size) is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    MapDocument doc;
    const Status s = doc.addLabelFromText(c.text);
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message().find(c.reason), std::string::npos) << s.message();
    EXPECT_EQ(doc.labelCount(), 0);
  }
}

TEST(MapDocumentLayers, NoLayerMeansTheActiveLayerAndOthersAreKept) {
  struct Case {
    MapLayer active;
    std::optional<MapLayer> argument;
    MapLayer expected;
  };
  const Case cases[] = {
      {0, std::nullopt, 0}, {2, std::nullopt, 2}, {2, 0, 0}, {2, 3, 3}, {0, 1, 1}, {3, 2, 2}, {1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "active " << c.active << ", argument " << c.argument.value_or(-1));
    MapDocument doc;
    doc.setActiveLayer(c.active);
    ASSERT_TRUE(doc.addLineFromText("1,2,3,4,5,6,7,8,9", c.argument).ok());
    ASSERT_TRUE(doc.addLabelFromText("1,2,3,4,5,6,7,x", c.argument).ok());
    EXPECT_EQ(doc.lines()[0].layer, c.expected);
    EXPECT_EQ(doc.labels()[0].layer, c.expected);
  }
}

TEST(MapDocumentLayers, ALayerThatDoesNotExistIsRefused) {
  for (MapLayer bad : {4, -1, 100}) {
    SCOPED_TRACE(bad);
    MapDocument doc;
    EXPECT_FALSE(doc.addLineFromText("1,2,3,4,5,6,7,8,9", bad).ok());
    EXPECT_FALSE(doc.addLabelFromText("1,2,3,4,5,6,7,x", bad).ok());
    EXPECT_EQ(doc.lineCount() + doc.labelCount(), 0);
  }
}

TEST(MapDocumentLayers, LayerDefaultNames) {
  EXPECT_EQ(layerDefaultName(0), "Base Layer");
  EXPECT_EQ(layerDefaultName(1), "Layer 1");
  EXPECT_EQ(layerDefaultName(2), "Layer 2");
  EXPECT_EQ(layerDefaultName(3), "Layer 3");
}

MapDocument documentWithLayers(const std::vector<MapLayer>& lineLayers,
                               const std::vector<MapLayer>& labelLayers) {
  MapDocument doc;
  for (std::size_t i = 0; i < lineLayers.size(); ++i) {
    doc.setActiveLayer(lineLayers[i]);
    const std::string x = std::to_string(i);
    EXPECT_TRUE(doc.addLineFromText(x + ",0,0,0,0,0,0,0,0").ok());
  }
  for (std::size_t i = 0; i < labelLayers.size(); ++i) {
    doc.setActiveLayer(labelLayers[i]);
    EXPECT_TRUE(doc.addLabelFromText(std::to_string(i) + ",0,0,0,0,0,1,t").ok());
  }
  doc.setActiveLayer(0);
  return doc;
}

TEST(MapDocumentRemove, RemovingALayerKeepsTheOrderOfTheRest) {
  MapDocument doc = documentWithLayers({0, 1, 0, 1, 2}, {1, 3, 1, 0});
  doc.removeLayerRecords(1);
  ASSERT_EQ(doc.lineCount(), 3);
  EXPECT_EQ(doc.lines()[0].start.x, 0);
  EXPECT_EQ(doc.lines()[1].start.x, 2);
  EXPECT_EQ(doc.lines()[2].start.x, 4);
  EXPECT_EQ(doc.lines()[2].layer, 2);
  ASSERT_EQ(doc.labelCount(), 2);
  EXPECT_EQ(doc.labels()[0].position.x, 1);
  EXPECT_EQ(doc.labels()[1].position.x, 3);
}

TEST(MapDocumentRemove, RemovingALayerWithoutRecordsChangesNothing) {
  MapDocument doc = documentWithLayers({0, 2}, {2});
  doc.removeLayerRecords(3);
  EXPECT_EQ(doc.lineCount(), 2);
  EXPECT_EQ(doc.labelCount(), 1);
  doc.removeLayerRecords(2);
  EXPECT_EQ(doc.lineCount(), 1);
  EXPECT_EQ(doc.labelCount(), 0);
}

TEST(MapDocumentRemove, LayerHasRecordsLooksAtLinesAndLabels) {
  const MapDocument doc = documentWithLayers({0, 2}, {3});
  EXPECT_TRUE(doc.layerHasRecords(0));
  EXPECT_FALSE(doc.layerHasRecords(1));
  EXPECT_TRUE(doc.layerHasRecords(2));
  EXPECT_TRUE(doc.layerHasRecords(3));
  EXPECT_FALSE(MapDocument().layerHasRecords(0));
}

TEST(MapDocumentRemove, RemoveLastNeverGoesBelowZero) {
  MapDocument doc;
  doc.removeLastLabel();
  doc.removeLastLine();
  EXPECT_EQ(doc.labelCount(), 0);
  EXPECT_EQ(doc.lineCount(), 0);
  ASSERT_TRUE(doc.addLabelFromText("5,0,0,0,0,0,1,a").ok());
  EXPECT_EQ(doc.labels()[0].position.x, 5);
}

TEST(MapDocumentRemove, ALineAddedAfterRemovingASelectedOneIsNotSelected) {
  MapDocument doc = documentWithLayers({0, 0}, {});
  doc.setLineSelected(1, true);
  doc.removeLastLine();
  ASSERT_EQ(doc.lineCount(), 1);
  ASSERT_TRUE(doc.addLineFromText("9,0,0,0,0,0,0,0,0").ok());
  ASSERT_EQ(doc.lineCount(), 2);
  EXPECT_FALSE(doc.lineSelected(1));
  EXPECT_EQ(doc.lines()[1].start.x, 9);
}

TEST(MapDocumentRemove, ClearingKeepsFileNamesAndTheActiveLayer) {
  MapDocument doc = documentWithLayers({0, 1}, {2});
  doc.setLayerFileName(1, "/maps/zone_1.txt");
  doc.setActiveLayer(1);
  doc.clearDocument();
  EXPECT_EQ(doc.lineCount(), 0);
  EXPECT_EQ(doc.labelCount(), 0);
  EXPECT_EQ(doc.layerFileNames()[1], "/maps/zone_1.txt");
  EXPECT_EQ(doc.activeLayer(), 1);
}

// Frames and caches compare the revision instead of the records, so every change of what
// the document holds, the active layer included, must move it on.
struct DocumentChange {
  const char* name;
  void (*change)(MapDocument&);
};

TEST(MapDocumentRevision, EveryChangeMovesItOn) {
  using Case = DocumentChange;
  const Case cases[] = {
      {"line from text", [](MapDocument& d) { (void)d.addLineFromText("9,9,9,8,8,8,1,2,3"); }},
      {"label from text", [](MapDocument& d) { (void)d.addLabelFromText("9,9,9,1,2,3,1,new"); }},
      {"whole line", [](MapDocument& d) { d.addLine(d.line(0)); }},
      {"whole label", [](MapDocument& d) { d.addLabel(d.label(0)); }},
      {"active layer", [](MapDocument& d) { d.setActiveLayer(3); }},
      {"file name", [](MapDocument& d) { d.setLayerFileName(2, "/maps/zone_2.txt"); }},
      {"line colour", [](MapDocument& d) { (void)d.setLineColour(2, {1, 1, 1}); }},
      {"label colour", [](MapDocument& d) { (void)d.setLabelColour(0, {1, 1, 1}); }},
      {"selected removed", [](MapDocument& d) { (void)d.removeSelected(); }},
      {"layer removed", [](MapDocument& d) { d.removeLayerRecords(1); }},
      {"last line removed", [](MapDocument& d) { d.removeLastLine(); }},
      {"last label removed", [](MapDocument& d) { d.removeLastLabel(); }},
      {"cleared", [](MapDocument& d) { d.clearDocument(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapDocument doc = documentWithLayers({0, 0, 1}, {0, 1});
    doc.setLineSelected(1, true);
    const std::uint64_t before = doc.revision();
    c.change(doc);
    EXPECT_GT(doc.revision(), before);
  }
}

// Selecting is no change of the records: it moves the selection's revision, which the frame
// and the status bar read, and leaves the records' revision, which the drags, the history
// and the caches of the records go by. A removal of selected records moves both.
TEST(MapDocumentRevision, SelectingMovesTheSelectionsRevisionAndNotTheRecords) {
  const struct {
    const char* name;
    void (*change)(MapDocument&);
    bool recordsChange;
  } cases[] = {
      {"line selected", [](MapDocument& d) { d.setLineSelected(0, true); }, false},
      {"label selected", [](MapDocument& d) { d.setLabelSelected(1, true); }, false},
      {"selected line unselected", [](MapDocument& d) { d.setLineSelected(1, false); }, false},
      {"lines selected", [](MapDocument& d) {
         const std::uint32_t at[] = {0, 2};
         d.selectLines(at, false);
       }, false},
      {"labels toggled", [](MapDocument& d) {
         const std::uint32_t at[] = {0};
         d.selectLabels(at, true);
       }, false},
      {"selection cleared", [](MapDocument& d) { d.clearSelection(); }, false},
      {"selected removed", [](MapDocument& d) { (void)d.removeSelected(); }, true},
      {"the layer of the selected line removed", [](MapDocument& d) { d.removeLayerRecords(0); }, true},
      {"cleared", [](MapDocument& d) { d.clearDocument(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MapDocument doc = documentWithLayers({0, 0, 1}, {0, 1});
    doc.setLineSelected(1, true);
    const std::uint64_t records = doc.revision();
    const std::uint64_t selection = doc.selectionRevision();
    c.change(doc);
    EXPECT_GT(doc.selectionRevision(), selection);
    if (c.recordsChange)
      EXPECT_GT(doc.revision(), records);
    else
      EXPECT_EQ(doc.revision(), records);
  }

  // What changes no flag of the selection leaves its revision alone.
  const DocumentChange keepsTheSelection[] = {
      {"selected again", [](MapDocument& d) { d.setLineSelected(1, true); }},
      {"a line appended", [](MapDocument& d) { (void)d.addLineFromText("9,9,9,8,8,8,1,2,3"); }},
      {"an unselected line removed", [](MapDocument& d) { d.removeLastLine(); }},
      {"a layer without selected records removed", [](MapDocument& d) { d.removeLayerRecords(1); }},
      {"the selected line recoloured", [](MapDocument& d) { (void)d.setLineColour(1, {1, 1, 1}); }},
  };
  for (const DocumentChange& c : keepsTheSelection) {
    SCOPED_TRACE(c.name);
    MapDocument doc = documentWithLayers({0, 0, 1}, {0, 1});
    doc.setLineSelected(1, true);
    const std::uint64_t selection = doc.selectionRevision();
    c.change(doc);
    EXPECT_EQ(doc.selectionRevision(), selection);
  }
}

// A frame that sees the same revision draws nothing again, so only a real change may move
// it: a read, or an operation that finds nothing to do, must leave it where it was.
TEST(MapDocumentRevision, ReadsAndOperationsThatChangeNothingLeaveIt) {
  const DocumentChange unchanged[] = {
      {"reads", [](MapDocument& d) {
         (void)d.lines();
         (void)d.labels();
         (void)d.line(0);
         (void)d.label(0);
         (void)d.layerHasRecords(3);
         (void)d.layerFileName(0);
         (void)d.lineCount();
       }},
      {"a row that does not read", [](MapDocument& d) { (void)d.addLineFromText("1,2,x"); }},
      {"a layer that is not there", [](MapDocument& d) { (void)d.addLabelFromText("1,1,1,1,2,3,1,t", 7); }},
      {"the colour it has", [](MapDocument& d) { (void)d.setLineColour(0, {0, 0, 0}); }},
      {"a colour for no record", [](MapDocument& d) { (void)d.setLineColour(99, {1, 1, 1}); }},
      {"the file name it has", [](MapDocument& d) { d.setLayerFileName(0, ""); }},
      {"the active layer again", [](MapDocument& d) { d.setActiveLayer(0); }},
      {"no such layer to make active", [](MapDocument& d) { d.setActiveLayer(4); }},
      {"a layer without records removed", [](MapDocument& d) { d.removeLayerRecords(3); }},
      {"selected again", [](MapDocument& d) { d.setLineSelected(1, true); }},
      {"no records to select", [](MapDocument& d) { d.selectLines({}, true); }},
      {"room for more lines", [](MapDocument& d) { d.reserveLines(1000); }},
  };
  for (const DocumentChange& c : unchanged) {
    SCOPED_TRACE(c.name);
    MapDocument doc = documentWithLayers({0, 0, 1}, {0, 1});
    doc.setLineSelected(1, true);
    const std::uint64_t before = doc.revision();
    c.change(doc);
    EXPECT_EQ(doc.revision(), before);
  }
  MapDocument unselected = documentWithLayers({0}, {});
  const std::uint64_t before = unselected.revision();
  EXPECT_EQ(unselected.removeSelected(), 0u);
  EXPECT_EQ(unselected.revision(), before) << "nothing selected, nothing removed";

  MapDocument empty;
  empty.clearDocument();
  empty.clearSelection();
  EXPECT_EQ(empty.selectionRevision(), 0u) << "nothing selected, nothing to clear";
  empty.removeLastLine();
  empty.removeLastLabel();
  EXPECT_EQ(empty.revision(), 0u) << "an empty document has nothing to lose";
}

TEST(MapDocumentText, SpacesToUnderscores) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"  North gate  ", "North_gate"},
      {"a  b", "a__b"},
      {"", ""},
      {"     ", ""},
      {"x", "x"},
      {" \tx\t ", "\tx\t"},  // only the space is trimmed and replaced
      {"under_score", "under_score"},
      {"a b c", "a_b_c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.in + "\"");
    EXPECT_EQ(spacesToUnderscores(c.in), c.out);
  }
}

}  // namespace
}  // namespace cartovane
