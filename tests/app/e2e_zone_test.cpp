// A zone edited through the real window as a user edits it: the menus by their captions,
// clicks and drags on the map and the panels, keys where the focus is, and the written
// files compared byte for byte with the expected ones in tests/data/e2e.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <sstream>

#include "app/panel_widgets.h"
#include "interaction/zoom.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

using testing::readFileBytes;
using testing::testData;

const char* const kZoneFiles[kLayerCount] = {"butcher.txt", "butcher_1.txt", "butcher_2.txt",
                                             "butcher_3.txt"};
const char* const kOpenCaptions[kLayerCount] = {"As Base Layer", "As Layer 1", "As Layer 2",
                                                "As Layer 3"};

// The view every test here works in: scale 0.75 and the map origin at pixel (250, 270).
// A pixel is then 20 map units, and pixel (px, py) lies over map (20 px - 5000, 20 py - 5400)
// exactly, so a click made at a map point below lands on that point with no rounding.
constexpr float kScale = 0.75f;
constexpr float kOffsetX = 3750;  // twips
constexpr float kOffsetY = 4050;

QPoint at(int mapX, int mapY) {
  if ((mapX + 5000) % 20 != 0 || (mapY + 5400) % 20 != 0)
    ADD_FAILURE() << "map point (" << mapX << ", " << mapY << ") lies between pixels";
  return {(mapX + 5000) / 20, (mapY + 5400) / 20};
}

// "" when the two texts are equal; otherwise the first row where they part.
std::string firstDifference(const std::string& got, const std::string& expected) {
  if (got == expected) return "";
  std::istringstream a(got), b(expected);
  std::string rowA, rowB;
  for (int row = 1;; ++row) {
    const bool moreA = static_cast<bool>(std::getline(a, rowA));
    const bool moreB = static_cast<bool>(std::getline(b, rowB));
    if (!moreA && !moreB) return "the texts differ only in their last row end";
    if (rowA != rowB || moreA != moreB)
      return "row " + std::to_string(row) + ": written \"" + (moreA ? rowA : "<end>") +
             "\", expected \"" + (moreB ? rowB : "<end>") + "\"";
  }
}

class ZoneWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    showSized(900, 600);
    ASSERT_GE(map()->width(), 600);
    ASSERT_GE(map()->height(), 520);
    folder = testing::makeTempDir();
  }

  std::string copyOfZoneFile(MapLayer layer) {
    const std::string path = folder + "/" + kZoneFiles[layer];
    std::filesystem::copy_file(testing::sharedMap(kZoneFiles[layer]), path);
    // The shared maps are read-only; a user's own copy is not.
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    return path;
  }

  void trigger(const QStringList& captions) {
    QAction* entry = menuEntry(*window, captions);
    ASSERT_NE(entry, nullptr) << captions.join(" > ").toStdString();
    entry->trigger();
  }

  void openAs(MapLayer layer, const std::string& path) {
    dialogs.openAnswers.push_back(path);
    trigger({"File", "Open EQ Map File", kOpenCaptions[layer]});
  }

  void openZone() {
    for (MapLayer layer = 0; layer < kLayerCount; ++layer) openAs(layer, copyOfZoneFile(layer));
  }

  // Set through the core, so that the clicks below land on round map points.
  void useFixedView() {
    setCurrentScale(navigation(ed(), ed(), ed(), ed().controls, ed().dialogs), kScale);
    ed().view.offsetX = kOffsetX;
    ed().view.offsetY = kOffsetY;
    window->mirror();
  }

  QWidget* widget(const std::string& name) { return child<QWidget>(name.c_str()); }
  QWidget* indexed(const char* base, int i) { return widget(std::string(base) + "(" + std::to_string(i) + ")"); }

  void chooseTool(int tool) { click(indexed("imgTool", tool), QPoint(5, 5)); }
  void makeActive(MapLayer layer) { click(indexed("lbActiveLayer", layer), QPoint(3, 3)); }
  void clickMap(QPoint p) {
    mouse(map(), QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    click(map(), p);
  }
  void dragOnMap(QPoint from, QPoint to) {
    mouse(map(), QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    mouse(map(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(map(), QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    mouse(map(), QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    mouse(map(), QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  // A left drag along a colour slider ending `px` pixels from its left edge.
  void slideTo(int channel, int px) {
    QWidget* slider = indexed("sldColor", channel);
    mouse(slider, QEvent::MouseMove, QPoint(px, 4), Qt::NoButton, Qt::LeftButton);
  }
  // Keys go where the focus is, as a keyboard's do; the map should have it.
  void keyOnMap(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_EQ(focus, map()) << (focus ? focus->objectName().toStdString() : "no focus");
    QTest::keyClick(focus, key, modifiers);
  }
  QString editEntry(int index) {
    QAction* edit = menuEntry(*window, {"Edit"});
    if (!edit || !edit->menu() || edit->menu()->actions().size() <= index) return "<none>";
    return withoutAltKey(edit->menu()->actions()[index]->text());
  }

  int selectedRecords() const {
    int n = 0;
    const MapDocument& doc = window->editor().doc;
    n += static_cast<int>(doc.selectedLineCount() + doc.selectedLabelCount());
    return n;
  }

  // A file the save left alone, or gave back whole: byte for byte the original.
  void expectAsTheOriginal(MapLayer layer) {
    EXPECT_EQ(firstDifference(readFileBytes(folder + "/" + kZoneFiles[layer]),
                              readFileBytes(testing::sharedMap(kZoneFiles[layer]))),
              "")
        << kZoneFiles[layer] << " against the original";
  }

  void expectWrittenAs(const std::string& written, const std::string& expectedName) {
    const std::string expected = readFileBytes(testData("e2e/" + expectedName));
    ASSERT_FALSE(expected.empty()) << expectedName;
    EXPECT_EQ(firstDifference(readFileBytes(written), expected), "")
        << written << " against " << expectedName;
  }

  std::string folder;
};

// The whole road of an edit, from opening the zone to the files on disk.
//
// What the files hold (the zone's files end their rows in LF, and what the user did not
// change stays as the file had it; each expected file was made by a script from the
// original, not by this program, and read row by row):
// - butcher.txt: the base file, which the edits leave alone, is not written at all.
// - edited_butcher_1.txt: the 25 labels in their order, as the original has them, but the
//   seven inside the box (x 600 to 1000, y -3400 to -2660: Kaila, Ayen, Gamin, Nalda,
//   Iglan, Urazun, Inudul), which have the colour 255,0,128 of preset 7 and so are
//   written in their place in the writer's form ("696.0000" as 696).
// - edited_butcher_2.txt: the original's 22 rows less the four of the labels inside the
//   deleted box (x -4600 to -2000, y -4200 to -1000: Faydwer_Port_Authority,
//   Gridbar_Galund, Walnan, Vedico_Winswisper).
// - edited_butcher_3.txt: Glubbsink's row as it was, then the new records in the writer's
//   form with the file's LF: the lines drawn at Z 20 in the
//   colour 0,255,128 of preset 8, at the map points the clicks were made at (see at()):
//   the chain (4000,-2400) (6200,-2400) (6200,-200), the segment (4000,2600) (4400,1800),
//   then the two extensions to the crossing (6500,-2400) of y = -2400 with the segment's
//   line y = -2x + 10600: from the chain's first line's end (6200,-2400, 300 away against
//   2500) and from the segment's end (4400,1800, nearer than its start); then the label
//   Trail_head at (4000,4000), size 1.
TEST_F(ZoneWindowTest, AZoneEditedThroughTheWindowIsWrittenAsExpected) {
  SKIP_WITHOUT_SHARED_MAPS("butcher.txt", "butcher_1.txt", "butcher_2.txt", "butcher_3.txt");
  openZone();
  ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  ASSERT_EQ(dialogs.openRequests.size(), 4u);
  // The folder of the first file, with its separator, is where the next dialog starts.
  EXPECT_EQ(dialogs.openRequests[1].startFolder, folder + "/");
  for (MapLayer layer = 0; layer < kLayerCount; ++layer) {
    auto* box = static_cast<QAbstractButton*>(indexed("chkLayer", layer));
    EXPECT_EQ(box->text(), QString::fromLatin1(kZoneFiles[layer]));
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(child<Swatch>(("lbActiveLayer(" + std::to_string(layer) + ")").c_str())->colour(),
              layer == 3 ? QColor(255, 0, 0) : QColor(255, 255, 255));
  }
  const int zoneLines = ed().doc.lineCount();
  useFixedView();
  window->runOneFrame();

  // Two presets: 255,0,128 in swatch 7 and 0,255,128 in swatch 8, set with the sliders
  // (93 pixels wide: the right end is 255, pixel 47 is 50 % or 128) and a right click.
  ASSERT_EQ(indexed("sldColor", 0)->width(), 93);
  slideTo(0, 93);
  slideTo(2, 47);
  click(indexed("lblColor", 7), QPoint(4, 4), Qt::RightButton);
  slideTo(0, 0);
  slideTo(1, 93);
  click(indexed("lblColor", 8), QPoint(4, 4), Qt::RightButton);
  EXPECT_EQ(settings.get("colorPresets", "7", ""), "255,0,128");
  EXPECT_EQ(settings.get("colorPresets", "8", ""), "0,255,128");
  EXPECT_EQ(child<Swatch>("lblColor(8)")->colour(), QColor(0, 255, 128));

  // Recolour the smiths' corner of layer 1: a box from above the zone, then preset 7.
  makeActive(1);
  chooseTool(2);
  dragOnMap(at(600, -3400), at(1000, -2660));
  EXPECT_FALSE(mapOverlays(ed().tools, ed().controls).selectBox);
  EXPECT_EQ(selectedRecords(), 7);
  click(indexed("lblColor", 7), QPoint(4, 4));
  EXPECT_EQ(child<Swatch>("lblActiveColor")->colour(), QColor(255, 0, 128));
  // A click on empty map with the Pointer tool lets the selection go; then preset 8.
  chooseTool(0);
  clickMap(at(7000, 5000));
  EXPECT_EQ(selectedRecords(), 0);
  click(indexed("lblColor", 8), QPoint(4, 4));
  EXPECT_EQ(child<Swatch>("lblActiveColor")->colour(), QColor(0, 255, 128));

  // Z up by two notches of the wheel while Z is held on the map.
  QTest::keyPress(map(), Qt::Key_Z);
  turnWheelOver(map(), QPoint(0, 120));
  turnWheelOver(map(), QPoint(0, 120));
  QTest::keyRelease(map(), Qt::Key_Z);
  EXPECT_EQ(child<QLineEdit>("lblZ")->text(), QStringLiteral("20"));

  // On layer 3, east of the zone: a chain of three clicks, and a segment of two.
  makeActive(3);
  chooseTool(3);
  clickMap(at(4000, -2400));
  clickMap(at(6200, -2400));
  clickMap(at(6200, -200));
  keyOnMap(Qt::Key_Escape);
  clickMap(at(4000, 2600));
  clickMap(at(4400, 1800));
  keyOnMap(Qt::Key_Escape);
  // After Escape a click only starts a chain: three lines in all.
  EXPECT_EQ(ed().doc.lineCount(), zoneLines + 3);

  chooseTool(5);
  clickMap(at(4000, 4000));
  auto* caption = child<QLineEdit>("txtCaption");
  ASSERT_TRUE(caption->isVisible());
  ASSERT_TRUE(caption->hasFocus());
  QTest::keyClicks(caption, QStringLiteral("Trail head"));
  QTest::keyClick(caption, Qt::Key_Return);
  EXPECT_FALSE(caption->isVisible());

  // Delete the western labels of layer 2.
  makeActive(2);
  chooseTool(2);
  dragOnMap(at(-4600, -4200), at(-2000, -1000));
  EXPECT_EQ(selectedRecords(), 4);
  keyOnMap(Qt::Key_Delete);
  EXPECT_EQ(selectedRecords(), 0);

  // Pointer clicks on the chain's first line and on the segment, then the crossing,
  // which goes to the active layer.
  makeActive(3);
  chooseTool(0);
  clickMap(at(7000, 5000));
  clickMap(at(5100, -2400));
  clickMap(at(4200, 2200));
  EXPECT_EQ(selectedRecords(), 2);
  trigger({"Tools", "Plot Intersection"});
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];

  trigger({"File", "Save all layers"});
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  EXPECT_TRUE(dialogs.saveRequests.empty());
  expectAsTheOriginal(0);
  for (MapLayer layer = 1; layer < kLayerCount; ++layer)
    expectWrittenAs(folder + "/" + kZoneFiles[layer], std::string("edited_") + kZoneFiles[layer]);

  // Take back the crossing from the Edit menu and the deletion with Ctrl+Z, then save:
  // layer 2 is whole again, the deleted rows back as they were, so the file is the
  // original, and layer 3 lacks the two extensions (uncrossed_butcher_3.txt:
  // edited_butcher_3.txt without its rows 5 and 6).
  EXPECT_EQ(editEntry(0), QStringLiteral("Undo Plot intersection"));
  trigger({"Edit", "Undo Plot intersection"});
  EXPECT_EQ(editEntry(0), QStringLiteral("Undo Delete 4 records"));
  EXPECT_EQ(editEntry(1), QStringLiteral("Redo Plot intersection"));
  keyOnMap(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editEntry(1), QStringLiteral("Redo Delete 4 records"));
  trigger({"File", "Save all layers"});
  expectAsTheOriginal(2);
  expectWrittenAs(folder + "/butcher_3.txt", "uncrossed_butcher_3.txt");

  // Ctrl+Y makes the deletion again; the crossing stays taken back.
  keyOnMap(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(editEntry(1), QStringLiteral("Redo Plot intersection"));
  trigger({"File", "Save all layers"});
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  expectAsTheOriginal(0);
  expectWrittenAs(folder + "/butcher_1.txt", "edited_butcher_1.txt");
  expectWrittenAs(folder + "/butcher_2.txt", "edited_butcher_2.txt");
  expectWrittenAs(folder + "/butcher_3.txt", "uncrossed_butcher_3.txt");
}

TEST_F(ZoneWindowTest, ALayerWithRecordsAndNoFileIsSavedWhereTheUserSays) {
  SKIP_WITHOUT_SHARED_MAPS("butcher.txt");
  const std::string base = copyOfZoneFile(0);
  openAs(0, base);
  useFixedView();
  makeActive(3);
  chooseTool(3);
  clickMap(at(4000, -2400));
  clickMap(at(6200, -2400));
  keyOnMap(Qt::Key_Escape);

  // Cancelled: layer 3 keeps no file; the base layer, unchanged, is left alone.
  dialogs.saveAnswers.push_back(std::nullopt);
  trigger({"File", "Save all layers"});
  const std::vector<std::string> asked = {"The layer 3 needs to have a file defined for me to save."};
  EXPECT_EQ(dialogs.messages, asked);
  ASSERT_EQ(dialogs.saveRequests.size(), 1u);
  EXPECT_EQ(dialogs.saveRequests[0].filterList, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
  expectAsTheOriginal(0);
  EXPECT_EQ(static_cast<QAbstractButton*>(indexed("chkLayer", 3))->text(), QStringLiteral("Layer 3"));

  // The next save asks again; the chosen file takes the line and names the layer.
  const std::string chosen = folder + "/east trail.txt";
  dialogs.saveAnswers.push_back(chosen);
  trigger({"File", "Save all layers"});
  EXPECT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.saveRequests.size(), 2u);
  EXPECT_EQ(readFileBytes(chosen), "L 4000,-2400,0,6200,-2400,0,0,0,0\r\n");
  EXPECT_EQ(static_cast<QAbstractButton*>(indexed("chkLayer", 3))->text(), QStringLiteral("east trail.txt"));

  // Named now: a third save asks nothing.
  trigger({"File", "Save all layers"});
  EXPECT_EQ(dialogs.messages.size(), 2u);
}

// The same road on the small zone of tests/data, which every clone has, where the real
// maps may be missing: the File menu opens it, clicks draw a line and place a label, Save
// all layers writes it, and what Undo takes back is gone from the next save. The rows are
// small_zone.txt's as the file has them, its comment row too, then the drawn line and the
// label in the writer's form, both in the start-up colour 0,0,0 at Z 0.
TEST_F(ZoneWindowTest, TheSmallZoneEditedThroughTheWindowIsWrittenAsExpected) {
  const std::string zone = folder + "/small_zone.txt";
  std::filesystem::copy_file(testData("small_zone.txt"), zone);
  openAs(0, zone);
  ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  EXPECT_EQ(static_cast<QAbstractButton*>(indexed("chkLayer", 0))->text(), QStringLiteral("small_zone.txt"));
  useFixedView();
  makeActive(0);
  chooseTool(3);
  clickMap(at(4000, -2400));
  clickMap(at(6200, -2400));
  keyOnMap(Qt::Key_Escape);
  chooseTool(5);
  clickMap(at(4000, 4000));
  auto* caption = child<QLineEdit>("txtCaption");
  ASSERT_TRUE(caption->hasFocus());
  QTest::keyClicks(caption, QStringLiteral("Trail head"));
  QTest::keyClick(caption, Qt::Key_Return);

  trigger({"File", "Save all layers"});
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  EXPECT_TRUE(dialogs.saveRequests.empty());
  const std::string original = readFileBytes(testData("small_zone.txt"));
  EXPECT_EQ(readFileBytes(zone), original +
                                     "L 4000,-2400,0,6200,-2400,0,0,0,0\r\n"
                                     "P 4000,4000,0,0,0,0,1,Trail_head\r\n");

  // The label from the Edit menu, the line with Ctrl+Z on the map.
  EXPECT_EQ(editEntry(0), QStringLiteral("Undo Place label"));
  trigger({"Edit", "Undo Place label"});
  EXPECT_EQ(editEntry(0), QStringLiteral("Undo Draw line"));
  keyOnMap(Qt::Key_Z, Qt::ControlModifier);
  trigger({"File", "Save all layers"});
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  EXPECT_EQ(readFileBytes(zone), original);
}

// Unticking a layer's box takes its records out of the picture: the frame is the one the
// zone gives without them. Ticking it again brings the first picture back.
TEST_F(ZoneWindowTest, VisibilityBoxesTakeALayerOutOfThePictureAndBackIn) {
  SKIP_WITHOUT_SHARED_MAPS("butcher.txt", "butcher_1.txt", "butcher_2.txt", "butcher_3.txt");
  openZone();
  useFixedView();
  // A plain white background, so that only records mark the picture.
  click(indexed("cmdBkg", 2), QPoint(5, 5));
  window->runOneFrame();
  const QImage shown = map()->surface().image().copy();

  QImage baseHidden;
  for (MapLayer layer : {3, 1, 0}) {
    SCOPED_TRACE(layer);
    auto* box = static_cast<QAbstractButton*>(indexed("chkLayer", layer));
    click(box, QPoint(4, 4));
    EXPECT_FALSE(box->isChecked());
    window->runOneFrame();
    const QImage hidden = map()->surface().image().copy();
    EXPECT_NE(hidden, shown);
    if (layer == 0) baseHidden = hidden;
    click(box, QPoint(4, 4));
    EXPECT_TRUE(box->isChecked());
    window->runOneFrame();
    EXPECT_EQ(map()->surface().image(), shown);
  }

  // The base layer emptied (a box around everything, Delete) draws as it did hidden.
  makeActive(0);
  chooseTool(2);
  dragOnMap(at(-4800, -5200), at(7200, 5200));
  keyOnMap(Qt::Key_Delete);
  ASSERT_FALSE(ed().doc.layerHasRecords(0));
  ASSERT_TRUE(ed().doc.layerHasRecords(1));
  window->runOneFrame();
  EXPECT_EQ(map()->surface().image(), baseHidden);
}

}  // namespace
}  // namespace cartovane
