/*
 * Checks the window title against the base file's name and the presence of unsaved work. The first
 * test takes one editor through a table of steps and compares the title after each, so every
 * expectation rests on the steps before it and their order matters. The second loads a single file
 * and reads the title from the shown controls instead of computing it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/edit_menu.h"
#include "editor/editor.h"
#include "editor/layers.h"
#include "editor/map_input.h"
#include "editor/open_map.h"
#include "editor/save_map.h"
#include "editor/window_title.h"
#include "interaction/input.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::makeTempDir;
using testing::writeFileBytes;

const std::string kProgram = "Cartovane v2.2.0";
// The version appears only while layer 0 has no file; a file name takes its place.
const std::string kNamed = "zone.txt \u2014 Cartovane";

// One segment with the Line tool in the active layer, the chain ended after it.
void draw(Editor& ed) {
  // The whole drawing has to be one history step, since the session takes it back with a single
  // undo.
  chooseTool(ed, ed, ed, ed, ed, ed.controls, Tool::line);
  mapPress(ed, MouseButton::left, {}, {100, 100});
  mapPress(ed, MouseButton::left, {}, {700, 400});
  // Ending the chain keeps the first press of the next drawing from extending this one.
  mapKeyDown(ed, Key::escape, {});
}

// The title after each step of one session, in order: every state the title tells apart.
TEST(WindowTitle, FollowsTheBaseFileAndUnsavedWorkThroughASession) {
  const std::string dir = makeTempDir();
  writeFileBytes(dir + "/zone.txt", "L 0,0,0,10,10,0,255,0,0\r\n");
  writeFileBytes(dir + "/zone_1.txt", "L 5,5,5,6,6,6,1,2,3\r\n");
  EditorFixture f;
  Editor& ed = f.ed;

  // The steps are plain function pointers, so their lambdas capture nothing and receive the editor
  // and folder as arguments. The star follows the saved state and not the mere fact of an edit:
  // undoing back to the save removes it, and redoing brings it back.
  const struct {
    const char* step;
    void (*run)(Editor&, const std::string& dir);
    std::string title;
  } steps[] = {
      {"start", [](Editor&, const std::string&) {}, kProgram},
      {"drawn before any file", [](Editor& e, const std::string&) { draw(e); }, "*" + kProgram},
      {"undone to the empty start", [](Editor& e, const std::string&) { undo(e); }, kProgram},
      {"base file loaded",
       [](Editor& e, const std::string& d) { ASSERT_TRUE(loadMapFile(e, e, e, e, e.controls, d + "/zone.txt", 0)); },
       kNamed},
      {"edited", [](Editor& e, const std::string&) { draw(e); }, "*" + kNamed},
      {"saved", [](Editor& e, const std::string&) { ASSERT_TRUE(saveAllLayers(e)); }, kNamed},
      {"edited again", [](Editor& e, const std::string&) { draw(e); }, "*" + kNamed},
      {"undone back to saved", [](Editor& e, const std::string&) { undo(e); }, kNamed},
      {"redone", [](Editor& e, const std::string&) { redo(e); }, "*" + kNamed},
      {"saved again", [](Editor& e, const std::string&) { ASSERT_TRUE(saveAllLayers(e)); }, kNamed},
      {"layer 1 loaded: the base file still names the window",
       [](Editor& e, const std::string& d) { ASSERT_TRUE(loadMapFile(e, e, e, e, e.controls, d + "/zone_1.txt", 1)); },
       kNamed},
      {"layer 1 edited: any layer marks the title",
       [](Editor& e, const std::string&) {
         // Makes the drawing land in layer 1, so the star comes from a layer other than the base.
         setActiveLayer(e, e, e, e, e.controls, 1);
         draw(e);
       },
       "*" + kNamed},
      {"layer 1 edit undone", [](Editor& e, const std::string&) { undo(e); }, kNamed},
      {"Close all layers", [](Editor& e, const std::string&) { closeAllLayers(e); }, kProgram},
  };
  for (const auto& s : steps) {
    // A failed assertion inside a step leaves only its lambda, so the title is still compared.
    s.run(ed, dir);
    EXPECT_EQ(windowTitle(ed), s.title) << s.step;
  }
  EXPECT_TRUE(f.dialogs.messages.empty());
}

TEST(WindowTitle, NamesTheFileWithoutItsFolder) {
  const std::string dir = makeTempDir() + "/maps of mine";
  std::filesystem::create_directories(dir);
  writeFileBytes(dir + "/templeveeshan.txt", "L 0,0,0,10,10,0,255,0,0\r\n");
  EditorFixture f;
  ASSERT_TRUE(loadMapFile(f.ed, f.ed, f.ed, f.ed, f.ed.controls, dir + "/templeveeshan.txt", 0));
  EXPECT_EQ(shownControls(f.ed).windowTitle, "templeveeshan.txt \u2014 Cartovane");
}

}  // namespace
}  // namespace cartovane
