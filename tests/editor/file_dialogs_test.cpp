// Every file dialog as it opens: its title says what it is for, it starts where the user's
// files of that kind are (the zone's folder, or where the last such file came from), a
// save dialog for a layer's file proposes that file, and the first file type shows every
// file the command can use.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/editor.h"
#include "editor/export_picture.h"
#include "editor/game_commands.h"
#include "editor/layers.h"
#include "editor/open_map.h"
#include "editor/save_map.h"
#include "editor/shell.h"
#include "editor/whole_zone.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::makeTempDir;
using testing::writeFileBytes;

constexpr const char* kRow = "L 0,0,0,10,10,0,0,0,0\r\n";

// The first description and pattern pair of a filter list.
std::string firstFilter(const std::string& filterList) {
  const std::size_t bar = filterList.find('|');
  const std::size_t second = filterList.find('|', bar + 1);
  return filterList.substr(0, second);
}

struct DialogCase {
  const char* title;
  std::function<void(Editor&)> run;
  bool save;
  // With the zone zone.txt, zone_1.txt, zone_2.txt open and Layer 2 active: the file name
  // proposed, and the folder when the last file of each kind came from elsewhere
  // ("" for the zone's own folder).
  const char* nameInZone;
  const char* folderAfterOthers;
  const char* firstFilter;
};

const DialogCase kDialogs[] = {
    {"Open Zone", chooseWholeZone, false, "", "/other maps/", "Text files (*.txt)|*.txt"},
    {"Open as Layer 2", [](Editor& ed) { chooseAndLoadLayer(ed, 2); }, false, "", "/other maps/",
     "Text files (*.txt)|*.txt"},
    {"Open as Base Layer", [](Editor& ed) { chooseAndLoadLayer(ed, 0); }, false, "", "/other maps/",
     "Text files (*.txt)|*.txt"},
    // The layer's own file, where it is, whatever file was opened last.
    {"Save Layer 2 As", [](Editor& ed) { saveActiveLayerAs(ed); }, true, "zone_2.txt", "",
     "Text Files (*.txt)|*.txt"},
    // A layer without a file is saved beside the zone's files.
    {"Save Layer 3 As",
     [](Editor& ed) {
       setActiveLayer(ed, ed, ed, ed, ed.controls, 3);
       saveActiveLayerAs(ed);
     },
     true, "", "", "Text Files (*.txt)|*.txt"},
    {"Save Layer 3",
     [](Editor& ed) {
       ASSERT_TRUE(ed.doc.addLineFromText("1,2,3,4,5,6,7,8,9", 3));
       saveAllLayers(ed);
     },
     true, "", "", "Text Files (*.txt)|*.txt"},
    {"Export Picture", exportPicture, true, "zone.png", "/pictures/", "PNG Images (*.png)|*.png"},
    {"Follow Game Log", chooseGameLog, false, "", "/eq/Logs/", "EverQuest Logs (eqlog_*.txt)|eqlog_*.txt"},
    {"Open Underlay Image", chooseUnderlay, false, "", "/shots/",
     "Images (*.png *.jpg *.jpeg *.gif *.bmp)|*.png;*.jpg;*.jpeg;*.gif;*.bmp"},
};

class FileDialogsTest : public ::testing::Test {
 protected:
  std::string dir = makeTempDir();
  std::string folder = dir + "/";

  void openZone(EditorFixture& f) {
    for (const char* name : {"zone.txt", "zone_1.txt", "zone_2.txt"}) writeFileBytes(folder + name, kRow);
    openWholeZone(f.ed, f.ed, f.ed, f.ed, f.ed, f.ed.controls, folder + "zone_1.txt");
    setActiveLayer(f.ed, f.ed, f.ed, f.ed, f.ed.controls, 2);
    ASSERT_TRUE(f.dialogs.messages.empty()) << f.dialogs.messages[0];
  }
  // The request of the one dialog `c` opened, cancelled.
  static FileRequest asked(EditorFixture& f, const DialogCase& c) {
    c.run(f.ed);
    const auto& requests = c.save ? f.dialogs.saveRequests : f.dialogs.openRequests;
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_TRUE((c.save ? f.dialogs.openRequests : f.dialogs.saveRequests).empty());
    return requests.empty() ? FileRequest{} : requests.back();
  }
};

TEST_F(FileDialogsTest, InAZoneEachDialogIsTitledForItsCommandAndStartsInTheZonesFolder) {
  for (const DialogCase& c : kDialogs) {
    SCOPED_TRACE(c.title);
    EditorFixture f;
    openZone(f);
    const FileRequest request = asked(f, c);
    EXPECT_EQ(request.title, c.title);
    EXPECT_EQ(request.startFolder, folder);
    EXPECT_EQ(request.startName, c.nameInZone);
    EXPECT_EQ(firstFilter(request.filterList), c.firstFilter);
  }
}

TEST_F(FileDialogsTest, TheLastFileOfAKindDecidesWhereItsDialogStarts) {
  for (const DialogCase& c : kDialogs) {
    SCOPED_TRACE(c.title);
    EditorFixture f;
    openZone(f);
    for (const auto& [key, value] : {std::pair{"previousMapFolder", "/other maps/"},
                                     {"previousPictureFolder", "/pictures/"},
                                     {"previousLogFolder", "/eq/Logs/"},
                                     {"previousImageFolder", "/shots/"}})
      f.settings.set("settings", key, value);
    const FileRequest request = asked(f, c);
    EXPECT_EQ(request.startFolder, *c.folderAfterOthers ? std::string(c.folderAfterOthers) : folder);
    EXPECT_EQ(request.startName, c.nameInZone);
  }
}

TEST_F(FileDialogsTest, WithoutAZoneOrAnEarlierFileEachStartsInTheWorkingFolder) {
  for (const DialogCase& c : kDialogs) {
    SCOPED_TRACE(c.title);
    EditorFixture f;
    const FileRequest request = asked(f, c);
    EXPECT_EQ(request.startFolder, ".");
    EXPECT_EQ(request.startName, "");
  }
}

TEST_F(FileDialogsTest, AnExportStartsWhereTheLastPictureWent) {
  EditorFixture f;
  openZone(f);
  f.dialogs.saveAnswers = {"/pictures/zone map"};
  exportPicture(f.ed);
  exportPicture(f.ed);
  ASSERT_EQ(f.dialogs.saveRequests.size(), 2u);
  EXPECT_EQ(f.dialogs.saveRequests[1].startFolder, "/pictures/");
  // A map file's dialog is not moved by a picture.
  chooseAndLoadLayer(f.ed, 3);
  ASSERT_EQ(f.dialogs.openRequests.size(), 1u);
  EXPECT_EQ(f.dialogs.openRequests[0].startFolder, folder);
}

}  // namespace
}  // namespace cartovane
