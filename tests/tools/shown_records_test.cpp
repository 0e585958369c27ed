/*
 * Runs one table of visibility cases against a map holding a single line and a single label. For
 * each row the fixture applies the row's changes to fresh render options and builds the document,
 * and the test then compares the row's two expected flags with the visibility rule, the drawn
 * frame, snapping, label lookup, click selection and dragging. Rows differ in layer, heights and
 * options, while the positions stay fixed, so a miss comes from visibility and not from distance.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>

#include "document/history.h"
#include "document/map_document.h"
#include "interaction/map_feedback.h"
#include "interaction/record_drag.h"
#include "interaction/selection.h"
#include "interaction/snapping.h"
#include "interaction/tool.h"
#include "render/frame_cache.h"
#include "render/renderer.h"
#include "render/shown_records.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::FakeDialogs;
using testing::RecordingSurface;

// One line from (100, 100) to (200, 100) and one label at (300, 100), both of the active
// layer, in a view of one twip per map unit.
struct Case {
  const char* name;
  // A plain function pointer, so a row can use a named function or a lambda without captures; a
  // capturing lambda would not compile here.
  void (*options)(RenderOptions&);
  MapLayer layer;
  // The height filter goes by the line's start alone: with heights 0 and 900 the line is shown,
  // with 900 and 0 it is hidden.
  float lineStartZ, lineEndZ, labelZ;
  bool lineShown, labelShown;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// failures then print the row's name instead of its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Leaves the height range at its default, which the rows at 101 must fall outside.
void filterOn(RenderOptions& o) { o.heightFilterOn = true; }

const Case kCases[] = {
    {"all on", [](RenderOptions&) {}, 0, 0, 0, 0, true, true},
    {"lines off", [](RenderOptions& o) { o.showLines = false; }, 0, 0, 0, 0, false, true},
    {"labels off", [](RenderOptions& o) { o.showLabels = false; }, 0, 0, 0, 0, true, false},
    {"a ticked layer", [](RenderOptions& o) { o.layerVisible = {false, false, true, false}; }, 2, 0, 0, 0,
     true, true},
    {"the layer's box cleared", [](RenderOptions& o) { o.layerVisible = {true, true, false, true}; }, 2, 0, 0,
     0, false, false},
    {"filter on, within the window", filterOn, 0, -1, -1, 1, true, true},
    {"filter off, far from the Z level", [](RenderOptions&) {}, 0, 500, 500, 500, true, true},
    {"filter on, beyond the window", filterOn, 0, 101, 101, 101, false, false},
    {"filter on, the window's edge itself", [](RenderOptions& o) {
       // The window includes both edges: with a range of 1, the line at 1 and the label at -1 are
       // both shown.
       o.heightFilterOn = true;
       o.heightRange = 1;
     }, 0, 1, 1, -1, true, true},
    {"filter on, a line judged by its first end", filterOn, 0, 0, 900, 0, true, true},
    {"filter on, a line whose first end is out", filterOn, 0, 900, 0, 0, false, true},
    {"filter on, a narrow window hides what a click's reach would take", [](RenderOptions& o) {
       // Height 1 lies outside a range of 0.5, so both records must be hidden from clicks as well
       // as from the frame.
       o.heightFilterOn = true;
       o.heightRange = 0.5f;
     }, 0, 1, 1, 1, false, false},
};

class ShownRecordsEverywhere : public ::testing::TestWithParam<Case> {
 protected:
  // Adds exactly one line and one label, which is why the test can address both by index 0.
  ShownRecordsEverywhere() {
    const Case& c = GetParam();
    c.options(options);
    MapLine line;
    line.start = {100, 100, c.lineStartZ};
    line.end = {200, 100, c.lineEndZ};
    line.layer = static_cast<std::int16_t>(c.layer);
    MapLabel label;
    label.position = {300, 100, c.labelZ};
    label.text = "Gate";
    label.layer = static_cast<std::int16_t>(c.layer);
    doc.addLine(line);
    doc.addLabel(label);
    doc.setActiveLayer(c.layer);
  }

  ToolContext context() { return {doc, history, view, options, kBlack, pointer, feedback, dialogs}; }

  MapDocument doc;
  History history;
  View view;
  RenderOptions options;
  PointerState pointer;
  MapFeedback feedback;
  FakeDialogs dialogs;
};

// The rule says what a frame draws, and every caller that takes records from under the
// mouse takes just those: the hit tests, the label under a press, snapping and a drag.
TEST_P(ShownRecordsEverywhere, TheRuleIsWhatTheFrameDrawsAndWhatEveryPressTakes) {
  const Case& c = GetParam();
  const ShownRecords shown(options, view.currentZ);
  EXPECT_EQ(shown.line(doc.line(0)), c.lineShown);
  EXPECT_EQ(shown.label(doc.label(0)), c.labelShown);

  RecordingSurface surface;
  FrameCache cache;
  renderFrame(doc, view, options, {}, {}, surface, cache);
  EXPECT_EQ(surface.ofKind(testing::SurfaceCall::Line).size(), c.lineShown ? 1u : 0u) << "drawn lines";
  EXPECT_EQ(surface.ofKind(testing::SurfaceCall::Text).size(), c.labelShown ? 1u : 0u) << "drawn labels";

  const SurfacePoint lineStart = view.toSurface(doc.line(0).start);
  // Written directly in surface units, which works because the view maps one map unit to one twip.
  const SurfacePoint lineMiddle{150, 100};
  const SurfacePoint labelAtPoint = view.toSurface(doc.label(0).position);
  EXPECT_EQ(nearestEndPoint(doc, view, options, lineStart).has_value(), c.lineShown) << "snapping";
  EXPECT_EQ(labelAt(doc, view, options, labelAtPoint, view.currentZ).has_value(), c.labelShown)
      << "the label under a press";

  EXPECT_EQ(hitTestSelect(doc, view, options, lineMiddle, view.currentZ, false), c.lineShown) << "a click";
  EXPECT_EQ(doc.lineSelected(0), c.lineShown);
  // Without this the line picked by the first click could still be selected when the label is
  // checked.
  doc.clearSelection();
  EXPECT_EQ(hitTestSelect(doc, view, options, labelAtPoint, view.currentZ, false), c.labelShown)
      << "a click on the label";
  EXPECT_EQ(doc.labelSelected(0), c.labelShown);

  doc.clearSelection();
  // Selects the line directly, even when the row hides it, so the next check shows that being
  // selected doesn't make a hidden line pressable.
  doc.setLineSelected(0, true);
  EXPECT_EQ(selectedRecordUnder(doc, view, options, lineMiddle, view.currentZ), c.lineShown)
      << "a selected line under a press";
  const ToolContext ctx = context();
  EXPECT_EQ(RecordDrag::grab(ctx, lineStart).has_value(), c.lineShown) << "a drag of the line's end";
}

INSTANTIATE_TEST_SUITE_P(EachCase, ShownRecordsEverywhere, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // Test names may hold only letters, digits and underscores, so "lines
                           // off" becomes "linesoff"; rows must still differ once the other
                           // characters are dropped.
                           std::string name;
                           // The cast matters because std::isalnum is undefined for negative char
                           // values.
                           for (const char* p = info.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

}  // namespace
}  // namespace cartovane
