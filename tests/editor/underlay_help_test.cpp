/*
 * Runs the commands that choose, switch and close the picture under the map, and those that show
 * the about text and the readme, against fakes for dialogs, settings and surface. A test first
 * queues what the user would answer, then calls the command, then reads what the fakes recorded
 * along with the editor's picture and its two switches, underlayOn and tracingPaperOn. An answer
 * must be queued before the call that needs it, and the records add up over a test, so a second
 * dialog is found at index 1.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/shell.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::FakePicture;

// Labels and patterns alternate between the bars, and a label may name several patterns joined by
// semicolons. The first test compares the whole string, so the order and the spacing count too.
constexpr const char* kFilter =
    "Images (*.png *.jpg *.jpeg *.gif *.bmp)|*.png;*.jpg;*.jpeg;*.gif;*.bmp|"
    "PNG Images (*.png)|*.png|JPEG Images (*.jpg)|*.jpg;*.jpeg|GIF Images (*.gif)|*.gif|"
    "Bitmap Images (*.bmp)|*.bmp|All Files(*.*)|*.*";

// The cast is unchecked: it holds only while the editor has a picture and that picture is a
// FakePicture.
std::string underlayName(const Editor& ed) {
  return static_cast<const FakePicture&>(*ed.underlay).name();
}

std::string storedFolder(const EditorFixture& f) {
  return f.settings.get("settings", "previousImageFolder", "<none>");
}

TEST(Underlay, OpeningAPictureShowsItAndRemembersItsFolder) {
  EditorFixture f;
  // The fake loads a picture only if its path has an entry here, giving width and height. The next
  // test leaves the entry out to make the load fail.
  f.dialogs.pictures["/shots/zone one/map.jpg"] = {800, 600};
  f.dialogs.openAnswers.push_back("/shots/zone one/map.jpg");
  // Both switches start at values that make the outcome telling: underlayOn has to be turned on by
  // the command, while tracingPaperOn has to survive it.
  f.ed.render.underlayOn = false;
  f.ed.render.tracingPaperOn = true;

  chooseUnderlay(f.ed);

  ASSERT_EQ(f.dialogs.openRequests.size(), 1u);
  // Nothing is stored yet, so the dialog starts in the current folder.
  EXPECT_EQ(f.dialogs.openRequests[0].startFolder, ".");
  EXPECT_EQ(f.dialogs.openRequests[0].filterList, kFilter);
  EXPECT_EQ(underlayName(f.ed), "/shots/zone one/map.jpg");
  EXPECT_EQ(f.ed.underlay->width(), 800);
  EXPECT_EQ(f.ed.underlay->height(), 600);
  EXPECT_TRUE(f.ed.render.underlayOn);
  EXPECT_TRUE(f.ed.render.tracingPaperOn);  // the veil stays over the new picture
  // The stored folder is the path up to and including its last slash.
  EXPECT_EQ(storedFolder(f), "/shots/zone one/");
  EXPECT_TRUE(f.dialogs.messages.empty());
  // The new picture is drawn at once.
  bool drewIt = false;
  // Matched by address, so another picture painted in the same frame does not count.
  for (const auto& call : f.surface.ofKind(testing::SurfaceCall::Picture))
    drewIt = drewIt || call.picture == f.ed.underlay.get();
  EXPECT_TRUE(drewIt);

  // The next dialog starts where the last picture came from.
  f.dialogs.openAnswers.push_back(std::nullopt);
  // The empty answer queued above is the user cancelling; the start folder is recorded even so.
  chooseUnderlay(f.ed);
  ASSERT_EQ(f.dialogs.openRequests.size(), 2u);
  EXPECT_EQ(f.dialogs.openRequests[1].startFolder, "/shots/zone one/");
}

TEST(Underlay, AnUnreadablePictureIsReportedAndChangesNothingElse) {
  EditorFixture f;
  f.dialogs.openAnswers.push_back("/shots/notes.txt");
  f.ed.render.underlayOn = false;
  // Kept to compare identity: a failed load must leave the same object in place, not an equal
  // copy.
  const Picture* before = f.ed.underlay.get();

  chooseUnderlay(f.ed);

  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  const std::string& text = f.dialogs.messages[0];
  EXPECT_NE(text.find("/shots/notes.txt"), std::string::npos) << text;
  EXPECT_NE(text.find("not a picture"), std::string::npos) << text;  // the loader's reason
  EXPECT_EQ(f.ed.underlay.get(), before);
  EXPECT_FALSE(f.ed.render.underlayOn);
  EXPECT_FALSE(f.ed.render.tracingPaperOn);
  // The folder is remembered all the same: the user was looking there.
  EXPECT_EQ(storedFolder(f), "/shots/");
}

TEST(Underlay, CancellingChangesAndStoresNothing) {
  EditorFixture f;
  // A folder stored beforehand shows two things: the dialog starts there, and cancelling does not
  // overwrite it.
  f.settings.set("settings", "previousImageFolder", "/old/");
  f.dialogs.openAnswers.push_back(std::nullopt);
  const Picture* before = f.ed.underlay.get();

  chooseUnderlay(f.ed);

  ASSERT_EQ(f.dialogs.openRequests.size(), 1u);
  EXPECT_EQ(f.dialogs.openRequests[0].startFolder, "/old/");
  EXPECT_EQ(f.ed.underlay.get(), before);
  EXPECT_EQ(storedFolder(f), "/old/");
  EXPECT_TRUE(f.dialogs.messages.empty());
}

// One background mode and the state it must leave the two switches in. Tracing paper needs both
// on, since the veil lies over a picture.
struct BackgroundCase {
  UnderlayMode mode;
  const char* name;
  bool underlayOn, tracingPaperOn;
};

const BackgroundCase kBackgrounds[] = {
    {UnderlayMode::picture, "picture", true, false},
    {UnderlayMode::tracingPaper, "tracing paper", true, true},
    {UnderlayMode::none, "none", false, false},
};

TEST(Underlay, TheBackgroundButtonsSetBothSwitchesAndHandBackTheFocus) {
  // For each mode and each switch, at least one start differs from the wanted value, so a mode
  // that forgot to set a switch would fail. Going to none from {true, true}, for example, must
  // clear both.
  const std::pair<bool, bool> starts[] = {{false, false}, {true, true}, {true, false}};
  for (const BackgroundCase& c : kBackgrounds) {
    for (const auto& [on, veil] : starts) {
      EditorFixture f;
      f.ed.render.underlayOn = on;
      f.ed.render.tracingPaperOn = veil;
      // Counted from here, as start-up may have asked for the focus already; the mode must ask
      // exactly once more.
      const int focus = f.ed.controls.mapFocusRequests;
      setUnderlayMode(f.ed, c.mode);
      EXPECT_EQ(f.ed.render.underlayOn, c.underlayOn) << "button " << c.name;
      EXPECT_EQ(f.ed.render.tracingPaperOn, c.tracingPaperOn) << "button " << c.name;
      EXPECT_EQ(f.ed.controls.mapFocusRequests, focus + 1) << "button " << c.name;
    }
  }
}

// The buttons are a choice among three modes and nothing else: every other display
// switch, the picture itself and the map's view stay as they were.
TEST(Underlay, AModeChangesNothingButTheTwoSwitches) {
  for (const BackgroundCase& c : kBackgrounds) {
    SCOPED_TRACE(c.name);
    EditorFixture f;
    RenderOptions& r = f.ed.render;
    r.showLabels = false;
    r.heightFilterOn = true;
    r.keepAspect = false;
    r.invert = false;
    r.stereoSeparation = 12;
    r.layerVisible = {true, true, false, true};
    r.gridOn = true;
    // Copied after the settings above and changed in the two switches alone, so the comparison
    // below catches a mode that touches some other option.
    RenderOptions expected = r;
    expected.underlayOn = c.underlayOn;
    expected.tracingPaperOn = c.tracingPaperOn;
    const Picture* picture = f.ed.underlay.get();
    const View view = f.ed.view;

    setUnderlayMode(f.ed, c.mode);

    EXPECT_EQ(f.ed.render, expected);
    EXPECT_EQ(f.ed.underlay.get(), picture);
    EXPECT_EQ(f.ed.view, view);
  }
}

TEST(Underlay, ClosingPutsTheParchmentBackAndKeepsTheSwitches) {
  EditorFixture f;
  f.dialogs.pictures["/a/b.gif"] = {10, 20};
  loadUnderlay(f.ed, f.ed, f.ed, f.ed, f.ed, f.ed.controls, "/a/b.gif");
  // Set after the load, because loading leaves the veil as it is; closing then starts with both
  // switches on.
  setUnderlayMode(f.ed, UnderlayMode::tracingPaper);
  ASSERT_EQ(underlayName(f.ed), "/a/b.gif");

  closeUnderlay(f.ed);

  // After closing, the editor still owns a picture, the built-in parchment, so code that draws it
  // finds one.
  EXPECT_EQ(underlayName(f.ed), "parchment");
  EXPECT_EQ(f.ed.underlay->width(), 505);
  EXPECT_EQ(f.ed.underlay->height(), 386);
  EXPECT_TRUE(f.ed.render.underlayOn);
  EXPECT_TRUE(f.ed.render.tracingPaperOn);
}

TEST(Help, AboutTextHasFiveLinesEndingWithTheVersion) {
  const std::string text = aboutText();
  std::vector<std::string> lines;
  // Splits at each line break pair. At the last line end is npos, and substr cuts the huge count
  // to what is left. A text ending in a break would give a sixth, empty line and fail the count.
  for (size_t start = 0;;) {
    const size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  ASSERT_EQ(lines.size(), 5u) << text;
  EXPECT_EQ(lines[0], "Cartovane - Offline Everquest map editor");
  EXPECT_NE(lines[1].find("The Cartovane developers"), std::string::npos);
  for (const std::string& line : lines) {
    EXPECT_FALSE(line.empty()) << text;
    // The split takes only the pair \r\n, so a lone \r or \n would still be inside a line and is
    // caught here.
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray line break in: " << line;
  }
  EXPECT_EQ(lines[4], "Version: 2.2.0");
}

TEST(Help, AboutShowsTheTextInOneBox) {
  EditorFixture f;
  showAbout(f.ed);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_EQ(f.dialogs.messages[0], aboutText());
}

// Help > Readme shows the guide in the program's own window; no other program starts.
// The installed place, ../share/doc/cartovane from the program's folder, comes before the
// copy beside the program (the build folder), and a folder name with spaces and quotes
// reaches the window as it is.
TEST(Help, ReadmeShowsTheGuideFromTheInstalledPlaceOrBesideTheProgram) {
  struct Case {
    bool installed, beside;
    const char* shown;  // relative to the prefix; nullptr: not found
  };
  // The first row proves which place wins, the second that the installed guide needs no copy
  // beside the program, the third the fallback.
  const Case cases[] = {
      {true, true, "share/doc/cartovane/readme.txt"},
      {true, false, "share/doc/cartovane/readme.txt"},
      {false, true, "bin \"x\"/readme.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string prefix = testing::makeTempDir() + "/Program Files";
    const std::string bin = prefix + "/bin \"x\"";
    std::filesystem::create_directories(bin);
    // The installed guide is found from the program's folder by going up one: the
    // prefix here is the folder above "bin \"x\"".
    std::filesystem::create_directories(prefix + "/share/doc/cartovane");
    // The installed folder exists in every case, so it is the missing file, not a missing folder,
    // that must send the search on to the program's folder.
    if (c.installed) testing::writeFileBytes(prefix + "/share/doc/cartovane/readme.txt", "installed");
    if (c.beside) testing::writeFileBytes(bin + "/readme.txt", "beside");
    EditorFixture f;

    openReadme(f.ed, bin);

    ASSERT_EQ(f.dialogs.guidesShown.size(), 1u);
    // Compared as text: the path shown must have the step up already worked out, with no ".." left
    // in it.
    EXPECT_EQ(f.dialogs.guidesShown[0], prefix + "/" + c.shown);
    EXPECT_TRUE(f.dialogs.started.empty());
    EXPECT_TRUE(f.dialogs.messages.empty());
  }
}

TEST(Help, AMissingReadmeIsReportedWithBothPlacesLookedAt) {
  const std::string folder = testing::makeTempDir() + "/bin";
  std::filesystem::create_directories(folder);
  EditorFixture f;

  openReadme(f.ed, folder);

  EXPECT_TRUE(f.dialogs.guidesShown.empty());
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  const std::string& text = f.dialogs.messages[0];
  EXPECT_NE(text.find(folder + "/readme.txt"), std::string::npos) << text;
  // The folder ends in /bin, so its parent is the temporary folder itself and the installed place
  // lies under that.
  const std::string installed =
      std::filesystem::path(folder).parent_path().string() + "/share/doc/cartovane/readme.txt";
  EXPECT_NE(text.find(installed), std::string::npos) << text;
}

TEST(Help, AGuideThatCannotBeShownIsReportedWithTheReason) {
  const std::string folder = testing::makeTempDir();
  testing::writeFileBytes(folder + "/readme.txt", "guide");
  EditorFixture f;
  f.dialogs.guideError = "Permission denied";

  openReadme(f.ed, folder);

  // The fake records the attempt although it fails.
  ASSERT_EQ(f.dialogs.guidesShown.size(), 1u);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_NE(f.dialogs.messages[0].find(folder + "/readme.txt"), std::string::npos) << f.dialogs.messages[0];
  EXPECT_NE(f.dialogs.messages[0].find("Permission denied"), std::string::npos) << f.dialogs.messages[0];
}

// A service without a guide window says so; the user still learns where the guide is.
TEST(Help, TheDefaultServiceCannotShowTheGuide) {
  // Keeps the fake's recording of messages but sends showGuide to the base class. The qualified
  // call bypasses the fake's own version, which would otherwise answer.
  struct NoGuide : testing::FakeDialogs {
    bool showGuide(const std::string& path, std::string& error) override {
      return Dialogs::showGuide(path, error);
    }
  } dialogs;
  const std::string folder = testing::makeTempDir();
  testing::writeFileBytes(folder + "/readme.txt", "guide");
  EditorFixture f;
  // The local service takes the place of the fixture's, so messages arrive there. It is declared
  // before the fixture and therefore outlives it.
  f.ed.dialogs = &dialogs;

  openReadme(f.ed, folder);

  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].find(folder + "/readme.txt"), std::string::npos);
}

}  // namespace
}  // namespace cartovane
