// Undo and redo of the commands that change what file a layer is tied to, or which rows
// it holds, followed by a save: every file written must hold what its layer shows, and
// no row of one file may ever be copied into another.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "document/map_file.h"
#include "document/map_text.h"
#include "editor/clipboard_commands.h"
#include "editor/edit_menu.h"
#include "editor/editor.h"
#include "editor/layers.h"
#include "editor/move_commands.h"
#include "editor/open_map.h"
#include "editor/save_map.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::readFileBytes;
using testing::writeFileBytes;

// Each file carries a row of its own that is no record, and rows in other than the
// standard number text, so a row copied from the wrong file or rewritten shows.
constexpr const char* kBase = "# base rows\r\nL 0,0,0,100,100,0,1,2,3\r\nP 50.0,50,0,1,1,1,2,Gate\r\n";
constexpr const char* kThird = "# third rows\nP 1.50,2,3,4,5,6,7,Camp\n";
constexpr const char* kOther = "# other rows\nL 9,9,9,8,8,8,1,1,1\n";
constexpr const char* kRefused = "hello\nL 1,2\n";

// The rows of a file that are no record.
std::set<std::string> otherRows(const std::string& bytes) {
  std::set<std::string> rows;
  forEachFileRow(bytes, [&](long, std::size_t, std::string_view text) {
    if (!isLineRow(text) && !isLabelRow(text)) rows.emplace(text);
    return true;
  });
  return rows;
}

// A command that changes a layer's file or the rows it holds.
struct LayerFileUndo;
struct LayerCommand {
  const char* name;
  void (*run)(LayerFileUndo& t);
};

struct LayerFileUndo : ::testing::Test {
  void SetUp() override {
    dir = testing::makeTempDir();
    for (const auto& [name, bytes] : {std::pair{"zone.txt", kBase}, {"zone_3.txt", kThird},
                                      {"other.txt", kOther}, {"refused.txt", kRefused}}) {
      writeFileBytes(dir + "/" + name, bytes);
      allowedRows[dir + "/" + name] = otherRows(bytes);
    }
    ASSERT_TRUE(loadMapFile(ed, ed, ed, ed, ed.controls, dir + "/zone.txt", 0));
    ASSERT_TRUE(loadMapFile(ed, ed, ed, ed, ed.controls, dir + "/zone_3.txt", 3));
    loaded = ed.history.undoDepth();
    // Layer 3 holds unsaved work before the command, as in the window after an edit: a
    // save after an undo then writes it.
    ASSERT_TRUE(ed.doc.setLabelColour(1, {7, 7, 7}));
  }

  // Saves every layer and checks each file written against its layer: the same records,
  // and no row that is no record unless it belongs there.
  void saveAndCompare(const std::string& when) {
    SCOPED_TRACE(when);
    saveAllLayers(ed);
    for (MapLayer l = 0; l < kLayerCount; ++l) {
      const std::string& path = ed.doc.layerFileName(l);
      if (path.empty()) continue;
      SCOPED_TRACE("layer " + std::to_string(l) + " " + path);
      const std::string bytes = readFileBytes(path);
      MapDocument read;
      ASSERT_TRUE(readMapRowsFromBuffer(read, bytes, 1, path));
      EXPECT_EQ(layerFileText(read, 1), layerFileText(ed.doc, l));
      for (const std::string& row : otherRows(bytes))
        EXPECT_TRUE(allowedRows[path].count(row)) << "a row of another file: " << row;
    }
  }

  EditorFixture f;
  Editor& ed = f.ed;
  std::string dir;
  std::size_t loaded = 0;  // the steps of the loads
  std::map<std::string, std::set<std::string>> allowedRows;
};

const LayerCommand kLayerCommands[] = {
    {"OpenAnotherFile",
     [](LayerFileUndo& t) {
       ASSERT_TRUE(replaceLayerWithFile(t.ed, t.ed, t.ed, t.ed, t.ed, t.ed.controls, t.dir + "/other.txt", 3));
     }},
    {"RefusedOpen",
     [](LayerFileUndo& t) {
       EXPECT_FALSE(replaceLayerWithFile(t.ed, t.ed, t.ed, t.ed, t.ed, t.ed.controls, t.dir + "/refused.txt", 3));
     }},
    {"CloseAllLayers", [](LayerFileUndo& t) { closeAllLayers(t.ed); }},
    {"SaveUnderANewName",
     [](LayerFileUndo& t) {
       // The layer's own rows go with it to its new file.
       t.allowedRows[t.dir + "/renamed.txt"] = otherRows(kThird);
       setActiveLayer(t.ed, t.ed, t.ed, t.ed, t.ed.controls, 3);
       t.f.dialogs.saveAnswers.push_back(t.dir + "/renamed.txt");
       ASSERT_TRUE(saveActiveLayerAs(t.ed));
       ASSERT_TRUE(t.ed.doc.setLabelColour(1, {8, 8, 8}));
     }},
    {"MoveToLayer",
     [](LayerFileUndo& t) {
       t.ed.doc.setLineSelected(0, true);
       ASSERT_EQ(moveSelectionToLayer(t.ed, 3), 1u);
     }},
    {"Paste",
     [](LayerFileUndo& t) {
       setActiveLayer(t.ed, t.ed, t.ed, t.ed, t.ed.controls, 3);
       t.f.dialogs.clipboard = "# pasted\r\nL 5,5,5,6,6,6,9,9,9\r\n";
       pasteClipboard(t.ed);
     }},
};

class LayerFileUndoEach : public LayerFileUndo, public ::testing::WithParamInterface<LayerCommand> {};

TEST_P(LayerFileUndoEach, FilesSavedAfterUndoAndRedoHoldTheirLayerAndOnlyTheirOwnRows) {
  GetParam().run(*this);
  saveAndCompare("after the command");
  undo(ed);
  saveAndCompare("after undo");
  redo(ed);
  saveAndCompare("after redo");
  // Back to the start: the files are written again as they were read, byte for byte.
  while (ed.history.undoDepth() > loaded) undo(ed);
  saveAndCompare("after undoing everything");
  EXPECT_EQ(readFileBytes(dir + "/zone.txt"), kBase);
  EXPECT_EQ(readFileBytes(dir + "/zone_3.txt"), kThird);
}

INSTANTIATE_TEST_SUITE_P(Commands, LayerFileUndoEach, ::testing::ValuesIn(kLayerCommands),
                         [](const auto& info) { return std::string(info.param.name); });

// The five steps a user took to lose a layer's file: the layer's only record removed, a
// refused file opened into it, the open undone, everything saved.
TEST_F(LayerFileUndo, UndoingARefusedOpenGivesTheLayerItsOwnFileRowsBack) {
  setActiveLayer(ed, ed, ed, ed, ed.controls, 3);
  ed.doc.removeLastLabel();
  ASSERT_FALSE(replaceLayerWithFile(ed, ed, ed, ed, ed, ed.controls, dir + "/refused.txt", 3));
  undo(ed);
  ASSERT_EQ(ed.doc.layerFileName(3), dir + "/zone_3.txt");
  ASSERT_TRUE(saveAllLayers(ed));
  EXPECT_EQ(readFileBytes(dir + "/zone_3.txt"), "# third rows\n");
}

// A file a Windows editor saved begins with a UTF-8 byte-order mark; the editor's save
// gives it back in front of the first row, whatever the edit.
TEST(SaveKeepsTheMark, AFileThatBeganWithAByteOrderMarkStillDoesAfterASave) {
  const std::string mark(kUtf8Mark);
  const struct {
    const char* name;
    std::string rows;
    void (*edit)(Editor& ed);
    std::string saved;
  } cases[] = {
      {"a line drawn", "L 1.0,2,3,4,5,6,7,8,9\r\n",
       [](Editor& ed) { ASSERT_TRUE(ed.doc.addLineFromText("0,0,0,9,9,9,1,1,1")); },
       "L 1.0,2,3,4,5,6,7,8,9\r\nL 0,0,0,9,9,9,1,1,1\r\n"},
      {"another row recoloured", "L 1.0,2,3,4,5,6,7,8,9\nP 1,2,3,4,5,6,7,x\n",
       [](Editor& ed) { ASSERT_TRUE(ed.doc.setLabelColour(0, {9, 9, 9})); },
       "L 1.0,2,3,4,5,6,7,8,9\nP 1,2,3,9,9,9,7,x\n"},
      {"a line drawn in a file of the mark alone", "",
       [](Editor& ed) { ASSERT_TRUE(ed.doc.addLineFromText("0,0,0,9,9,9,1,1,1")); },
       "L 0,0,0,9,9,9,1,1,1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f;
    const std::string path = testing::makeTempDir() + "/marked.txt";
    writeFileBytes(path, mark + c.rows);
    ASSERT_TRUE(loadMapFile(f.ed, f.ed, f.ed, f.ed, f.ed.controls, path, 0));
    c.edit(f.ed);
    ASSERT_TRUE(saveAllLayers(f.ed));
    EXPECT_EQ(readFileBytes(path), mark + c.saved);
  }
}

}  // namespace
}  // namespace cartovane
