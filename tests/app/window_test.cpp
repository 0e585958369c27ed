/*
 * Checks the real main window from the outside: its state at start, menus, captions and tooltips,
 * layout, painting and shutdown. The tests find controls by object name through child(), fire menu
 * actions through trigger(), and read the outcome from the widgets, the editor's state or the map
 * surface's image. The fixture has stopped the frame timer, so a test that looks at painted pixels
 * must first call runOneFrame(). A resize likewise needs its events processed before positions and
 * sizes are read. Questions to the user go to the scripted dialogs, whose lists of messages and
 * prompts show whether the window asked or reported something.
 */
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSlider>
#include <QStatusBar>
#include <QWindow>

#include "app/panel_widgets.h"
#include "editor/shell.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

// The casts are tried in turn and the first class that fits supplies the text. A null object fits
// none of them, since qobject_cast passes null through, so a missing control yields the "<no
// caption>" text and a failed comparison instead of a crash.
QString captionOf(QObject* o) {
  if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
  if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
  if (auto* e = qobject_cast<QLineEdit*>(o)) return e->text();
  if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
  if (auto* s = qobject_cast<Swatch*>(o)) return s->caption();
  if (auto* z = qobject_cast<ZoomStrip*>(o)) return z->caption();
  return QStringLiteral("<no caption>");
}

// A null widget or one that is not a button counts as not ticked. For a missing widget child() has
// by then recorded its own failure, so an expected false cannot hide it.
bool isTicked(QWidget* w) {
  auto* b = qobject_cast<QAbstractButton*>(w);
  return b && b->isChecked();
}

TEST_F(WindowTest, StartsWithTitleReadoutPointerToolAndStartTicks) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Cartovane v2.2.0"));
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(captionOf(child<ZoomStrip>("lblScale")), QStringLiteral("Scale: 1"));
  // The tool buttons are numbered from 0 in their object names, "imgTool(0)" up to kToolCount - 1,
  // and just the first may be sunken. The ASSERT ends the test on a missing button, because the
  // next check dereferences it.
  for (int i = 0; i < kToolCount; ++i) {
    const std::string name = "imgTool(" + std::to_string(i) + ")";
    ImageButton* b = child<ImageButton>(name.c_str());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->isSunken(), i == 0) << name;
  }
  const struct {
    const char* name;
    bool ticked;
  } ticks[] = {{"chkLines", true},     {"chkLabels", true},    {"chkHeight", false},
               {"chkFlash", true},     {"chkInvert", true},    {"chkStereo", false},
               {"chkAspect", true},    {"chkLayer(0)", true},  {"chkLayer(1)", false},
               {"chkLayer(2)", false}, {"chkLayer(3)", false}};
  // Check boxes are looked up as plain QWidgets, so the table need not know their exact class;
  // isTicked() casts to the button base class.
  for (const auto& t : ticks) EXPECT_EQ(isTicked(child<QWidget>(t.name)), t.ticked) << t.name;

  EXPECT_EQ(child<QSlider>("sldStereo")->value(), 30);
  EXPECT_EQ(child<QSlider>("sldStereoZ")->value(), 40);
  EXPECT_EQ(child<QSlider>("sldBrightness")->value(), 0);
  EXPECT_EQ(child<QSlider>("sldBrightness")->maximum(), 255);
  EXPECT_EQ(child<Swatch>("lblActiveColor")->colour(), QColor(0, 0, 0));
  EXPECT_EQ(child<Swatch>("lbActiveLayer(0)")->colour(), QColor(255, 0, 0));
  EXPECT_EQ(child<Swatch>("lbActiveLayer(3)")->colour(), QColor(255, 255, 255));
  EXPECT_EQ(child<Swatch>("lblBkgColor")->colour(), QColor(255, 255, 255));
  // The field exists from the start but stays hidden, so finding it is not enough and its
  // visibility is checked too.
  EXPECT_FALSE(child<QWidget>("txtCaption")->isVisible());
  // The crosshair's lines and the select box are marks the frame paints.
  const Overlays marks = mapOverlays(ed().tools, ed().controls);
  EXPECT_FALSE(marks.crosshairLines);
  EXPECT_FALSE(marks.selectBox);
}

// The menu bar as text: "-" for a separator, a sub-menu's entries indented under it, an
// entry's shortcut after a tab.
void describeMenu(const QList<QAction*>& actions, const QString& indent, QStringList& out) {
  // Walks depth first and adds two spaces for each level: "&File" stands at the margin, "  &Open
  // EQ Map File" one level in and "    As &Base Layer" two levels in. The ampersands stay in the
  // text, so the Alt keys are compared along with the captions.
  for (QAction* a : actions) {
    QString entry = indent + (a->isSeparator() ? QStringLiteral("-") : a->text());
    // shortcut() gives just an action's primary key sequence, so a second one, such as Redo's
    // Ctrl+Shift+Z, does not show here. PortableText spells keys the same on every platform and in
    // every language, which the fixed list below relies on.
    if (!a->shortcut().isEmpty())
      entry += QLatin1Char('\t') + a->shortcut().toString(QKeySequence::PortableText);
    // The entry goes in before its sub-menu is walked, so a parent comes directly above its
    // children.
    out << entry;
    if (QMenu* sub = a->menu()) describeMenu(sub->actions(), indent + QStringLiteral("  "), out);
  }
}

// The original menu had no shortcuts; Save, Exit, Undo and Redo have the usual ones (Redo
// has Ctrl+Shift+Z as well), and so have Save Layer As, Cut, Delete, Find Label and the
// zoom steps; Whole Zone, the fit, Readme, Snap to End Points, the game's
// entries, the moves and Select by Height theirs; the layers to move to are Alt and their
// number. Every caption has its Alt key, unique within its menu.
TEST_F(WindowTest, MenusCarryTheirCaptionsInOrderWithTheUsualShortcuts) {
  QStringList described;
  describeMenu(window->menuBar()->actions(), QString(), described);
  const QStringList expected = {
      "&File",
      "  &Open EQ Map File",
      "    As &Base Layer",
      "    As Layer &1",
      "    As Layer &2",
      "    As Layer &3",
      "    -",
      "    &Whole Zone...\tCtrl+O",
      "  Open &Recent",
      "  Open &Underlay Image",
      "  A&dd Underlay Image...",
      "  U&nderlays...",
      "  -",
      "  &Close all layers",
      "  Close Underlay &Image",
      "  -",
      "  &Save all layers\tCtrl+S",
      "  Save Layer &As...\tCtrl+Shift+S",
      "  &Export Picture...",
      "  Compare &with...",
      "  Stop Co&mparing",
      "  -",
      "  Follow &Game Log...\tCtrl+Shift+G",
      "  S&top Following Game Log",
      "  Import Trai&l from Log...",
      "  -",
      "  E&xit\tCtrl+Q",
      "&Edit",
      "  &Undo\tCtrl+Z",
      "  &Redo\tCtrl+Y",
      "  -",
      "  Cu&t\tCtrl+X",
      "  &Copy\tCtrl+C",
      "  &Paste\tCtrl+V",
      "  &Delete\tDel",
      "  Select &All\tCtrl+A",
      "  -",
      "  &Find Label...\tCtrl+F",
      "  -",
      "  &Move Selection...\tCtrl+M",
      "  Select by &Height...\tCtrl+H",
      "  Move Selection to &Layer",
      "    &0 Base Layer\tAlt+0",
      "    &1 Layer 1\tAlt+1",
      "    &2 Layer 2\tAlt+2",
      "    &3 Layer 3\tAlt+3",
      "&Tools",
      "  Plot &Intersection",
      "  &Find Label by Keyword",
      "  Take &Z from Selection\tCtrl+T",
      "  &Snap to End Points\tF3",
      "  &Label Size",
      "    &1",
      "    &2",
      "    &3",
      "  -",
      "  &Calibrate Underlay...",
      "  &Remove Calibration",
      "  -",
      "  &Go to Location...\tCtrl+G",
      "  Add Label at &Player\tF5",
      "  Start Line at Pla&yer\tF6",
      "  Record &Trail",
      "&View",
      "  &Fade by Height",
      "  &Grid",
      "  -",
      "  Fit &Content to Screen\tCtrl+0",
      "  Zoom &In\tCtrl+=",
      "  Zoom &Out\tCtrl+-",
      "  Zoom to &Selection",
      "&Help",
      "  &Readme\tF1",
      "  &About",
  };
  // One comparison of whole lists covers order, nesting, separators and shortcuts, and also fails
  // on an extra or a lost entry. A new menu entry therefore needs its line in the list at the
  // right place.
  EXPECT_EQ(described, expected);
}

// Texts are compared letter for letter, spacing and spelling included. An empty string in the
// table is an expectation of its own, that the control has no caption or no tooltip; a caption of
// nullptr leaves the caption out, as for the image buttons and sliders. The tooltip is compared in
// every row.
TEST_F(WindowTest, ControlsCarryTheirCaptionsAndTooltips) {
  const struct {
    const char* name;
    const char* caption;  // nullptr: not checked
    const char* tip;
  } controls[] = {
      {"frmTools", "Tools", ""},
      {"imgTool(1)", nullptr, "Pan tool (shortcut: right click & drag)"},
      {"imgTool(6)", nullptr, "Crosshair Tool (Mark a location, copy LOC to clipboard)"},
      {"imgAutoSize", nullptr, "Fit content to screen"},
      {"lblScale", "Scale: 1", "Zoom (Click on map to set center of zoom, or use mouse scroll wheel)"},
      {"Label1", "Active Color", ""},
      {"lblActiveColor", "", "This is the active color"},
      {"lblColor(23)", "", "Left click to select this color, right click to set this color to the current active color"},
      {"lblColor(0)", "", ""},
      {"sldColor(0)", "0", "Drag left or right to change the amount of red.  Or double-click to type an exact value."},
      {"sldColor(2)", "0", "Drag left or right to change the amount of blue"},
      {"Label2", "Background Picture", ""},
      {"cmdBkg(0)", "On", ""},
      {"cmdBkg(1)", "Tracing Paper", ""},
      {"cmdBkg(2)", "Off", ""},
      {"chkAspect", "Maintain Aspect", ""},
      {"chkInvert", "Invert colors if needed",
       "If a line or label has the same color as the background, the color will be shown inverted "
       "so that it will be visible.  This will not affect the color saved into the file.  Uncheck "
       "this to always show true colors."},
      {"Label7", "Background Color:", ""},
      {"lblBkgColor", "", "Click to set background of the map to the active color (underlay must be off)"},
      {"Label3", "Show", ""},
      {"chkLabels", "Labels", ""},
      {"chkLines", "Lines", ""},
      {"chkFlash", "Flash selected items", ""},
      {"lbActiveLayer(2)", "", "Set to active layer"},
      {"chkLayer(0)", "Base Layer", "Layer Visibility"},
      {"chkLayer(3)", "Layer 3", "Layer Visibility"},
      {"Label8", "Height", ""},
      {"chkHeight", "Height Filter", "Right click to set Z axis tollerance"},
      {"chkStereo", "Stereoscopic Mode", ""},
      {"Label9", "Stereo Seperation:", ""},
      {"sldStereo", nullptr, "Overall stereo seperation regardless of Z-level"},
      {"sldStereoZ", nullptr, "Stereo seperation relative to Z-level"},
      {"Label10", "Brightness:", ""},
      {"sldBrightness", nullptr, "Brightness"},
      {"Label4", "X", ""},
      {"Label6", "Z", ""},
      {"lblX", "0", "Current X position"},
      {"lblY", "0", "Current Y position"},
      {"lblZ", "0", "Scroll mouse wheel to change current Z position.  Hold shift to go faster"},
      {"lblLoc", "Loc: ", ""},
  };
  for (const auto& c : controls) {
    QWidget* w = child<QWidget>(c.name);
    // child() has already recorded the missing control as a failure, so the loop goes on and one
    // run reports all the rows that are wrong.
    if (!w) continue;
    if (c.caption) {
      EXPECT_EQ(captionOf(w), QString::fromLatin1(c.caption)) << c.name;
    }
    EXPECT_EQ(w->toolTip(), QString::fromLatin1(c.tip)) << c.name;
  }
}

TEST_F(WindowTest, TheParchmentFillsTheMapAfterTheFirstFrame) {
  window->runOneFrame();
  const QImage& image = map()->surface().image();
  // The picture must match the widget pixel for pixel, otherwise the sample point below would not
  // lie where it seems to on the map.
  ASSERT_EQ(image.size(), map()->size());
  const QColor centre = image.pixelColor(image.width() / 2, image.height() / 3);
  // White is the start value of the background colour swatch, so this tells the painted parchment
  // from a plain background.
  EXPECT_NE(centre, QColor(Qt::white));
  // Parchment is a light, warm colour: more red than blue.
  EXPECT_GT(centre.red(), centre.blue());
  EXPECT_GT(centre.lightness(), 100);
}

// The flash level serves as a frame counter: a frame that runs lowers it from 255 to 191, a step
// of 64. It must therefore still be 255 after the call made under the box and reach 191 with the
// first call after the box is hidden.
TEST_F(WindowTest, FramesWaitWhileAModalBoxIsOpen) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Cartovane"), QStringLiteral("modal"),
                  QMessageBox::Ok, window.get());
  // The modality has to be set before show(), since Qt does not apply a change to a window that is
  // already visible. show() is used and not exec(), which would block here until the box was
  // closed.
  box.setWindowModality(Qt::ApplicationModal);
  box.show();
  window->runOneFrame();
  EXPECT_EQ(ed().render.flashLevel, 255);
  box.hide();
  window->runOneFrame();
  EXPECT_EQ(ed().render.flashLevel, 191);
}

TEST_F(WindowTest, ResizingMovesThePanelsAndResizesTheMap) {
  for (const QSize size : {QSize(1000, 700), QSize(755, 533), QSize(200, 150)}) {
    window->resize(size);
    QApplication::processEvents();
    const QSize outer = window->frameGeometry().size();
    // Worked out in twips from the outer width, window frame included, and in float so that it can
    // be compared with the editor's own value.
    const float panelLeft = static_cast<float>(outer.width()) * kTwipsPerPixel - 4095;
    EXPECT_FLOAT_EQ(ed().controls.optionPanelLeft, panelLeft) << size.width();
    // mapTo() gives the position relative to the client area even if other widgets lie between the
    // two, where x() would give it relative to the direct parent only.
    const QPoint panelAt = child<QWidget>("frmStuff")->mapTo(child<QWidget>("frmMainClient"), QPoint(0, 0));
    EXPECT_EQ(panelAt.x(), static_cast<int>(std::lround(panelLeft / kTwipsPerPixel)));
    EXPECT_EQ(child<QWidget>("frmTools")->x(), panelAt.x());
    EXPECT_EQ(panelAt.y(), 60);
    // In a narrow window the space left for the map comes out negative and the formula gives no
    // usable width, so the width is checked only from 0 upwards. The checks on position and
    // picture size below hold for every size.
    if (panelLeft - 120 >= 0) {
      EXPECT_EQ(map()->width(), static_cast<int>(std::lround((panelLeft - 120) / kTwipsPerPixel)));
    }
    EXPECT_EQ(map()->pos(), QPoint(0, 0));
    // No frame has run since the resize, so the surface must take its new size from the resize
    // itself and not from the next painting.
    EXPECT_EQ(map()->surface().image().size(), map()->size()) << size.width();
  }
}

// The map takes the client's whole height: its last row of pixels is the row just above
// the status bar, at any size.
TEST_F(WindowTest, TheMapReachesDownToTheStatusBar) {
  QWidget* bar = window->statusBar();
  for (const QSize size : {QSize(1000, 700), QSize(755, 533), QSize(600, 260)}) {
    SCOPED_TRACE(size.height());
    window->resize(size);
    QApplication::processEvents();
    // The picture has to be painted at the new size before its last row is compared with what the
    // window shows.
    window->runOneFrame();
    ASSERT_TRUE(bar->isVisible());
    // The point at y = height() is one row past the map's last one, so equality with the bar's top
    // leaves neither a gap nor an overlap.
    EXPECT_EQ(map()->mapTo(window.get(), QPoint(0, map()->height())).y(), bar->y());
    // grab() renders the window with its children, so anything lying over the map's last row, or a
    // shift of the map by one pixel, shows up as differing pixels against the surface's own
    // picture.
    const QImage shot = window->grab().toImage();
    const QImage& drawn = map()->surface().image();
    const QPoint foot = map()->mapTo(window.get(), QPoint(0, map()->height() - 1));
    int differing = 0;
    for (int x = 0; x < map()->width(); ++x)
      differing += shot.pixel(foot.x() + x, foot.y()) != drawn.pixel(x, drawn.height() - 1);
    EXPECT_EQ(differing, 0);
  }
}

// The picture has the same size as the map, so it covers the map completely even though Maintain
// Aspect is ticked at start.
TEST_F(WindowTest, AnUnderlayPictureOpensFromTheMenuAndFillsTheMap) {
  const std::string path = testing::makeTempDir() + "/blue shot.png";
  QImage blue(map()->size(), QImage::Format_RGB32);
  blue.fill(QColor(0, 0, 255));
  ASSERT_TRUE(blue.save(QString::fromStdString(path)));
  // The answer must be queued before the menu entry is triggered, because the scripted dialog
  // takes it while the action runs.
  dialogs.openAnswers.push_back(path);

  trigger("mnuOpenUnderlay");
  window->runOneFrame();

  // This is a reference and not a copy, so after the second frame below it shows the newly painted
  // picture.
  const QImage& image = map()->surface().image();
  EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(0, 0, 255));
  EXPECT_TRUE(dialogs.messages.empty());

  // Closing the picture brings the parchment back.
  trigger("mnuCloseUnderlay");
  window->runOneFrame();
  EXPECT_NE(image.pixelColor(image.width() / 2, image.height() / 3), QColor(0, 0, 255));
}

TEST_F(WindowTest, ExitLeavesTheWindowWorkingThenEndsWithoutAsking) {
  // Shortens the shutdown's tick from 1000 ms to 20 ms. waitFor() gives up after about two
  // seconds, which leaves room for roughly a hundred ticks at this pace but for only about two at
  // the normal one.
  window->endTimer().setInterval(20);
  // The fixture stopped this timer; unless it runs again here, the check at the end that the
  // shutdown stops it would prove nothing.
  window->frameTimer().start();
  trigger("mnuExit");
  EXPECT_TRUE(window->endTimer().isActive());
  EXPECT_TRUE(window->isVisible());
  // The shutdown goes in steps driven by the end timer: the wheel is already off once the first
  // tick has been counted, and the end is waited for separately. Both waits process events,
  // without which no timer could fire.
  EXPECT_TRUE(waitFor([&] { return ed().shutdown.endTicks >= 1; }));
  EXPECT_FALSE(ed().wheelOn);
  EXPECT_TRUE(waitFor([&] { return ed().shutdown.ended; }));
  EXPECT_FALSE(window->endTimer().isActive());
  EXPECT_FALSE(window->frameTimer().isActive());
  // Neither list may hold anything: leaving the program must not show a message or ask a question.
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(dialogs.prompts.empty());
}

// close() returns false when the window turns the close event down. The window then stays open and
// the end timer takes over, as it does after Exit.
TEST_F(WindowTest, ClosingTheWindowIsRefusedAndStartsTheShutdown) {
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(ed().shutdown.endTimerEnabled);
  EXPECT_TRUE(window->endTimer().isActive());
  EXPECT_EQ(window->endTimer().interval(), 1000);
  // The test processes no events after close(), so the timer is armed but its first tick cannot
  // have come yet.
  EXPECT_EQ(ed().shutdown.endTicks, 0);
}

}  // namespace
}  // namespace cartovane
