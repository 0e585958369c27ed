/*
 * Follows the program's arguments from plain strings to loaded layers. parseCommandLine turns them
 * into an action, a list of files and an error text, and is tested without touching the disk.
 * openStartFiles takes such a list and a working folder and loads the files into an editor; its
 * tests write small map files, tell them apart by the start x of their line, and read layers,
 * names, messages and settings back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "document/map_file.h"
#include "editor/command_line.h"
#include "editor/editor.h"
#include "editor/guard.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using Action = CommandLine::Action;
using testing::EditorFixture;
using testing::makeTempDir;
using testing::writeFileBytes;

// The first help or version option wins, even after an unknown one: "--bogus --help" is help, and
// "--version --help" is version. Otherwise the first unknown option makes the error, so "-x
// --also" names -x. In these cases the file list stays empty unless the action is run.
TEST(ParseCommandLine, Cases) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::vector<std::string> files;
    std::string unknown;  // the option an error names
  };
  // The first "--" ends the options and is dropped; what follows is a file even if it starts with
  // a dash. So "a.txt -- --" gives the files a.txt and "--". A single "-" also counts as a file
  // name.
  const Case cases[] = {
      {{}, Action::run, {}, ""},
      {{"zone.txt"}, Action::run, {"zone.txt"}, ""},
      {{"a.txt", "b.txt", "c.txt"}, Action::run, {"a.txt", "b.txt", "c.txt"}, ""},
      {{"--help"}, Action::help, {}, ""},
      {{"-h"}, Action::help, {}, ""},
      {{"zone.txt", "--version"}, Action::version, {}, ""},
      {{"-v"}, Action::version, {}, ""},
      {{"--version", "--help"}, Action::version, {}, ""},
      {{"--bogus", "--help"}, Action::help, {}, ""},
      {{"--bogus"}, Action::error, {}, "--bogus"},
      {{"zone.txt", "-x", "--also"}, Action::error, {}, "-x"},
      // Qt's own options are not taken: they would be unknown to the editor.
      {{"-platform", "offscreen"}, Action::error, {}, "-platform"},
      {{"--", "--help", "-x.txt"}, Action::run, {"--help", "-x.txt"}, ""},
      {{"a.txt", "--", "--"}, Action::run, {"a.txt", "--"}, ""},
      {{"-"}, Action::run, {"-"}, ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    const CommandLine line = parseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.files, c.files);
    if (c.action == Action::error) {
      // The quotes belong to the search, so the option must appear whole and not as a piece of a
      // longer word. The message must also point the user to --help.
      EXPECT_NE(line.error.find("'" + c.unknown + "'"), std::string::npos) << line.error;
      EXPECT_NE(line.error.find("--help"), std::string::npos);
    } else {
      EXPECT_EQ(line.error, "");
    }
  }
}

TEST(CommandLineTexts, HelpAndVersion) {
  EXPECT_EQ(versionLine(), std::string("cartovane ") + CARTOVANE_VERSION + "\n");
  const std::string help = commandLineHelp();
  for (const char* must : {"Usage: cartovane", "--help", "--version", "FILE", "base layer", "Layer 1"})
    EXPECT_NE(help.find(must), std::string::npos) << must;
  EXPECT_EQ(help.back(), '\n');
}

TEST(OpenStartFiles, LoadLikeADropWithRelativeNamesFromTheWorkingFolder) {
  const std::string dir = makeTempDir();
  std::filesystem::create_directory(dir + "/maps");
  for (int i = 0; i < 3; ++i)
    writeFileBytes(dir + "/maps/f" + std::to_string(i) + ".txt",
                   "L " + std::to_string(i) + ",0,0,1,1,0,0,0,0\r\n");
  EditorFixture f;

  // Three spellings go in: relative, with a ".." inside, and absolute. The names stored on the
  // layers must all be absolute with the detour removed, so "./maps/../maps/f1.txt" ends as dir +
  // "/maps/f1.txt".
  openStartFiles(f.ed, {"maps/f0.txt", "./maps/../maps/f1.txt", dir + "/maps/f2.txt"}, dir);

  EXPECT_TRUE(f.dialogs.messages.empty());
  ASSERT_EQ(f.ed.doc.lineCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f.ed.doc.lines()[i].layer, i);
    EXPECT_EQ(f.ed.doc.lines()[i].start.x, float(i));
    EXPECT_EQ(f.ed.doc.layerFileNames()[i], dir + "/maps/f" + std::to_string(i) + ".txt");
  }
  // The remembered folder is one the next run can still use.
  EXPECT_EQ(f.settings.get("settings", "previousMapFolder", ""), dir + "/maps/");
}

TEST(OpenStartFiles, AnUnreadableFileIsReportedAsALoadIs) {
  const std::string dir = makeTempDir();
  writeFileBytes(dir + "/good.txt", "L 7,0,0,1,1,0,0,0,0\r\n");
  EditorFixture f;

  // The second entry is the folder itself: it exists but cannot be read as a map. Both failures
  // are reported in argument order, and neither keeps good.txt from loading.
  openStartFiles(f.ed, {"missing.txt", dir, "good.txt"}, dir);

  ASSERT_EQ(f.dialogs.messages.size(), 2u);
  EXPECT_NE(f.dialogs.messages[0].find(dir + "/missing.txt"), std::string::npos);
  EXPECT_NE(f.dialogs.messages[1].find(dir), std::string::npos);
  // Files that could not be read at all take no layer: the good one lands in the base layer.
  ASSERT_EQ(f.ed.doc.lineCount(), 1);
  EXPECT_EQ(f.ed.doc.lines()[0].layer, 0);
  EXPECT_EQ(f.ed.doc.layerFileNames()[0], dir + "/good.txt");
}

// The zone packs as they are named on a command line, from the folder they are in.
TEST(OpenStartFiles, ZoneFilesGoToTheirOwnLayers) {
  struct Case {
    std::vector<std::string> files;
    std::vector<MapLayer> targets;  // -1 not opened
  };
  // The name decides the layer, not the position: trakanon_2.txt is the second argument but
  // belongs on layer 2, leaving layer 1 empty. Suffixes count up to 3, so mischiefplane_4.txt has
  // no layer and must be refused.
  const Case cases[] = {
      {{"mischiefplane.txt", "mischiefplane_1.txt", "mischiefplane_2.txt", "mischiefplane_3.txt",
        "mischiefplane_4.txt"},
       {0, 1, 2, 3, -1}},
      {{"trakanon.txt", "trakanon_2.txt", "trakanon_3.txt"}, {0, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files[0]);
    const std::string dir = makeTempDir();
    for (std::size_t i = 0; i < c.files.size(); ++i)
      writeFileBytes(dir + "/" + c.files[i], "L " + std::to_string(i) + ",0,0,1,1,0,0,0,0\r\n");
    EditorFixture f;

    openStartFiles(f.ed, c.files, dir);

    for (std::size_t i = 0; i < c.files.size(); ++i) {
      SCOPED_TRACE(c.files[i]);
      const std::string path = dir + "/" + c.files[i];
      const MapLayer target = c.targets[i];
      if (target < 0) {
        ASSERT_EQ(f.dialogs.messages.size(), 1u);
        // The refused file stands on a row of its own in the message, indented by two spaces, with
        // its full path.
        EXPECT_NE(f.dialogs.messages[0].find("  " + path + "\n"), std::string::npos) << f.dialogs.messages[0];
        for (const std::string& name : f.ed.doc.layerFileNames()) EXPECT_NE(name, path);
        continue;
      }
      EXPECT_EQ(f.ed.doc.layerFileNames()[target], path);
      int records = 0;
      for (const MapLine& l : f.ed.doc.lines()) {
        if (l.layer != target) continue;
        ++records;
        // The tag is the file's place in the argument list, not its layer, so layer 2 of the
        // second case must hold a line starting at x 1.
        EXPECT_EQ(l.start.x, float(i));
      }
      EXPECT_EQ(records, 1);
    }
    EXPECT_EQ(f.ed.doc.lineCount(), int(std::count_if(c.targets.begin(), c.targets.end(),
                                                      [](MapLayer l) { return l >= 0; })));
    // The first line drawn goes into the base file.
    EXPECT_EQ(f.ed.doc.activeLayer(), 0);
    // Loading at the start must not count as an edit, or closing an untouched window would ask
    // about saving.
    EXPECT_FALSE(hasUnsavedWork(f.ed));
  }
}

// Reading the setting with "(none)" as the default tells a setting that was never written from one
// written as empty. No drawing call may happen either.
TEST(OpenStartFiles, NoFilesLeaveTheFreshWindow) {
  EditorFixture f;
  openStartFiles(f.ed, {}, "/");
  EXPECT_TRUE(f.surface.calls.empty());
  EXPECT_EQ(f.settings.get("settings", "previousMapFolder", "(none)"), "(none)");
}

}  // namespace
}  // namespace cartovane
