// The File menu's recent files, the shortcuts of Whole Zone, the fit and the guide, and the
// names a screen reader hears, all through the real window.

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <filesystem>
#include <map>

#include "app/panel_widgets.h"
#include "editor/navigation_commands.h"
#include "editor/open_map.h"
#include "interaction/zoom.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

using testing::makeTempDir;
using testing::writeFileBytes;

class MenusWindowTest : public WindowTest {
 protected:
  // Qt matches a window's shortcuts only while that window is active, so each test starts with the
  // window activated and the keyboard focus on the map, where the key tests send their keys.
  void SetUp() override {
    WindowTest::SetUp();
    activate();
    map()->setFocus(Qt::OtherFocusReason);
  }

  // Writes a map into the test's folder and returns its full path. The default is a single line
  // row ending in CRLF, which the save test compares byte for byte.
  std::string file(const std::string& name, const std::string& rows = "L 0,0,0,100,50,0,0,0,0\r\n") {
    const std::string path = dir + "/" + name;
    writeFileBytes(path, rows);
    return path;
  }

  // The Open Recent entries as the File menu shows them when it opens.
  QList<QAction*> recentEntries() {
    auto* fileMenu = child<QMenu>("mnuFile");
    if (!fileMenu) return {};
    // Emitting the signal stands in for the user opening the menu, so a test sees the list as of
    // this call and calls again after each change.
    emit fileMenu->aboutToShow();
    QAction* recent = menuEntry(*window, {"File", "Open Recent"});
    // A missing entry or submenu gives an empty list, so callers assert the size before they index
    // into it.
    return recent && recent->menu() ? recent->menu()->actions() : QList<QAction*>();
  }

  // GoogleTest builds a new fixture object for each test, so no test finds another's files here.
  std::string dir = makeTempDir();
};

TEST_F(MenusWindowTest, OpenRecentListsTheFilesAndReopensThemAsTheyWereOpened) {
  EXPECT_TRUE(recentEntries().isEmpty());
  EXPECT_FALSE(menuEntry(*window, {"File", "Open Recent"})->isEnabled());

  // zone_2.txt is never picked in a dialog. It lies beside zone.txt so that opening the whole zone
  // has a second file to find, which must land in layer 2.
  const std::string zone = file("zone.txt"), zone2 = file("zone_2.txt"), rd = file("R&D.txt");
  dialogs.openAnswers = {zone};
  trigger("mnuOpenWholeZone");
  dialogs.openAnswers = {rd};
  trigger("mnuLoadLayer(3)");

  QList<QAction*> entries = recentEntries();
  ASSERT_EQ(entries.size(), 2);
  EXPECT_TRUE(menuEntry(*window, {"File", "Open Recent"})->isEnabled());
  // The newest file comes first. In Qt menu text a single & marks the Alt key and && shows one
  // ampersand, so R&D.txt appears as R&&D.txt after the marked digit.
  EXPECT_EQ(entries[0]->text(), "&1 R&&D.txt (Layer 3)");
  EXPECT_EQ(entries[0]->toolTip(), QString::fromStdString(rd));
  EXPECT_EQ(entries[1]->text(), "&2 zone.txt (Whole Zone)");

  // With the layers closed first, the names checked below can only come from the recent entry.
  trigger("mnuCloseAll");
  entries[1]->trigger();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(ed().doc.layerFileName(0), zone);
  EXPECT_EQ(ed().doc.layerFileName(2), zone2);
  // Layer 3 held R&D.txt before the close; reopening the zone must not bring it back.
  EXPECT_EQ(ed().doc.layerFileName(3), "");
  EXPECT_EQ(child<QAbstractButton>("chkLayer(2)")->text(), "zone_2.txt");
  // Reopening moves the file from second place to first, and its digit changes with it.
  EXPECT_EQ(recentEntries()[0]->text(), "&1 zone.txt (Whole Zone)");
}

TEST_F(MenusWindowTest, ARecentFileThatIsGoneIsTakenOffWithAMessage) {
  const std::string gone = file("gone.txt"), kept = file("kept.txt");
  // Opened in this order, the file about to be removed stands first in the list and the kept one
  // second.
  openDroppedFiles(ed(), ed(), ed(), ed(), ed().controls, {kept});
  openDroppedFiles(ed(), ed(), ed(), ed(), ed().controls, {gone});
  trigger("mnuCloseAll");
  std::filesystem::remove(gone);

  QList<QAction*> entries = recentEntries();
  ASSERT_EQ(entries.size(), 2);
  entries[0]->trigger();

  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(testing::contains(dialogs.messages[0], gone));
  EXPECT_EQ(ed().doc.layerFileName(0), "");
  entries = recentEntries();
  ASSERT_EQ(entries.size(), 1);
  // The kept file was second; once the missing one is gone it moves up and takes the digit 1.
  EXPECT_EQ(entries[0]->text(), "&1 kept.txt (Dropped)");
}

TEST_F(MenusWindowTest, SaveLayerAsWritesTheActiveLayerUnderTheNewName) {
  const std::string original = file("zone.txt");
  ASSERT_TRUE(loadMapFile(ed(), ed(), ed(), ed(), ed().controls, original, 0));
  // The answer has no extension, yet the file is expected as copy.txt: the command adds .txt
  // itself.
  dialogs.saveAnswers = {dir + "/copy"};

  trigger("mnuFileSaveLayerAs");

  EXPECT_EQ(testing::readFileBytes(dir + "/copy.txt"), "L 0,0,0,100,50,0,0,0,0\r\n");
  EXPECT_EQ(ed().doc.layerFileName(0), dir + "/copy.txt");
  EXPECT_EQ(child<QAbstractButton>("chkLayer(0)")->text(), "copy.txt");
}

TEST_F(MenusWindowTest, TheShortcutsReachTheirEntriesFromTheMap) {
  const std::string zone = file("zone.txt");
  dialogs.openAnswers = {zone};
  QTest::keyClick(map(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(dialogs.openRequests.size(), 1u);
  EXPECT_EQ(ed().doc.layerFileName(0), zone) << "Ctrl+O opens a whole zone";
  EXPECT_FALSE(ed().pointer.ctrlDown) << "Ctrl came up in the dialog";

  // Ctrl+0 fits as the fit button does, and leaves the button raised.
  fitButtonPressed(ed());
  fitButtonReleased(ed());
  const float fittedScale = ed().view.currentScale;
  const float fittedX = ed().view.offsetX;
  // Zoom and pan away from the fit first; otherwise Ctrl+0 could do nothing and the comparisons
  // would still hold.
  QTest::keyClick(map(), Qt::Key_Equal);
  QTest::keyClick(map(), Qt::Key_Right);
  ASSERT_NE(ed().view.currentScale, fittedScale);
  QTest::keyClick(map(), Qt::Key_0, Qt::ControlModifier);
  QTest::keyRelease(map(), Qt::Key_Control);
  EXPECT_FLOAT_EQ(ed().view.currentScale, fittedScale);
  EXPECT_FLOAT_EQ(ed().view.offsetX, fittedX);
  EXPECT_FALSE(child<ImageButton>("imgAutoSize")->isSunken());

  // F1 is Help > Readme, whatever that shows.
  QSignalSpy readme(child<QAction>("mnuReadme"), &QAction::triggered);
  QTest::keyClick(map(), Qt::Key_F1);
  EXPECT_EQ(readme.count(), 1);
}

TEST_F(MenusWindowTest, EachMenuAndEntryHasItsOwnAltKey) {
  // A lambda cannot name itself, so it receives itself as the last argument to descend into
  // submenus. The key map is local to each call, so a letter may recur in different menus but not
  // within one.
  const auto check = [](const QList<QAction*>& actions, const QString& where, auto& self) -> void {
    std::map<QChar, QString> keys;
    for (QAction* a : actions) {
      if (a->isSeparator()) continue;
      const QString text = a->text();
      qsizetype at = -1;
      // Stops one short of the end so that text[i + 1] always exists.
      for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] != QLatin1Char('&')) {
          at = i + 1;
          break;
        }
        // Steps over the second half of an escaped ampersand. In "A && &B" the pair at 2 and 3 is
        // passed, the & at 5 is found and the key is the B at 6.
        ++i;
      }
      EXPECT_GE(at, 0) << (where + " > " + text).toStdString() << " has no Alt key";
      if (at < 0) continue;
      // Alt keys ignore case, so &S and &s would clash.
      const QChar key = text[at].toLower();
      EXPECT_EQ(keys.count(key), 0u) << (where + ": " + text + " and " + keys[key]).toStdString();
      keys[key] = text;
      if (a->menu()) self(a->menu()->actions(), where + " > " + text, self);
    }
  };
  check(window->menuBar()->actions(), QStringLiteral("menu bar"), check);
}

QString accessibleText(QWidget* w, QAccessible::Text which) {
  // A widget without an accessible interface yields a marker text, which a failed comparison shows
  // apart from a name that is merely empty.
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
  return face ? face->text(which) : QStringLiteral("<none>");
}

TEST_F(MenusWindowTest, TheToolPanelsControlsHaveNamesOfTheirOwn) {
  QStringList names;
  QStringList widgets;
  for (int i = 0; i < kToolCount; ++i) widgets << QStringLiteral("imgTool(%1)").arg(i);
  widgets << QStringLiteral("imgAutoSize") << QStringLiteral("lblScale");
  for (const QString& name : widgets) {
    QWidget* w = window->findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << name.toStdString();
    const QString accessible = accessibleText(w, QAccessible::Name);
    EXPECT_EQ(accessible, w->toolTip()) << name.toStdString();
    EXPECT_NE(accessible, "Tools") << name.toStdString();
    names << accessible;
  }
  // If two controls shared a name, the list would shrink below the number of widgets.
  names.removeDuplicates();
  EXPECT_EQ(names.size(), widgets.size()) << names.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(MenusWindowTest, TheScaleAndTheSliderValuesAreReadable) {
  // The values follow the editor once the window mirrors it.
  ed().palette.activeColor = {12, 34, 255};
  setCurrentScale(navigation(ed(), ed(), ed(), ed().controls, ed().dialogs), 2.5f);
  window->mirror();

  const char* const channels[3] = {"Red", "Green", "Blue"};
  for (int i = 0; i < 3; ++i) {
    auto* s = window->findChild<QWidget*>(QStringLiteral("sldColor(%1)").arg(i));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(accessibleText(s, QAccessible::Name), channels[i]);
    EXPECT_EQ(accessibleText(s, QAccessible::Description),
              QString::fromStdString(shownControls(ed()).sliderCaption[i]));
  }
  auto* strip = child<ZoomStrip>("lblScale");
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(accessibleText(strip, QAccessible::Description),
            QString::fromStdString(ed().controls.scaleCaption));
  // Shows that the new scale reached the caption, so the match above is not between two values
  // left at 1.
  EXPECT_NE(ed().controls.scaleCaption, "1");

  // Three different values, so a slider wired to another's setting fails. They reach the widgets
  // only through the mirror call that follows.
  ed().render.stereoSeparation = 37;
  ed().render.stereoDepth = 64;
  ed().render.brightness = 200;
  window->mirror();
  const struct {
    const char* name;
    int value;
  } sliders[] = {{"sldStereo", 37}, {"sldStereoZ", 64}, {"sldBrightness", 200}};
  QStringList names;
  for (const auto& s : sliders) {
    auto* slider = child<QSlider>(s.name);
    ASSERT_NE(slider, nullptr);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(slider);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->valueInterface(), nullptr) << s.name;
    EXPECT_EQ(face->valueInterface()->currentValue().toInt(), s.value) << s.name;
    EXPECT_EQ(face->text(QAccessible::Name), slider->toolTip()) << s.name;
    names << face->text(QAccessible::Name);
  }
  names.removeDuplicates();
  EXPECT_EQ(names.size(), 3);
}

}  // namespace
}  // namespace cartovane
