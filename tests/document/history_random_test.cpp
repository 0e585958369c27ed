#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "document/history.h"
#include "document/history_snapshot.h"
#include "document/intersection.h"
#include "editor/layers.h"
#include "editor/open_map.h"
#include "editor/edit_menu.h"
#include "editor/editor.h"
#include "interaction/zoom.h"
#include "interaction/palette.h"
#include "support/fakes.h"
#include "editor/map_input.h"
#include "interaction/line_tool.h"
#include "interaction/input.h"
#include "editor/map_input.h"
#include "interaction/selection.h"

namespace cartovane {
namespace {

using testing::documentText;
using testing::everyRecordProjected;
using testing::firstDifference;
using testing::EditorFixture;
using testing::sharedMap;

// documentText is exact but slow; this is the same content in raw bytes, cheap enough to
// take after every one of hundreds of edits. The screen positions are left out, since
// loads and "Close all layers" change the scale; they are checked on their own.
std::size_t fingerprint(const Editor& ed) {
  std::string bytes;
  const auto add = [&](const void* p, std::size_t n) { bytes.append(static_cast<const char*>(p), n); };
  const auto vertex = [&](const MapVertex& v) {
    const float xyz[] = {v.x, v.y, v.z};
    add(xyz, sizeof xyz);
  };
  for (const MapLine& l : ed.doc.lines()) {
    vertex(l.start);
    vertex(l.end);
    const unsigned char rest[] = {l.red, l.green, l.blue, static_cast<unsigned char>(l.layer)};
    add(rest, sizeof rest);
  }
  bytes += '|';
  for (const MapLabel& p : ed.doc.labels()) {
    vertex(p.position);
    const unsigned char rest[] = {p.red, p.green, p.blue, static_cast<unsigned char>(p.layer)};
    add(rest, sizeof rest);
    add(&p.size, sizeof p.size);
    bytes += p.text;
    bytes += '\0';
  }
  for (MapLayer l = 0; l < kLayerCount; ++l) {
    bytes += ed.doc.layerFileNames()[l] + '\0' + ed.controls.layerCaption[l] + '\0';
  }
  return std::hash<std::string>{}(bytes);
}

class RandomEdits {
 public:
  RandomEdits(EditorFixture& f, unsigned seed) : f_(f), ed_(f.ed), rng_(seed) {}

  // One random edit through the handlers the shell forwards to; some change nothing
  // (a refused intersection, a selection of nothing).
  void edit() {
    last = pick(0, 11);
    switch (last) {
      case 0:  // the next press of a chain: each segment is a step, the first press none
        if (ed_.tools.current() != 3) imgTool_Click(ed_, 3);
        if (pick(0, 3) == 0) map_KeyDown(ed_, Key::escape, 0);
        map_MouseDown(ed_, MouseButton::left, 0, coord(), coord());
        break;
      case 1: {
        imgTool_Click(ed_, 4);
        float x = coord(), y = coord();
        map_MouseDown(ed_, MouseButton::left, 0, x, y);
        for (int i = pick(1, 12); i > 0; --i) map_MouseMove(ed_, MouseButton::left, 0, x += delta(), y += delta());
        map_MouseUp(ed_, MouseButton::left, 0, x, y);
        break;
      }
      case 2:
        beginLabel(ed_, coord(), coord());
        labelBoxKey(ed_, Key::enter, "Camp " + std::to_string(pick(0, 999)));
        break;
      case 3:
        selectAtRandom(0.04);
        map_KeyDown(ed_, Key::del, 0);
        break;
      case 4:
        clearSelection(ed_);
        map_KeyDown(ed_, Key::del, pick(0, 1) ? kShiftMask : 0);
        break;
      case 5: {
        selectAtRandom(0.05);
        const int swatch = pick(0, kPresetCount - 1);
        ed_.palette.presetColors[swatch] = {byte(), byte(), byte()};
        lblColor_MouseDown(ed_, swatch, MouseButton::left, 0);
        break;
      }
      case 6: {
        selectAtRandom(0.05);
        const int channel = pick(0, 2);
        for (int i = pick(1, 6); i > 0; --i)
          sldColor_MouseMove(ed_, channel, MouseButton::left, 0, static_cast<float>(pick(0, 1395)), 1395);
        sldColor_MouseMove(ed_, channel, 0, 0, 10, 1395);
        break;
      }
      case 7: {
        clearSelection(ed_);
        if (ed_.doc.lines().size() < 2) break;
        ed_.doc.lines()[static_cast<std::size_t>(pick(0, ed_.doc.lineCount() - 1))].selected = true;
        ed_.doc.lines()[static_cast<std::size_t>(pick(0, ed_.doc.lineCount() - 1))].selected = true;
        f_.dialogs.messages.clear();
        plotIntersection(ed_);
        break;
      }
      case 8:
        f_.dialogs.openAnswers.push_back(smallFile());
        chooseAndLoadLayer(ed_, pick(0, 3));
        break;
      case 9: {
        std::vector<std::string> files{smallFile()};
        if (pick(0, 1)) files.push_back(smallFile());
        openDroppedFiles(ed_, files);
        break;
      }
      case 10:
        if (pick(0, 5) == 0) closeAllLayers(ed_);
        break;
      default:
        setActiveLayer(ed_, pick(0, 3));  // not a step, but later edits go elsewhere
        break;
    }
  }

  int last = -1;  // the kind of the last edit, named in failure messages
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

 private:
  float coord() { return static_cast<float>(pick(0, 9000)); }
  float delta() { return static_cast<float>(pick(-900, 900)); }
  std::uint8_t byte() { return static_cast<std::uint8_t>(pick(0, 255)); }
  std::string smallFile() {
    static const char* const kFiles[] = {"butcher_2.txt", "butcher_3.txt", "trakanon_2.txt", "trakanon_3.txt"};
    return sharedMap(kFiles[pick(0, 3)]);
  }
  void selectAtRandom(double p) {
    std::bernoulli_distribution chosen(p);
    for (MapLine& l : ed_.doc.lines()) l.selected = chosen(rng_);
    for (MapLabel& l : ed_.doc.labels()) l.selected = chosen(rng_);
  }

  EditorFixture& f_;
  Editor& ed_;
  std::mt19937 rng_;
};

class HistoryRandom : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    // The loaded zone, and the small files the edits open at random.
    SKIP_WITHOUT_SHARED_MAPS("commons.txt", "butcher_1.txt", "trakanon_3.txt", "butcher_2.txt",
                             "butcher_3.txt", "trakanon_2.txt");
    ASSERT_TRUE(loadMapFile(ed, sharedMap("commons.txt"), 0));
    ASSERT_TRUE(loadMapFile(ed, sharedMap("butcher_1.txt"), 1));
    ASSERT_TRUE(loadMapFile(ed, sharedMap("trakanon_3.txt"), 3));
    setCurrentScale(ed, 0.6f);
  }

  EditorFixture f;
  Editor& ed = f.ed;
};

// A model of the history: the fingerprint of every state, and where the document is
// among them. Each edit either adds one step (dropping the states that were ahead) or
// changes nothing; undo and redo move between the states, which must match exactly.
TEST_P(HistoryRandom, EditsUndoneAndRedoneAtRandomMatchEveryEarlierState) {
  RandomEdits edits(f, GetParam());
  const std::string start = documentText(ed);
  const std::size_t base = ed.history.undoDepth();
  const float scale = ed.doc.projectionScale;
  std::vector<std::size_t> states{fingerprint(ed)};
  std::size_t at = 0;

  for (int round = 0; round < 400; ++round) {
    const int what = edits.pick(0, 9);
    if (what == 0) {
      if (at == 0) continue;  // below here are the loads of the set-up
      undo(ed);
      --at;
    } else if (what == 1) {
      redo(ed);
      if (at + 1 < states.size()) ++at;
    } else {
      edits.edit();
      const std::size_t depth = ed.history.undoDepth() - base;
      if (depth == at + 1) {
        states.resize(at + 1);
        states.push_back(fingerprint(ed));
        ++at;
      } else {
        ASSERT_EQ(depth, at) << "round " << round << ": edit " << edits.last << " made more than one step";
      }
    }
    ASSERT_EQ(fingerprint(ed), states[at]) << "round " << round << " what " << what << " edit " << edits.last;
    ASSERT_TRUE(everyRecordProjected(ed)) << "round " << round;
    ASSERT_EQ(ed.history.canRedo(), at + 1 < states.size()) << "round " << round;
  }
  ASSERT_GT(states.size(), 100u) << "too few edits changed the document to test anything";

  // Everything undone: the loaded files byte for byte, every record where it was.
  for (std::size_t i = at; i-- > 0;) undo(ed);
  ASSERT_EQ(ed.history.undoDepth(), base);
  setCurrentScale(ed, scale);
  EXPECT_EQ(firstDifference(documentText(ed), start), "");
  for (MapLayer l = 0; l < kLayerCount; ++l) EXPECT_FALSE(ed.history.layerChanged(l)) << l;

  // Everything redone: the end state again.
  while (ed.history.canRedo()) redo(ed);
  EXPECT_EQ(fingerprint(ed), states.back());
}

// Edits that each leave a fingerprint: two documents that differ in any kept field must
// not fingerprint alike, or the model above would prove nothing.
TEST(HistoryFingerprint, TellsApartEveryKeptField) {
  EditorFixture f;
  Editor& ed = f.ed;
  ASSERT_TRUE(ed.doc.addLineFromText("1,2,3,4,5,6,7,8,9"));
  ASSERT_TRUE(ed.doc.addLabelFromText("1,2,3,4,5,6,7,Gate"));
  std::vector<std::size_t> seen{fingerprint(ed)};
  const std::function<void(Editor&)> changes[] = {
      [](Editor& e) { e.doc.lines()[0].end.z = 6.5f; },    [](Editor& e) { e.doc.lines()[0].blue = 10; },
      [](Editor& e) { e.doc.lines()[0].layer = 2; },       [](Editor& e) { e.doc.labels()[0].size = 3; },
      [](Editor& e) { e.doc.labels()[0].text = "Gat"; },    [](Editor& e) { e.doc.labels()[0].position.y = 1; },
      [](Editor& e) { e.doc.layerFileNames()[1] = "a"; },  [](Editor& e) { e.controls.layerCaption[3] = "b"; },
  };
  for (const auto& change : changes) {
    change(ed);
    const std::size_t now = fingerprint(ed);
    EXPECT_EQ(std::find(seen.begin(), seen.end(), now), seen.end());
    seen.push_back(now);
  }
}

TEST_P(HistoryRandom, LongSequenceUndoneToTheStartWritesTheLoadedFilesAgain) {
  RandomEdits edits(f, GetParam() * 7919u);
  std::array<std::string, kLayerCount> loaded;
  for (MapLayer l = 0; l < kLayerCount; ++l) loaded[l] = layerFileText(ed.doc, l);
  const std::string start = documentText(ed);
  const float startScale = ed.doc.projectionScale;
  const std::size_t base = ed.history.undoDepth();

  for (int i = 0; i < 600; ++i) edits.edit();
  const std::string end = documentText(ed);
  const float endScale = ed.doc.projectionScale;
  ASSERT_NE(end, start);

  while (ed.history.undoDepth() > base) undo(ed);
  setCurrentScale(ed, startScale);
  for (MapLayer l = 0; l < kLayerCount; ++l) EXPECT_EQ(layerFileText(ed.doc, l), loaded[l]) << l;
  EXPECT_EQ(firstDifference(documentText(ed), start), "");

  while (ed.history.canRedo()) redo(ed);
  setCurrentScale(ed, endScale);
  EXPECT_EQ(firstDifference(documentText(ed), end), "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, HistoryRandom, ::testing::Values(1u, 20261218u, 4242u));

TEST(HistoryBranch, NewEditAfterUndoDropsTheRedoSteps) {
  EditorFixture f;
  Editor& ed = f.ed;
  for (float x : {100.0f, 900.0f, 1700.0f, 2500.0f}) lineToolPress(ed, x, x / 2);
  ASSERT_EQ(ed.doc.lineCount(), 3);
  undo(ed);
  undo(ed);
  ASSERT_TRUE(ed.history.canRedo());
  const std::string branch = documentText(ed);

  beginLabel(ed, 40, 40);
  labelBoxKey(ed, Key::enter, "Fork");
  EXPECT_FALSE(ed.history.canRedo());
  EXPECT_EQ(editMenu(ed).redoCaption, "Redo");
  EXPECT_FALSE(editMenu(ed).redoEnabled);

  redo(ed);  // nothing to redo: nothing happens
  EXPECT_EQ(ed.doc.lineCount(), 1);
  ASSERT_EQ(ed.doc.labelCount(), 1);
  undo(ed);
  EXPECT_EQ(firstDifference(documentText(ed), branch), "");
}

}  // namespace
}  // namespace cartovane
