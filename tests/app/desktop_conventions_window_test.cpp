// The desktop's conventions in the real window: the status bar after what the user does,
// the Edit and View entries with their keys, Tab through the panels' controls and the
// arrow keys on a focused slider.

#include <QLabel>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <set>

#include "app/panel_widgets.h"
#include "editor/navigation_commands.h"
#include "editor/open_map.h"
#include "interaction/zoom.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

using testing::makeTempDir;
using testing::writeFileBytes;

class DesktopConventions : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    showSized(900, 700);
    map()->setFocus(Qt::OtherFocusReason);
    zone = dir + "/trakanon.txt";
    zone2 = dir + "/trakanon_2.txt";
    writeFileBytes(zone,
                   "L 0,0,0,100,0,0,0,0,0\r\n"
                   "L 100,0,0,100,100,0,0,0,0\r\n"
                   "L 100,100,0,0,100,0,0,0,0\r\n"
                   "P 50,50,0,0,0,0,1,Bank\r\n");
    writeFileBytes(zone2, "P 10,10,0,0,0,0,1,Dock\r\n");
  }

  QString bar(const char* name) {
    auto* label = child<QLabel>(name);
    return label ? label->text() : QStringLiteral("<none>");
  }
  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* to = QApplication::focusWidget();
    QTest::keyClick(to ? to : window.get(), static_cast<Qt::Key>(k), mods);
    if (mods & Qt::ControlModifier) QTest::keyRelease(to ? to : window.get(), Qt::Key_Control);
  }

  std::string dir = makeTempDir();
  std::string zone, zone2;
};

TEST_F(DesktopConventions, TheStatusBarTellsTheSelectionTheLastCommandAndTheTool) {
  auto* status = child<QStatusBar>("sbStatus");
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->isVisible());
  EXPECT_EQ(bar("sbSelection"), "");
  EXPECT_TRUE(bar("sbToolHint").startsWith("Pointer:")) << bar("sbToolHint").toStdString();

  openDroppedFiles(ed(), ed(), ed(), ed(), ed().controls, {zone, zone2});
  window->mirror();
  key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(bar("sbSelection"), "3 lines, 1 label selected");

  key(Qt::Key_2, Qt::AltModifier);  // Move Selection to Layer 2
  EXPECT_EQ(bar("sbLastCommand"), "Moved 4 records to trakanon_2.txt");
  EXPECT_EQ(bar("sbSelection"), "3 lines, 1 label selected") << "the moved records stay selected";

  key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(bar("sbLastCommand"), "Saved trakanon.txt, trakanon_2.txt");

  // A click on empty map clears the selection; the count goes with it. (Zoomed out, the
  // records are a few pixels at the map's middle.)
  setCurrentScale(navigation(ed(), ed(), ed(), ed().controls, ed().dialogs), kMinScale);
  centreViewOn(ed(), ed().controls, 50, 50);
  click(map(), {map()->width() - 5, map()->height() - 5});
  EXPECT_EQ(bar("sbSelection"), "");

  QTest::mouseClick(child<QWidget>("imgTool(3)"), Qt::LeftButton);
  EXPECT_TRUE(bar("sbToolHint").startsWith("Line:")) << bar("sbToolHint").toStdString();
  EXPECT_TRUE(map()->hasFocus()) << "a click on a tool button leaves the keys with the map";
  // The hint never widens the window: it is cut short where there is no room.
  EXPECT_LT(status->minimumSizeHint().width(), 300);
}

TEST_F(DesktopConventions, TheNewEntriesCarryTheirKeys) {
  const struct {
    const char* entry;
    QKeySequence keys;
  } cases[] = {
      {"mnuEditCut", QKeySequence(Qt::CTRL | Qt::Key_X)},
      {"mnuEditDelete", QKeySequence(Qt::Key_Delete)},
      {"mnuEditFindLabel", QKeySequence(Qt::CTRL | Qt::Key_F)},
      {"mnuFileSaveLayerAs", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
      {"mnuZoomIn", QKeySequence(Qt::CTRL | Qt::Key_Equal)},
      {"mnuZoomOut", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
  };
  for (const auto& c : cases) {
    QAction* a = child<QAction>(c.entry);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->shortcut(), c.keys) << c.entry;
    EXPECT_EQ(a->shortcutContext(), Qt::WindowShortcut) << c.entry;
  }
  EXPECT_NE(menuEntry(*window, {"Edit", "Cut"}), nullptr);
  EXPECT_NE(menuEntry(*window, {"Edit", "Delete"}), nullptr);
  EXPECT_NE(menuEntry(*window, {"Edit", "Find Label..."}), nullptr);
  EXPECT_NE(menuEntry(*window, {"View", "Zoom to Selection"}), nullptr);
}

// The keys pressed over the map, as a user does.
TEST_F(DesktopConventions, TheKeysCutFindAndZoomFromTheMap) {
  openDroppedFiles(ed(), ed(), ed(), ed(), ed().controls, {zone});
  window->mirror();
  key(Qt::Key_A, Qt::ControlModifier);
  key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(ed().doc.lineCount(), 0);
  EXPECT_EQ(ed().doc.labelCount(), 0);
  EXPECT_TRUE(testing::contains(dialogs.clipboard, "Bank"));
  EXPECT_EQ(bar("sbLastCommand"), "Cut 4 records");
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(ed().doc.lineCount(), 3) << "one undo brings all of them back";
  EXPECT_EQ(ed().doc.labelCount(), 1);

  dialogs.inputAnswers.push_back("bank");
  key(Qt::Key_F, Qt::ControlModifier);
  ASSERT_EQ(dialogs.prompts.size(), 1u);
  EXPECT_EQ(dialogs.prompts[0].prompt, "Enter keyword to search for");
  EXPECT_TRUE(ed().doc.labelSelected(0));

  // Ctrl+= and Ctrl+- step by a quarter about the map's centre; "=" alone keeps its step.
  setCurrentScale(navigation(ed(), ed(), ed(), ed().controls, ed().dialogs), 2);
  const MapVertex centre = ed().view.screenToWorld(ed().surface->width() / 2, ed().surface->height() / 2);
  key(Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(ed().view.currentScale, 2.5f);
  const MapVertex after = ed().view.screenToWorld(ed().surface->width() / 2, ed().surface->height() / 2);
  EXPECT_NEAR(after.x, centre.x, 0.01);
  EXPECT_NEAR(after.y, centre.y, 0.01);
  key(Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(ed().view.currentScale, 2.0f);
  key(Qt::Key_Equal);
  EXPECT_FLOAT_EQ(ed().view.currentScale, 2.01f);
  EXPECT_FALSE(ed().pointer.ctrlDown);

  // Zoom to Selection shows the selected label at the centre.
  trigger("mnuZoomToSelection");
  const SurfacePoint bank = ed().view.toSurface(ed().doc.label(0).position);
  EXPECT_NEAR(bank.x, ed().surface->width() / 2, 1);
  EXPECT_NEAR(bank.y, ed().surface->height() / 2, 1);
}

// The Delete key is the map's while the map has the keys (with nothing selected it takes
// back the newest line); from another control it is Edit > Delete, for the selection only.
TEST_F(DesktopConventions, DeleteAwayFromTheMapDeletesOnlyTheSelection) {
  openDroppedFiles(ed(), ed(), ed(), ed(), ed().controls, {zone});
  window->mirror();
  QWidget* tool = child<QWidget>("imgTool(0)");
  tool->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(tool->hasFocus());
  key(Qt::Key_Delete);
  EXPECT_EQ(ed().doc.lineCount(), 3);
  EXPECT_EQ(bar("sbLastCommand"), "Nothing deleted: no line or label is selected");

  ed().doc.setLabelSelected(0, true);
  tool->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Delete);
  EXPECT_EQ(ed().doc.labelCount(), 0);
  EXPECT_EQ(ed().doc.lineCount(), 3);
  EXPECT_EQ(bar("sbLastCommand"), "Deleted 1 record");
}

TEST_F(DesktopConventions, TabReachesTheToolButtonsTheSwatchesAndTheSliders) {
  std::set<QString> reached;
  QWidget* start = map();
  ASSERT_TRUE(start->hasFocus());
  for (int i = 0; i < 200; ++i) {
    key(Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    ASSERT_NE(now, nullptr);
    if (now == start) break;
    reached.insert(now->objectName());
  }
  QStringList wanted;
  for (int i = 0; i < kToolCount; ++i) wanted << QStringLiteral("imgTool(%1)").arg(i);
  for (int i = 0; i < kPresetCount; ++i) wanted << QStringLiteral("lblColor(%1)").arg(i);
  for (int i = 0; i < 3; ++i) wanted << QStringLiteral("sldColor(%1)").arg(i);
  for (int i = 0; i < kLayerCount; ++i) wanted << QStringLiteral("lbActiveLayer(%1)").arg(i);
  wanted << "imgAutoSize" << "lblBkgColor" << "sldStereo" << "sldStereoZ" << "sldBrightness";
  for (const QString& name : wanted) EXPECT_EQ(reached.count(name), 1u) << name.toStdString();
  EXPECT_EQ(reached.count(QStringLiteral("lblActiveColor")), 0u) << "it only shows the colour";
}

TEST_F(DesktopConventions, ArrowKeysMoveAFocusedSliderAndSpaceWorksAButton) {
  auto* red = child<Swatch>("sldColor(0)");
  red->setFocus(Qt::TabFocusReason);
  const struct {
    int key;
    const char* caption;
  } keys[] = {{Qt::Key_Right, "1"}, {Qt::Key_Up, "2"}, {Qt::Key_PageUp, "18"}, {Qt::Key_Left, "17"},
              {Qt::Key_End, "255"}, {Qt::Key_Home, "0"}, {Qt::Key_Down, "0"}};
  for (const auto& k : keys) {
    key(k.key);
    EXPECT_EQ(red->caption(), k.caption) << k.key;
    EXPECT_TRUE(red->hasFocus()) << "the slider keeps the keys";
  }
  key(Qt::Key_PageUp);
  EXPECT_EQ(ed().palette.activeColor, (Rgb{16, 0, 0}));

  auto* brightness = child<QSlider>("sldBrightness");
  brightness->setFocus(Qt::TabFocusReason);
  const int before = brightness->value();
  key(before < brightness->maximum() ? Qt::Key_Right : Qt::Key_Left);
  EXPECT_NE(brightness->value(), before);
  EXPECT_EQ(ed().render.brightness, brightness->value());

  // Space on a focused tool button chooses the tool; Space on a preset swatch takes its
  // colour.
  auto* label = child<QWidget>("imgTool(5)");
  label->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Space);
  EXPECT_EQ(ed().tools.current(), Tool::label);
  EXPECT_TRUE(child<ImageButton>("imgTool(5)")->isSunken());
  auto* swatch = child<Swatch>("lblColor(13)");
  swatch->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Space);
  EXPECT_EQ(ed().palette.activeColor, ed().palette.presetColors[13]);
}

}  // namespace
}  // namespace cartovane
