/*
 * Installs the built program once into a temporary prefix with cmake --install, then checks the
 * resulting tree: programs, guide, desktop entry, type file and icons. All tests share that one
 * tree and only read it, so their order does not matter. The build directory and the cmake command
 * come in as macros from the build, and the build has to be complete before these tests run.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QImage>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "editor/shell.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using cartovane::testing::makeTempDir;
using cartovane::testing::ProgramRun;
using cartovane::testing::readFileBytes;
using cartovane::testing::runProgram;

// The keys of the [Desktop Entry] group of a desktop file.
std::map<std::string, std::string> desktopEntry(const std::string& text) {
  // Splits each row at its first equals sign, so "Exec=cartovane %F" becomes the key Exec with the
  // value "cartovane %F", and a value may hold further equals signs. Rows without one are skipped,
  // and a repeated key keeps its last value.
  std::map<std::string, std::string> keys;
  std::istringstream in(text);
  std::string row;
  bool inEntry = false;
  while (std::getline(in, row)) {
    if (!row.empty() && row[0] == '[') {
      // Any other group heading switches collecting off again, so a key of the same name in a
      // later group cannot overwrite one of the main entry.
      inEntry = row == "[Desktop Entry]";
      continue;
    }
    const std::size_t eq = row.find('=');
    if (inEntry && eq != std::string::npos) keys[row.substr(0, eq)] = row.substr(eq + 1);
  }
  return keys;
}

// A missing path makes stat() fail and gives false. Links are followed, and the result is about
// the owner's execute bit on a regular file, so a directory does not count.
bool isExecutable(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR);
}

// Holds the installed tree for the whole suite. The prefix lives on the heap from SetUpTestSuite
// to TearDownTestSuite, and at() may be called only between the two.
class Install : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = new std::string(makeTempDir() + "/prefix");
    const ProgramRun r = runProgram(CARTOVANE_CMAKE_COMMAND,
                                    {"--install", CARTOVANE_BINARY_DIR, "--prefix", *prefix_});
    installed_ = r.exitCode == 0;
    if (!installed_) std::fprintf(stderr, "cmake --install failed:\n%s%s", r.out.c_str(), r.err.c_str());
  }
  static void TearDownTestSuite() {
    // The prefix is a folder inside the temporary directory, so its parent is removed to leave
    // nothing behind.
    std::filesystem::remove_all(std::filesystem::path(*prefix_).parent_path());
    delete prefix_;
  }
  // A failed installation makes every test fail here, before its body reads files that do not
  // exist.
  void SetUp() override { ASSERT_TRUE(installed_); }
  static std::string at(const std::string& relative) { return *prefix_ + "/" + relative; }

 private:
  static inline std::string* prefix_ = nullptr;
  static inline bool installed_ = false;
};

TEST_F(Install, TheProgramsGoToBinAndTheGuideToTheDocumentation) {
  EXPECT_TRUE(isExecutable(at("bin/cartovane")));
  EXPECT_TRUE(isExecutable(at("bin/cartovane-tool")));
  // Help > Readme looks in ../share/doc/cartovane from the program's folder.
  const std::string guide = readFileBytes(at("share/doc/cartovane/readme.txt"));
  EXPECT_FALSE(guide.empty());
  // Compares with the guide in the build directory, so an outdated or altered copy fails even
  // though it is not empty.
  EXPECT_EQ(guide, readFileBytes(std::string(CARTOVANE_BINARY_DIR) + "/readme.txt"));
  EXPECT_FALSE(std::filesystem::exists(at("bin/readme.txt"))) << "documentation does not belong in bin";

  // The installed tool runs from its new place.
  const ProgramRun version = runProgram(at("bin/cartovane-tool"), {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "cartovane-tool " CARTOVANE_VERSION "\n");
}

TEST_F(Install, HelpReadmeOfTheInstalledProgramShowsTheInstalledGuide) {
  testing::EditorFixture f;
  openReadme(f.ed, at("bin"));
  // The streamed message is evaluated only when the check fails, which is when messages has a
  // first element to read.
  EXPECT_TRUE(f.dialogs.messages.empty()) << f.dialogs.messages[0];
  ASSERT_EQ(f.dialogs.guidesShown.size(), 1u);
  // Compares the files and not their spelling, since a path that goes through bin and ".." names
  // the same guide.
  EXPECT_TRUE(std::filesystem::equivalent(f.dialogs.guidesShown[0], at("share/doc/cartovane/readme.txt")))
      << f.dialogs.guidesShown[0];
}

TEST_F(Install, TheDesktopEntryStartsTheEditorWithItsIconAndMapType) {
  const std::string desktop = readFileBytes(at("share/applications/cartovane.desktop"));
  ASSERT_FALSE(desktop.empty());
  // Not const, because operator[] inserts an empty value for a key that the entry lacks; the
  // comparison then fails with that value shown.
  auto keys = desktopEntry(desktop);
  EXPECT_EQ(keys["Type"], "Application");
  EXPECT_EQ(keys["Name"], "Cartovane");
  EXPECT_EQ(keys["Exec"], "cartovane %F");
  EXPECT_EQ(keys["Icon"], "cartovane");
  EXPECT_EQ(keys["Categories"], "Graphics;Game;");
  // Cuts the command at its first space: "cartovane %F" gives "cartovane", which has to be an
  // executable in bin.
  EXPECT_TRUE(isExecutable(at("bin/" + keys["Exec"].substr(0, keys["Exec"].find(' ')))));

  // Every type the entry opens is one the installed type file declares.
  const std::string mime = readFileBytes(at("share/mime/packages/cartovane.xml"));
  // Without this an entry with no types would pass, as the loop below would have nothing to check.
  // A closing semicolon adds no empty type, because getline stops at the end of the text.
  ASSERT_FALSE(keys["MimeType"].empty());
  std::istringstream types(keys["MimeType"]);
  for (std::string type; std::getline(types, type, ';');)
    EXPECT_NE(mime.find("<mime-type type=\"" + type + "\">"), std::string::npos) << type;
}

TEST_F(Install, TheIconIsInTheThemeAtEverySize) {
  const std::string svg = readFileBytes(at("share/icons/hicolor/scalable/apps/cartovane.svg"));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  for (int size : {32, 48, 256}) {
    SCOPED_TRACE(size);
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    const QImage png(QString::fromStdString(at("share/icons/hicolor/" + dim + "/apps/cartovane.png")));
    // Ends the test on a missing or unreadable picture, before the pixel reads below.
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(size, size));
    // The rounded sheet leaves the corners clear and covers the middle.
    EXPECT_EQ(qAlpha(png.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(png.pixel(size / 2, size / 2)), 255);
  }
}

}  // namespace
}  // namespace cartovane
