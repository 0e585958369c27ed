#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "document/history.h"
#include "editor/editor_snapshot.h"
#include "document/map_file.h"
#include "editor/clipboard_commands.h"
#include "editor/edit_menu.h"
#include "editor/editor.h"
#include "editor/layers.h"
#include "editor/map_input.h"
#include "editor/move_commands.h"
#include "editor/open_map.h"
#include "editor/palette_commands.h"
#include "editor/save_map.h"
#include "editor/tool_commands.h"
#include "interaction/input.h"
#include "interaction/palette.h"
#include "interaction/zoom.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::documentText;
using testing::firstDifference;
using testing::EditorFixture;
using testing::sharedMap;

// documentText is exact but slow; this is the same content in raw bytes, cheap enough to
// take after every one of hundreds of edits.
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
    bytes += ed.doc.layerFileNames()[l] + '\0' + layerCaption(ed.doc, l) + '\0';
  }
  return std::hash<std::string>{}(bytes);
}

// Copies of the real maps in a folder of the test's own, which the edits may save over,
// and a file that is refused at its second row.
struct ScratchMaps {
  std::string dir = testing::makeTempDir();
  std::string path(const std::string& name) const { return dir + "/" + name; }
  std::string refused() const { return path("refused.txt"); }
  ScratchMaps() {
    for (const char* name : {"commons.txt", "butcher_1.txt", "trakanon_3.txt", "butcher_2.txt",
                             "butcher_3.txt", "trakanon_2.txt"})
      testing::writeFileBytes(path(name), testing::readFileBytes(sharedMap(name)));
    testing::writeFileBytes(refused(), "hello\nL 1,2\n");
  }
};

// The rows of a layer in the standard form, sorted: a save keeps the file's order of rows,
// which need not be the order of the records in the document (a record moved in from
// another layer may come before the layer's own).
std::vector<std::string> sortedRows(const MapDocument& doc, MapLayer layer) {
  std::vector<std::string> rows;
  forEachFileRow(layerFileText(doc, layer), [&](long, std::size_t, std::string_view text) {
    rows.emplace_back(text);
    return true;
  });
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Every layer that holds what its file holds, by the history's account, holds what the
// file on disk reads as: a save wrote what the layer shows, and nothing else.
void expectFilesHoldTheirLayers(const Editor& ed, const std::string& when) {
  for (MapLayer l = 0; l < kLayerCount; ++l) {
    const std::string& path = ed.doc.layerFileName(l);
    if (path.empty() || ed.history.layerChanged(l, path)) continue;
    MapDocument read;
    ASSERT_TRUE(readMapRows(read, path, 1)) << when << ": layer " << l;
    ASSERT_EQ(sortedRows(read, 1), sortedRows(ed.doc, l)) << when << ": layer " << l << " " << path;
  }
}

class RandomEdits {
 public:
  // With `savesAs`, Save Layer As is among the edits; it ties a layer to a new file outside
  // the history, so a model of the history's states cannot have it.
  RandomEdits(EditorFixture& f, const ScratchMaps& maps, unsigned seed, bool savesAs = false)
      : f_(f), ed_(f.ed), maps_(maps), rng_(seed), savesAs_(savesAs) {}

  // One random edit through the handlers the shell forwards to; some change nothing
  // (a refused intersection, a selection of nothing, a save of layers already saved).
  void edit() {
    last = pick(0, 19);
    switch (last) {
      case 0:  // the next press of a chain: each segment is a step, the first press none
        if (ed_.tools.current() != Tool::line) chooseTool(ed_, ed_, ed_, ed_, ed_, ed_.controls, Tool::line);
        if (pick(0, 3) == 0) mapKeyDown(ed_, Key::escape, {});
        mapPress(ed_, MouseButton::left, {}, {coord(), coord()});
        break;
      case 1: {
        chooseTool(ed_, ed_, ed_, ed_, ed_, ed_.controls, Tool::freehand);
        float x = coord(), y = coord();
        mapPress(ed_, MouseButton::left, {}, {x, y});
        for (int i = pick(1, 12); i > 0; --i) mapMove(ed_, MouseButton::left, {}, {x += delta(), y += delta()});
        mapRelease(ed_, MouseButton::left, {}, {x, y});
        break;
      }
      case 2:
        chooseTool(ed_, ed_, ed_, ed_, ed_, ed_.controls, Tool::label);
        mapPress(ed_, MouseButton::left, {}, {coord(), coord()});
        labelBoxKey(ed_, Key::enter, "Camp " + std::to_string(pick(0, 999)));
        break;
      case 3:
        selectAtRandom(0.04);
        mapKeyDown(ed_, Key::del, {});
        break;
      case 4:
        ed_.doc.clearSelection();
        mapKeyDown(ed_, Key::del, Modifiers{pick(0, 1) == 1, false, false});
        break;
      case 5: {
        selectAtRandom(0.05);
        const int swatch = pick(0, kPresetCount - 1);
        ed_.palette.presetColors[swatch] = {byte(), byte(), byte()};
        pressPreset(ed_, swatch, MouseButton::left);
        break;
      }
      case 6: {
        selectAtRandom(0.05);
        const int channel = pick(0, 2);
        for (int i = pick(1, 6); i > 0; --i)
          moveOnColourSlider(ed_, channel, MouseButton::left, static_cast<float>(pick(0, 1395)), 1395);
        moveOnColourSlider(ed_, channel, MouseButton::none, 10, 1395);
        break;
      }
      case 7: {
        ed_.doc.clearSelection();
        if (ed_.doc.lines().size() < 2) break;
        ed_.doc.setLineSelected(static_cast<std::size_t>(pick(0, ed_.doc.lineCount() - 1)), true);
        ed_.doc.setLineSelected(static_cast<std::size_t>(pick(0, ed_.doc.lineCount() - 1)), true);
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
        openDroppedFiles(ed_, ed_, ed_, ed_, ed_.controls, files);
        break;
      }
      case 10:
        if (pick(0, 5) == 0) closeAllLayers(ed_);
        break;
      case 11:
        setActiveLayer(ed_, ed_, ed_, ed_, ed_.controls, pick(0, 3));  // not a step, but later edits go elsewhere
        break;
      case 12:  // a Pointer drag of the selection from a selected line's middle
      case 13: {  // or of one of its end points, with the ends joined to it
        if (ed_.doc.lines().empty()) break;
        selectAtRandom(0.03);
        const auto index = static_cast<std::size_t>(pick(0, ed_.doc.lineCount() - 1));
        const MapLine* grabbed = &ed_.doc.line(index);
        ed_.doc.setLineSelected(index, true);
        ed_.render.layerVisible[static_cast<std::size_t>(grabbed->layer)] = true;
        chooseTool(ed_, ed_, ed_, ed_, ed_, ed_.controls, Tool::pointer);
        const MapVertex middle{(grabbed->start.x + grabbed->end.x) / 2, (grabbed->start.y + grabbed->end.y) / 2, 0};
        SurfacePoint p = ed_.view.toSurface(last == 12 ? middle : grabbed->start);
        mapPress(ed_, MouseButton::left, {}, p);
        for (int i = pick(1, 8); i > 0; --i) mapMove(ed_, MouseButton::left, {}, {p.x += delta(), p.y += delta()});
        mapRelease(ed_, MouseButton::left, {}, p);
        break;
      }
      case 16:
        f_.dialogs.openAnswers.push_back(maps_.refused());
        chooseAndLoadLayer(ed_, pick(0, 3));
        break;
      case 17:
        for (MapLayer l = 0; l < kLayerCount; ++l) saved.insert(ed_.doc.layerFileName(l));
        saveAllLayers(ed_);
        expectFilesHoldTheirLayers(ed_, "after a save");
        break;
      case 18:
        if (!savesAs_) break;
        setActiveLayer(ed_, ed_, ed_, ed_, ed_.controls, pick(0, 3));
        f_.dialogs.saveAnswers.push_back(maps_.path("saved_as_" + std::to_string(++savedAs_) + ".txt"));
        saveActiveLayerAs(ed_);
        f_.dialogs.saveAnswers.clear();
        expectFilesHoldTheirLayers(ed_, "after a save under a new name");
        break;
      case 19:
        f_.dialogs.clipboard = "L " + std::to_string(pick(0, 900)) + ",1,2,300,400,5,6,7,8\r\n# no record\r\nP 5," +
                               std::to_string(pick(0, 900)) + ",0,1,2,3,2,Pasted\r\n";
        pasteClipboard(ed_);
        break;
      case 14:
        selectAtRandom(0.05);
        f_.dialogs.inputAnswers.push_back(std::to_string(pick(-500, 500)) + ", " + std::to_string(pick(-500, 500)) +
                                          ", " + std::to_string(pick(-50, 50)));
        askMoveSelection(ed_);
        f_.dialogs.inputAnswers.clear();
        break;
      case 15:
        selectAtRandom(0.05);
        moveSelectionToLayer(ed_, pick(0, 3));
        break;
    }
  }

  int last = -1;  // the kind of the last edit, named in failure messages
  std::set<std::string> saved;  // the files a save may have written
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

 private:
  float coord() { return static_cast<float>(pick(0, 9000)); }
  float delta() { return static_cast<float>(pick(-900, 900)); }
  std::uint8_t byte() { return static_cast<std::uint8_t>(pick(0, 255)); }
  std::string smallFile() {
    static const char* const kFiles[] = {"butcher_2.txt", "butcher_3.txt", "trakanon_2.txt", "trakanon_3.txt"};
    return maps_.path(kFiles[pick(0, 3)]);
  }
  void selectAtRandom(double p) {
    std::bernoulli_distribution chosen(p);
    for (std::size_t i = 0; i < ed_.doc.lines().size(); ++i) ed_.doc.setLineSelected(i, chosen(rng_));
    for (std::size_t i = 0; i < ed_.doc.labels().size(); ++i) ed_.doc.setLabelSelected(i, chosen(rng_));
  }

  EditorFixture& f_;
  Editor& ed_;
  const ScratchMaps& maps_;
  std::mt19937 rng_;
  bool savesAs_;
  int savedAs_ = 0;
};

class HistoryRandom : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    // The loaded zone, and the small files the edits open at random.
    SKIP_WITHOUT_SHARED_MAPS("commons.txt", "butcher_1.txt", "trakanon_3.txt", "butcher_2.txt",
                             "butcher_3.txt", "trakanon_2.txt");
    maps.emplace();
    ASSERT_TRUE(loadMapFile(ed, ed, ed, ed, ed.controls, maps->path("commons.txt"), 0));
    ASSERT_TRUE(loadMapFile(ed, ed, ed, ed, ed.controls, maps->path("butcher_1.txt"), 1));
    ASSERT_TRUE(loadMapFile(ed, ed, ed, ed, ed.controls, maps->path("trakanon_3.txt"), 3));
    setCurrentScale(navigation(ed, ed, ed, ed.controls, ed.dialogs), 0.6f);
  }

  EditorFixture f;
  Editor& ed = f.ed;
  std::optional<ScratchMaps> maps;
};

// A model of the history: the fingerprint of every state, and where the document is
// among them. Each edit either adds one step (dropping the states that were ahead) or
// changes nothing; undo and redo move between the states, which must match exactly.
// Frames know the records changed only by the document's revision, so whatever changed
// them (an edit, an undo, a redo) must have moved it on, and it never goes back.
TEST_P(HistoryRandom, EditsUndoneAndRedoneAtRandomMatchEveryEarlierState) {
  RandomEdits edits(f, *maps, GetParam());
  const std::string start = documentText(ed);
  const std::size_t base = ed.history.undoDepth();
  std::vector<std::size_t> states{fingerprint(ed)};
  std::size_t at = 0;
  std::size_t shown = states[0];
  std::uint64_t revision = ed.doc.revision();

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
    const std::size_t now = fingerprint(ed);
    ASSERT_EQ(now, states[at]) << "round " << round << " what " << what << " edit " << edits.last;
    ASSERT_GE(ed.doc.revision(), revision) << "round " << round;
    if (now != shown) {
      ASSERT_GT(ed.doc.revision(), revision)
          << "round " << round << " what " << what << " edit " << edits.last << ": changed, same revision";
    }
    shown = now;
    revision = ed.doc.revision();
    ASSERT_EQ(ed.history.canRedo(), at + 1 < states.size()) << "round " << round;
  }
  ASSERT_GT(states.size(), 100u) << "too few edits changed the document to test anything";

  // Everything undone: the loaded files byte for byte, every record where it was.
  for (std::size_t i = at; i-- > 0;) undo(ed);
  ASSERT_EQ(ed.history.undoDepth(), base);
  EXPECT_EQ(firstDifference(documentText(ed), start), "");
  // A layer is unchanged again unless a save wrote a later state over its file.
  for (MapLayer l = 0; l < kLayerCount; ++l) {
    if (edits.saved.count(ed.doc.layerFileName(l))) continue;
    EXPECT_FALSE(ed.history.layerChanged(l, ed.doc.layerFileName(l))) << l;
  }
  expectFilesHoldTheirLayers(ed, "everything undone");

  // Everything redone: the end state again.
  while (ed.history.canRedo()) redo(ed);
  EXPECT_EQ(fingerprint(ed), states.back());
}

// Edits that each leave a fingerprint: two documents that differ in any kept field must
// not fingerprint alike, or the model above would prove nothing.
TEST(HistoryFingerprint, TellsApartEveryKeptField) {
  // Records cannot be changed in place, so each variant is a document of its own, built
  // from the state with one more field changed than the one before.
  struct State {
    MapLine line;
    MapLabel label;
    std::string layer1File;
    std::string layer3File;
  };
  const auto fingerprintOf = [](const State& s) {
    Editor e;
    {
      UnobservedChanges u(e.doc);
      e.doc.addLine(s.line);
      e.doc.addLabel(s.label);
      e.doc.setLayerFileName(1, s.layer1File);
      e.doc.setLayerFileName(3, s.layer3File);
    }
    return fingerprint(e);
  };
  State state;
  {
    MapDocument parsed;
    ASSERT_TRUE(parsed.addLineFromText("1,2,3,4,5,6,7,8,9"));
    ASSERT_TRUE(parsed.addLabelFromText("1,2,3,4,5,6,7,Gate"));
    state.line = parsed.line(0);
    state.label = parsed.label(0);
  }
  std::vector<std::size_t> seen{fingerprintOf(state)};
  const std::function<void(State&)> changes[] = {
      [](State& s) { s.line.end.z = 6.5f; },       [](State& s) { s.line.blue = 10; },
      [](State& s) { s.line.layer = 2; },          [](State& s) { s.label.size = 3; },
      [](State& s) { s.label.text = "Gat"; },      [](State& s) { s.label.position.y = 1; },
      [](State& s) { s.layer1File = "a"; },        [](State& s) { s.layer3File = "b"; },
  };
  for (const auto& change : changes) {
    change(state);
    const std::size_t now = fingerprintOf(state);
    EXPECT_EQ(std::find(seen.begin(), seen.end(), now), seen.end());
    seen.push_back(now);
  }
}

// documentText without the layers' file names and captions, which a save under a new name
// changes outside the history.
std::string withoutFileNames(const std::string& text) {
  std::string out;
  for (std::size_t p = 0; p < text.size();) {
    const std::size_t end = std::min(text.find('\n', p), text.size());
    if (text.compare(p, 6, "layer ") != 0) out.append(text, p, end + 1 - p);
    p = end + 1;
  }
  return out;
}

// Saves among the edits, under the layers' own names and new ones: undone to the start and
// saved, each layer's file holds the bytes of the file the layer was loaded from.
TEST_P(HistoryRandom, LongSequenceUndoneToTheStartWritesTheLoadedFilesAgain) {
  RandomEdits edits(f, *maps, GetParam() * 7919u, true);
  std::array<std::string, kLayerCount> loaded, loadedBytes;
  for (MapLayer l = 0; l < kLayerCount; ++l) {
    loaded[l] = layerFileText(ed.doc, l);
    if (!ed.doc.layerFileName(l).empty()) loadedBytes[l] = testing::readFileBytes(ed.doc.layerFileName(l));
  }
  const std::string start = withoutFileNames(documentText(ed));
  const std::size_t base = ed.history.undoDepth();

  for (int i = 0; i < 600; ++i) {
    edits.edit();
    if (HasFatalFailure()) FAIL() << "edit " << i << " (kind " << edits.last << ")";
  }
  const std::string end = withoutFileNames(documentText(ed));
  ASSERT_NE(end, start);

  while (ed.history.undoDepth() > base) undo(ed);
  for (MapLayer l = 0; l < kLayerCount; ++l) EXPECT_EQ(layerFileText(ed.doc, l), loaded[l]) << l;
  EXPECT_EQ(firstDifference(withoutFileNames(documentText(ed)), start), "");
  f.dialogs.saveAnswers.clear();
  saveAllLayers(ed);
  for (MapLayer l = 0; l < kLayerCount; ++l) {
    if (ed.doc.layerFileName(l).empty()) continue;
    EXPECT_TRUE(testing::readFileBytes(ed.doc.layerFileName(l)) == loadedBytes[l])
        << "layer " << l << " " << ed.doc.layerFileName(l);
  }

  while (ed.history.canRedo()) redo(ed);
  EXPECT_EQ(firstDifference(withoutFileNames(documentText(ed)), end), "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, HistoryRandom, ::testing::Values(1u, 20261218u, 4242u));

TEST(HistoryBranch, NewEditAfterUndoDropsTheRedoSteps) {
  EditorFixture f;
  Editor& ed = f.ed;
  chooseTool(ed, ed, ed, ed, ed, ed.controls, Tool::line);
  for (float x : {100.0f, 900.0f, 1700.0f, 2500.0f}) mapPress(ed, MouseButton::left, {}, {x, x / 2});
  ASSERT_EQ(ed.doc.lineCount(), 3);
  undo(ed);
  undo(ed);
  ASSERT_TRUE(ed.history.canRedo());
  const std::string branch = documentText(ed);

  chooseTool(ed, ed, ed, ed, ed, ed.controls, Tool::label);
  mapPress(ed, MouseButton::left, {}, {40, 40});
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
