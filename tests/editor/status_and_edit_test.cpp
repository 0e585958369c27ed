// The status bar's texts (the selection's count, what the last command did, the tool's
// hint) and the Edit and View commands that came with it: Cut, Delete, the zoom steps
// about the centre, Zoom to Selection, a refused Move Selection asked again, the colour
// sliders' keys and where the About box says the guide is.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "document/history.h"
#include "editor/editor_snapshot.h"
#include "document/map_file.h"
#include "editor/clipboard_commands.h"
#include "editor/edit_menu.h"
#include "editor/editor.h"
#include "editor/mirror.h"
#include "editor/layers.h"
#include "editor/map_input.h"
#include "editor/move_commands.h"
#include "editor/navigation_commands.h"
#include "editor/palette_commands.h"
#include "editor/save_map.h"
#include "editor/shell.h"
#include "editor/status_text.h"
#include "interaction/tool_hints.h"
#include "interaction/zoom.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::contains;
using testing::documentText;
using testing::EditorFixture;
using testing::firstDifference;

TEST(SelectionText, CountsLinesAndLabelsInWords) {
  const struct {
    std::size_t lines, labels;
    const char* text;
  } cases[] = {
      {0, 0, ""},
      {1, 0, "1 line selected"},
      {0, 1, "1 label selected"},
      {0, 2, "2 labels selected"},
      {3, 1, "3 lines, 1 label selected"},
      {12, 40, "12 lines, 40 labels selected"},
  };
  for (const auto& c : cases) EXPECT_EQ(selectionText(c.lines, c.labels), c.text) << c.lines << ", " << c.labels;
}

// A zone of two layers read from files in a folder of its own, so that saves are real.
class StatusAndEditTest : public ::testing::Test {
 protected:
  StatusAndEditTest() {
    base = dir + "/trakanon.txt";
    layer2 = dir + "/trakanon_2.txt";
    testing::writeFileBytes(base,
                            "L 0, 0, 0, 100, 0, 0, 255, 0, 0\r\n"
                            "L 100, 0, 0, 100, 200, 0, 0, 255, 0\r\n"
                            "P 50, 50, 0, 0, 0, 0, 2, Bank\r\n");
    testing::writeFileBytes(layer2, "P -300, -400, 10, 0, 0, 0, 1, Dock\r\n");
    EXPECT_TRUE(readMapRowsFromBuffer(doc, testing::readFileBytes(base), 0, base));
    EXPECT_TRUE(readMapRowsFromBuffer(doc, testing::readFileBytes(layer2), 2, layer2));
    doc.setLayerFileName(0, base);
    doc.setLayerFileName(2, layer2);
    ed.history.clear();
    ed.history.markLoaded(0, base);
    ed.history.markLoaded(2, layer2);
    ed.render.layerVisible = {true, true, true, true};
    f.dialogs.messages.clear();
  }

  ShownControls status() { return shownControls(ed); }

  std::string dir = testing::makeTempDir();
  std::string base, layer2;
  EditorFixture f;
  Editor& ed = f.ed;
  MapDocument& doc = ed.doc;
};

TEST_F(StatusAndEditTest, TheSelectionCountFollowsEveryChangeOfTheSelection) {
  EXPECT_EQ(status().selection, "");
  doc.setLineSelected(0, true);
  EXPECT_EQ(status().selection, "1 line selected");
  doc.setLineSelected(1, true);
  doc.setLabelSelected(1, true);  // on Layer 2: every layer counts
  EXPECT_EQ(status().selection, "2 lines, 1 label selected");
  deleteSelectedRecords(ed);
  EXPECT_EQ(status().selection, "");
  undo(ed);  // records brought back are not selected
  EXPECT_EQ(status().selection, "");
  selectAllOfActiveLayer(ed);
  EXPECT_EQ(status().selection, "2 lines, 1 label selected");
  doc.clearSelection();
  EXPECT_EQ(status().selection, "");
}

TEST_F(StatusAndEditTest, TheHintIsTheChosenTools) {
  for (int i = 0; i < kToolCount; ++i) {
    const Tool tool = static_cast<Tool>(i);
    chooseTool(ed, ed, ed, ed, ed, ed.controls, tool);
    const std::string hint = status().toolHint;
    EXPECT_EQ(hint, toolHint(tool));
    EXPECT_FALSE(hint.empty()) << i;
    EXPECT_EQ(hint.find('\n'), std::string::npos) << "one line: " << hint;
  }
  EXPECT_TRUE(toolHint(Tool::line).starts_with("Line:"));
  EXPECT_TRUE(toolHint(Tool::crosshair).starts_with("Crosshair:"));
}

// Each command that reports leaves its text; the ones after it replace it.
TEST_F(StatusAndEditTest, CommandsReportWhatTheyDid) {
  const auto lastCommand = [&] { return status().lastCommand; };
  EXPECT_EQ(lastCommand(), "");

  doc.setLabelSelected(0, true);
  doc.setLineSelected(0, true);
  EXPECT_EQ(moveSelectionToLayer(ed, 2), 2u);
  EXPECT_EQ(lastCommand(), "Moved 2 records to trakanon_2.txt");

  EXPECT_TRUE(saveAllLayers(ed));
  EXPECT_EQ(lastCommand(), "Saved trakanon.txt, trakanon_2.txt");
  EXPECT_TRUE(saveAllLayers(ed));
  EXPECT_EQ(lastCommand(), "Nothing to save: no layer has changes");

  undo(ed);
  EXPECT_EQ(lastCommand(), "Undone: Move 2 records to trakanon_2.txt");
  redo(ed);
  EXPECT_EQ(lastCommand(), "Redone: Move 2 records to trakanon_2.txt");

  // Undo brings records back unselected; the two moved are selected again.
  doc.clearSelection();
  doc.setLabelSelected(0, true);
  doc.setLineSelected(0, true);
  f.dialogs.inputAnswers.push_back("10, -25");
  askMoveSelection(ed);
  EXPECT_EQ(lastCommand(), "Moved 2 records by 10, -25, 0");

  copySelection(ed);
  EXPECT_EQ(lastCommand(), "Copied 2 records");
  cutSelection(ed);
  EXPECT_EQ(lastCommand(), "Cut 2 records");
  pasteClipboard(ed);
  EXPECT_EQ(lastCommand(), "Pasted 2 records");
  deleteSelectedRecords(ed);
  EXPECT_EQ(lastCommand(), "Deleted 2 records");

  // With nothing selected the entries say so in the bar, not in a box.
  const struct {
    void (*command)(Editor&);
    const char* text;
  } nothing[] = {
      {copySelection, "Nothing copied: no line or label is selected"},
      {cutSelection, "Nothing cut: no line or label is selected"},
      {deleteSelectedRecords, "Nothing deleted: no line or label is selected"},
      {zoomToSelection, "Zoom to Selection: no line or label is selected"},
  };
  for (const auto& c : nothing) {
    c.command(ed);
    EXPECT_EQ(lastCommand(), c.text);
  }
  EXPECT_TRUE(f.dialogs.messages.empty()) << f.dialogs.messages[0];

  EXPECT_TRUE(saveAllLayers(ed));
  EXPECT_EQ(lastCommand(), "Saved trakanon.txt, trakanon_2.txt");
  // Only the layer that changed is named.
  ed.dialogs->setClipboardText("L 1, 1, 1, 2, 2, 2, 0, 0, 0\r\n");
  setActiveLayer(ed, ed, ed, ed, ed.controls, 2);
  pasteClipboard(ed);
  EXPECT_TRUE(saveAllLayers(ed));
  EXPECT_EQ(lastCommand(), "Saved trakanon_2.txt");
  f.dialogs.saveAnswers.push_back(dir + "/copy.txt");
  EXPECT_TRUE(saveActiveLayerAs(ed));
  EXPECT_EQ(lastCommand(), "Saved copy.txt");
}

TEST_F(StatusAndEditTest, CutPutsTheRowsOnTheClipboardAndRemovesThemInOneStep) {
  const std::string before = documentText(ed);
  doc.setLineSelected(1, true);
  doc.setLabelSelected(1, true);
  const std::string rows = selectedRowsText(doc);
  ASSERT_FALSE(rows.empty());

  cutSelection(ed);

  EXPECT_EQ(f.dialogs.clipboard, rows);
  EXPECT_EQ(doc.lineCount(), 1);
  EXPECT_EQ(doc.labelCount(), 1);
  EXPECT_EQ(doc.label(0).text, "Bank");
  EXPECT_EQ(editMenu(ed).undoCaption, "Undo Cut 2 records");
  undo(ed);
  EXPECT_EQ(firstDifference(documentText(ed), before), "");
  EXPECT_FALSE(ed.history.canUndo()) << "the copy and the removal are one step";

  // What was cut pastes back as it was.
  redo(ed);
  pasteClipboard(ed);
  EXPECT_EQ(selectedRowsText(doc), rows);
}

// Edit > Delete is for the selection only; the map's Delete key keeps its fallback.
TEST_F(StatusAndEditTest, EditDeleteRemovesTheSelectionAndNothingElse) {
  const std::string before = documentText(ed);
  deleteSelectedRecords(ed);
  EXPECT_EQ(firstDifference(documentText(ed), before), "");
  EXPECT_FALSE(ed.history.canUndo());

  doc.setLabelSelected(0, true);
  deleteSelectedRecords(ed);
  EXPECT_EQ(doc.labelCount(), 1);
  EXPECT_EQ(doc.lineCount(), 2);
  EXPECT_EQ(editMenu(ed).undoCaption, "Undo Delete 1 record");

  mapKeyDown(ed, Key::del, {});
  EXPECT_EQ(doc.lineCount(), 1) << "the key with nothing selected takes back the newest line";
}

// A refused offset comes back in the box as it was typed, until it is mended or
// cancelled; each refusal is told.
TEST_F(StatusAndEditTest, ARefusedMoveIsAskedAgainWithTheTextAsTyped) {
  doc.setLineSelected(0, true);
  const struct {
    const char* typed;
    const char* reason;
  } refused[] = {
      {"10; 20", "1 number where 2 or 3 are wanted"},
      {"1e38, 0", "beyond the range of map coordinates"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.typed);
    f.dialogs.prompts.clear();
    f.dialogs.messages.clear();
    f.dialogs.inputAnswers = {c.typed, "5, 6"};
    // Far out, so that a large dx takes the line beyond the float range.
    if (std::string(c.typed).starts_with("1e38")) {
      MapLine far = doc.line(0);
      far.start.x = 3e38f;
      doc.replaceLine(0, far);
    }
    const MapVertex start = doc.line(0).start;

    askMoveSelection(ed);

    ASSERT_EQ(f.dialogs.prompts.size(), 2u);
    EXPECT_EQ(f.dialogs.prompts[0].proposed, "0, 0, 0");
    EXPECT_EQ(f.dialogs.prompts[1].proposed, c.typed);
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_TRUE(contains(f.dialogs.messages[0], c.reason)) << f.dialogs.messages[0];
    EXPECT_FLOAT_EQ(doc.line(0).start.x, start.x + 5);
    EXPECT_FLOAT_EQ(doc.line(0).start.y, start.y + 6);
  }

  // A cancel of the box that came back moves nothing more.
  f.dialogs.prompts.clear();
  f.dialogs.inputAnswers = {"x"};
  const std::string before = documentText(ed);
  askMoveSelection(ed);
  EXPECT_EQ(f.dialogs.prompts.size(), 2u);
  EXPECT_EQ(firstDifference(documentText(ed), before), "");
}

// The map point at the centre of the map area stays there; the steps stop at the ends of
// the range rather than turning round.
TEST_F(StatusAndEditTest, ZoomStepsGoAboutTheCentreWithinTheRange) {
  const float w = f.surface.width(), h = f.surface.height();
  const struct {
    float scale, factor, expected;
  } cases[] = {
      {1, kZoomFactor, 1.25f},
      {2, 1 / kZoomFactor, 1.6f},
      {90, kZoomFactor, kMaxScale},
      {kMaxScale, kZoomFactor, kMaxScale},
      {150, kZoomFactor, 150},  // the map's keys go past the strip; the step does not come back
      // Below the strip, as the fit and the wheel go, down to the lowest scale.
      {0.55f, 1 / kZoomFactor, 0.44f},
      {kMinScale, 1 / kZoomFactor, 0.4f},
      {0.1f, 1 / kZoomFactor, 0.08f},
      {0.3f, kZoomFactor, 0.375f},
      {0.011f, 1 / kZoomFactor, kLowestScale},
      {kLowestScale, 1 / kZoomFactor, kLowestScale},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    ed.view.currentScale = c.scale;
    ed.view.offsetX = 1234;
    ed.view.offsetY = -567;
    const MapVertex centre = ed.view.screenToWorld(w / 2, h / 2);

    zoomAboutCentre(ed, c.factor);

    EXPECT_FLOAT_EQ(ed.view.currentScale, c.expected);
    const MapVertex after = ed.view.screenToWorld(w / 2, h / 2);
    EXPECT_NEAR(after.x, centre.x, 1e-3 * std::max(1.0f, std::abs(centre.x)));
    EXPECT_NEAR(after.y, centre.y, 1e-3 * std::max(1.0f, std::abs(centre.y)));
    if (c.expected != c.scale) {
      EXPECT_EQ(ed.controls.scaleCaption, scaleCaption(c.expected));
    }
  }
}

TEST_F(StatusAndEditTest, ZoomToSelectionFitsTheSelectedRecords) {
  const float w = f.surface.width(), h = f.surface.height();
  // The two lines (0,0)-(100,200), selected; the labels far away are not.
  doc.setLineSelected(0, true);
  doc.setLineSelected(1, true);
  zoomToSelection(ed);
  const float scale = ed.view.currentScale;
  EXPECT_FLOAT_EQ(scale, std::min(w * 0.9f / 100, h * 0.9f / 200));
  const SurfacePoint middle = ed.view.toSurface({50, 100, 0});
  EXPECT_NEAR(middle.x, w / 2, 1);
  EXPECT_NEAR(middle.y, h / 2, 1);
  for (const MapVertex& corner : {MapVertex{0, 0, 0}, MapVertex{100, 200, 0}}) {
    const SurfacePoint at = ed.view.toSurface(corner);
    EXPECT_TRUE(at.x >= 0 && at.x <= w && at.y >= 0 && at.y <= h) << at.x << ", " << at.y;
  }
  EXPECT_EQ(ed.controls.scaleCaption, scaleCaption(scale));
  EXPECT_EQ(status().lastCommand, "Zoomed to the selection");

  // One label alone: centred at the scale there is.
  doc.clearSelection();
  doc.setLabelSelected(1, true);
  zoomToSelection(ed);
  EXPECT_FLOAT_EQ(ed.view.currentScale, scale);
  const SurfacePoint dock = ed.view.toSurface({-300, -400, 0});
  EXPECT_NEAR(dock.x, w / 2, 1);
  EXPECT_NEAR(dock.y, h / 2, 1);

  // Records too wide for the strip's lowest scale are fitted below it, as the fit does.
  doc.setLineSelected(0, true);
  MapLine wide = doc.line(0);
  wide.end.x = 8 * w;
  doc.replaceLine(0, wide);
  zoomToSelection(ed);
  EXPECT_LT(ed.view.currentScale, kMinScale);
  EXPECT_GE(ed.view.screenToWorld(w, 0).x, wide.end.x);
  EXPECT_LE(ed.view.screenToWorld(0, 0).x, wide.start.x);

  // Records spread wider than the lowest scale shows are shown at that scale.
  wide.end.x = 1e7f;
  doc.replaceLine(0, wide);
  zoomToSelection(ed);
  EXPECT_FLOAT_EQ(ed.view.currentScale, kLowestScale);

  // Nothing selected: the view stays.
  doc.clearSelection();
  const View before = ed.view;
  zoomToSelection(ed);
  EXPECT_EQ(ed.view, before);

  // A point so far out that no offset brings it to the middle at this scale (past the
  // strip's end, as the map's keys leave it): nothing moves, the readout included.
  ed.view.currentScale = 150;
  ed.controls.scaleCaption = scaleCaption(150);
  MapLabel far = doc.label(0);
  far.position.x = 3e38f;
  doc.replaceLabel(0, far);
  doc.setLabelSelected(0, true);
  const View close = ed.view;
  zoomToSelection(ed);
  EXPECT_EQ(ed.view, close);
  EXPECT_EQ(ed.controls.scaleCaption, scaleCaption(150));
}

TEST_F(StatusAndEditTest, ArrowKeysOnAColourSliderStepItAsOneEdit) {
  doc.setLineSelected(0, true);
  const Rgb original = doc.line(0).colour();
  const struct {
    int delta;
    int red;  // the slider's value after the key
  } keys[] = {{1, 1}, {1, 2}, {16, 18}, {-1, 17}, {255, 255}, {1, 255}, {-255, 0}, {-1, 0}, {16, 16}};
  for (const auto& k : keys) {
    stepColourSlider(ed, 0, k.delta);
    EXPECT_EQ(ed.palette.activeColor.red, k.red) << k.delta;
    EXPECT_EQ(shownControls(ed).sliderCaption[0], std::to_string(k.red));
    EXPECT_EQ(doc.line(0).red, k.red) << "the selection takes the colour";
  }
  EXPECT_EQ(ed.history.undoDepth(), 1u) << "presses in a row are one step";
  undo(ed);
  EXPECT_EQ(doc.line(0).colour(), original);

  const int focusRequests = ed.controls.mapFocusRequests;
  stepColourSlider(ed, 2, 1);
  EXPECT_EQ(ed.controls.mapFocusRequests, focusRequests) << "the keys stay with the slider";
  stepColourSlider(ed, 3, 1);  // no such channel
  EXPECT_EQ(ed.palette.activeColor.blue, 1);
}

TEST(AboutBox, SaysWhereTheGuideWasFoundOrLookedFor) {
  const std::string prefix = testing::makeTempDir() + "/usr";
  const std::string bin = prefix + "/bin";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(prefix + "/share/doc/cartovane");
  const std::string installed = prefix + "/share/doc/cartovane/readme.txt";

  const auto fourthLine = [](const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
      const std::size_t end = text.find("\r\n", start);
      lines.push_back(text.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 2;
    }
    EXPECT_EQ(lines.size(), 5u) << text;
    return lines.size() > 3 ? lines[3] : std::string();
  };

  std::string line = fourthLine(aboutText(guidePlaces(bin)));
  EXPECT_TRUE(contains(line, "not found")) << line;
  EXPECT_TRUE(contains(line, installed)) << line;
  EXPECT_TRUE(contains(line, bin + "/readme.txt")) << line;

  testing::writeFileBytes(bin + "/readme.txt", "beside");
  line = fourthLine(aboutText(guidePlaces(bin)));
  EXPECT_TRUE(contains(line, bin + "/readme.txt")) << line;
  EXPECT_FALSE(contains(line, "beside the program")) << line;

  testing::writeFileBytes(installed, "installed");
  line = fourthLine(aboutText(guidePlaces(bin)));
  EXPECT_TRUE(contains(line, installed)) << line;
  EXPECT_FALSE(contains(line, bin + "/readme.txt")) << line;

  // The running program's box names the guide Help > Readme would show.
  const GuidePlaces own = guidePlaces(programFolder());
  EXPECT_EQ(aboutText(), aboutText(own));
  EXPECT_FALSE(own.found.empty()) << "the build copies the guide beside the programs";
}

}  // namespace
}  // namespace cartovane
