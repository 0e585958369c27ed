/*
 * Sends made-up Qt mouse, key and drag events to the widgets of a real main window, then checks
 * the editor's state, the widgets' texts and colours, and the pixels of the map picture. Events
 * are delivered synchronously, so a result can be checked on the next line, and an answer for a
 * dialog has to be queued before the event that opens it. Events carry pixels while the editor
 * keeps twips, 15 to a pixel, which is where most of the expected numbers come from. A few tests
 * call the editor's functions directly, to load a map or to place the mouse between pixels.
 */
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QUrl>

#include <functional>

#include "app/panel_widgets.h"
#include "app/qt_convert.h"
#include "document/number_text.h"
#include "editor/export_picture.h"
#include "editor/map_input.h"
#include "editor/open_map.h"
#include "editor/shell.h"
#include "interaction/crosshair_tool.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

// sendEvent returns after the widget has handled the event, so both events can live on the stack.
// The release follows at once, so a key whose held state matters must be sent by hand.
void key(QWidget* w, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, qtKey, modifiers);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers);
  QApplication::sendEvent(w, &release);
}

// Types text as key events carrying characters, which also covers letters outside ASCII.
void type(QWidget* w, const QString& text) {
  // With key code 0 the text box has only the character to go by, so no editing key can be
  // matched.
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
  }
}

// The last two arguments are the button that changed and the buttons held afterwards, hence none
// held on the release.
void leftClick(QWidget* w, QPoint at) {
  mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  mouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

void centreClick(QWidget* w) { leftClick(w, w->rect().center()); }

TEST_F(WindowTest, ToolButtonsChooseTheToolAndShowWhichIsCurrent) {
  // Pan, tool 1, stands between two others, so its pointer has to appear and also go away again.
  for (int tool : {3, 1, 6, 0}) {
    const std::string name = "imgTool(" + std::to_string(tool) + ")";
    centreClick(child<QWidget>(name.c_str()));
    EXPECT_EQ(ed().tools.current(), static_cast<Tool>(tool));
    // Checks the whole row, so that a button left sunken by the previous choice is caught too.
    for (int i = 0; i < kToolCount; ++i) {
      const std::string other = "imgTool(" + std::to_string(i) + ")";
      EXPECT_EQ(child<ImageButton>(other.c_str())->isSunken(), i == tool) << "after " << name;
    }
    // The Pan tool shows the four-way pointer over the map.
    EXPECT_EQ(map()->cursor().shape(), tool == 1 ? Qt::SizeAllCursor : Qt::ArrowCursor) << name;
  }
}

TEST_F(WindowTest, PanelControlsReachTheirHandlers) {
  // The lines start out shown, so a single click clears the box and the flag behind it.
  centreClick(child<QWidget>("chkLines"));
  EXPECT_FALSE(child<QAbstractButton>("chkLines")->isChecked());
  EXPECT_FALSE(ed().render.showLines);

  centreClick(child<QWidget>("chkHeight"));
  EXPECT_TRUE(ed().render.heightFilterOn);

  centreClick(child<QWidget>("cmdBkg(1)"));
  EXPECT_TRUE(ed().render.tracingPaperOn);
  centreClick(child<QWidget>("cmdBkg(2)"));
  EXPECT_FALSE(ed().render.underlayOn);

  // setValue reaches the handler through the slider's change signal, which Qt sends only when the
  // value really changes.
  child<QSlider>("sldBrightness")->setValue(77);
  EXPECT_EQ(ed().render.brightness, 77);

  // A marker makes its layer active and ticks its box.
  centreClick(child<QWidget>("lbActiveLayer(2)"));
  EXPECT_EQ(ed().doc.activeLayer(), 2);
  EXPECT_TRUE(child<QAbstractButton>("chkLayer(2)")->isChecked());
  EXPECT_EQ(child<Swatch>("lbActiveLayer(2)")->colour(), QColor(255, 0, 0));
  EXPECT_EQ(child<Swatch>("lbActiveLayer(0)")->colour(), QColor(255, 255, 255));

  // Dragging the red slider to its right end gives 255 and paints the active colour.
  Swatch* red = child<Swatch>("sldColor(0)");
  // x equal to the width lies one pixel past the last column, the far end of the range. The left
  // button is given as held, which makes a lone move count as a drag.
  mouse(red, QEvent::MouseMove, QPoint(red->width(), 3), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(ed().palette.activeColor, (Rgb{255, 0, 0}));
  EXPECT_EQ(red->caption(), QStringLiteral("255"));
  EXPECT_EQ(child<Swatch>("lblActiveColor")->colour(), QColor(255, 0, 0));

  // A right press on a swatch stores the active colour there.
  Swatch* swatch = child<Swatch>("lblColor(5)");
  // The press alone must store the colour, so no release is sent. The preset is saved under the
  // swatch's own index, 5, as decimal parts joined by commas.
  mouse(swatch, QEvent::MouseButtonPress, QPoint(2, 2), Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(swatch->colour(), QColor(255, 0, 0));
  EXPECT_EQ(settings.get("colorPresets", "5", ""), "255,0,0");
}

TEST_F(WindowTest, RightPressOnHeightFilterAsksForTheRange) {
  // Queued first because the prompt opens and takes its answer inside the mouse events below.
  dialogs.inputAnswers.push_back("250");
  QWidget* box = child<QWidget>("chkHeight");
  mouse(box, QEvent::MouseButtonPress, QPoint(3, 3), Qt::RightButton, Qt::RightButton);
  mouse(box, QEvent::MouseButtonRelease, QPoint(3, 3), Qt::RightButton, Qt::NoButton);
  ASSERT_EQ(dialogs.prompts.size(), 1u);
  EXPECT_FLOAT_EQ(ed().render.heightRange, 250.0f);
  EXPECT_FALSE(ed().render.heightFilterOn);  // the right button does not tick the box
}

TEST_F(WindowTest, MenuEntriesReachTheirHandlers) {
  trigger("mnuAbout");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], aboutText());

  // No file name comes back from this dialog, so the test ends at the request itself and loads
  // nothing.
  dialogs.openAnswers.push_back(std::nullopt);
  trigger("mnuLoadLayer(2)");
  ASSERT_EQ(dialogs.openRequests.size(), 1u);
  EXPECT_EQ(dialogs.openRequests[0].filterList, "Text files (*.txt)|*.txt|All Files(*.*)|*.*");

  dialogs.inputAnswers.push_back("");
  trigger("mnuToolsFindLabel");
  EXPECT_EQ(dialogs.prompts.size(), 1u);
}

TEST_F(WindowTest, MapMouseAndKeysReachTheDispatch) {
  mouse(map(), QEvent::MouseMove, QPoint(100, 40), Qt::NoButton, Qt::NoButton);
  // At scale 1 with no offset the map point equals the twips: 100 * 15 = 1500 and 40 * 15 = 600.
  // The location text puts y first and negates both, giving "-600 , -1500".
  EXPECT_FLOAT_EQ(ed().pointer.mousePoint.x, 1500);
  EXPECT_FLOAT_EQ(ed().pointer.mousePoint.y, 600);
  EXPECT_EQ(child<QLineEdit>("lblX")->text(), QStringLiteral("1500"));
  EXPECT_EQ(child<QLineEdit>("lblY")->text(), QStringLiteral("600"));
  EXPECT_EQ(child<QLabel>("lblLoc")->text(), QStringLiteral("Loc: -600 , -1500"));

  // An arrow moves the view by 10, and by 500 with Shift.
  key(map(), Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_FLOAT_EQ(ed().view.offsetX, 500);
  key(map(), Qt::Key_Down);
  EXPECT_FLOAT_EQ(ed().view.offsetY, 10);
  // The keypad's minus takes 0.01 off the scale and the main keyboard's equals sign puts it back:
  // 1 to 0.99 to 1.
  key(map(), Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_FLOAT_EQ(ed().view.currentScale, 0.99f);
  key(map(), Qt::Key_Equal);
  EXPECT_FLOAT_EQ(ed().view.currentScale, 1.0f);
  EXPECT_EQ(child<ZoomStrip>("lblScale")->caption(), QStringLiteral("Scale: 1"));

  // Z held on the map is what the wheel looks at.
  QKeyEvent zDown(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier);
  // Press and release are sent apart here, since the held state has to be seen between them.
  QApplication::sendEvent(map(), &zDown);
  EXPECT_TRUE(ed().pointer.zDown);
  QKeyEvent zUp(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier);
  QApplication::sendEvent(map(), &zUp);
  EXPECT_FALSE(ed().pointer.zDown);
}

// The X, Y and location readouts show the map point under a still mouse whatever moves
// the view under it; off the map they keep what they showed.
TEST_F(WindowTest, TheReadoutsFollowTheViewUnderAStillMouse) {
  // One line from (-400, -300) to (500, 200) gives the two fit commands some content to fit.
  ASSERT_TRUE(
      loadIntoLayer(ed(), ed(), ed(), ed(), ed().controls, "zone.txt", {"L -400,-300,0,500,200,0,0,0,0\r\n"}, 0));
  window->mirror();
  const auto readouts = [&] {
    return child<QLineEdit>("lblX")->text() + " " + child<QLineEdit>("lblY")->text() + " " +
           child<QLabel>("lblLoc")->text();
  };
  const auto underTheMouse = [&] {
    // The expected text is worked out from the current view each time, so the cases need no fixed
    // numbers.
    const MapVertex m = ed().view.screenToWorld(ed().pointer.mousePoint);
    return QString::fromStdString(numberText(m.x) + " " + numberText(m.y) + " " + locText(m));
  };
  const struct {
    const char* name;
    // The changes run one after another in the same window. Fit Content comes after the pan and
    // the zooms, so that it again has a view to change.
    std::function<void()> change;
  } cases[] = {
      {"an arrow key", [&] { key(map(), Qt::Key_Left); }},
      {"the fit button",
       [&] {
         QWidget* fit = child<QWidget>("imgAutoSize");
         mouse(fit, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
         mouse(fit, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
       }},
      {"Shift and an arrow key", [&] { key(map(), Qt::Key_Up, Qt::ShiftModifier); }},
      {"the zoom key", [&] { key(map(), Qt::Key_Equal); }},
      {"View, Zoom In", [&] { trigger("mnuZoomIn"); }},
      {"View, Fit Content to Screen", [&] { trigger("mnuFitContent"); }},
  };
  mouse(map(), QEvent::MouseMove, QPoint(100, 40), Qt::NoButton, Qt::NoButton);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const View before = ed().view;
    const QString shown = readouts();
    c.change();
    // A change that left the view alone would prove nothing about the readouts, so it stops the
    // test.
    ASSERT_FALSE(ed().view == before);
    EXPECT_NE(readouts(), shown);
    EXPECT_EQ(readouts(), underTheMouse());
  }

  // Gone from the map, the mouse leaves them as they were; back on it (with no move yet)
  // they follow the point it came in at.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(map(), &leave);
  const QString shown = readouts();
  // The view does move here, but with the mouse gone the old texts must stay.
  key(map(), Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(readouts(), shown);
  QEnterEvent enter(QPointF(30, 70), QPointF(map()->mapToGlobal(QPoint(30, 70))), QPointF());
  QApplication::sendEvent(map(), &enter);
  key(map(), Qt::Key_Right);
  // The point comes from the enter event alone: 30 * 15 = 450 and 70 * 15 = 1050.
  EXPECT_EQ(ed().pointer.mousePoint, (SurfacePoint{450, 1050}));
  EXPECT_EQ(readouts(), underTheMouse());
}

TEST_F(WindowTest, RightDragPansTheMap) {
  mouse(map(), QEvent::MouseButtonPress, QPoint(50, 50), Qt::RightButton, Qt::RightButton);
  mouse(map(), QEvent::MouseMove, QPoint(70, 40), Qt::NoButton, Qt::RightButton);
  // The drag goes 20 pixels right and 10 up, so the offsets are 20 * 15 = 300 and -10 * 15 = -150.
  EXPECT_FLOAT_EQ(ed().view.offsetX, 300);
  EXPECT_FLOAT_EQ(ed().view.offsetY, -150);
  EXPECT_EQ(map()->cursor().shape(), Qt::SizeAllCursor);
  mouse(map(), QEvent::MouseButtonRelease, QPoint(70, 40), Qt::RightButton, Qt::NoButton);
  // The pointer shape is checked after a move with no button held, and the Pointer tool has stayed
  // current throughout the drag.
  mouse(map(), QEvent::MouseMove, QPoint(71, 40), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(map()->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(ed().tools.current(), Tool::pointer);
}

TEST_F(WindowTest, TheLabelBoxOpensInPlaceAndTakesLatin1Text) {
  centreClick(child<QWidget>("imgTool(5)"));
  auto* box = child<QLineEdit>("txtCaption");
  leftClick(map(), QPoint(60, 80));
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->pos(), QPoint(60, 80));
  EXPECT_EQ(box->text(), QStringLiteral("(New Label)"));
  // The whole text is selected, so the first typed character replaces it.
  EXPECT_EQ(box->selectedText(), QStringLiteral("(New Label)"));

  type(box, QString::fromUtf8("Caf\xc3\xa9 gate"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_FALSE(box->isVisible());
  ASSERT_EQ(ed().doc.labelCount(), 1);
  // The two UTF-8 bytes of the accented letter are stored as the single Latin-1 byte e9, and the
  // space becomes an underscore. The label sits where the click was: 60 * 15 = 900 and 80 * 15 =
  // 1200.
  EXPECT_EQ(ed().doc.labels()[0].text, "Caf\xe9_gate");
  EXPECT_FLOAT_EQ(ed().doc.labels()[0].position.x, 900);
  EXPECT_FLOAT_EQ(ed().doc.labels()[0].position.y, 1200);

  // Escape closes a reopened box without adding anything.
  leftClick(map(), QPoint(10, 10));
  EXPECT_TRUE(box->isVisible());
  // The box starts again from the standard text, not from the label typed before.
  EXPECT_EQ(box->text(), QStringLiteral("(New Label)"));
  QTest::keyClicks(box, QStringLiteral("North"));
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(ed().doc.labelCount(), 1);
}

TEST_F(WindowTest, TheCrosshairMarksTheMapAndCopiesTheLocation) {
  centreClick(child<QWidget>("imgTool(6)"));
  mouse(map(), QEvent::MouseMove, QPoint(50, 30), Qt::NoButton, Qt::NoButton);
  mouse(map(), QEvent::MouseButtonPress, QPoint(50, 30), Qt::LeftButton, Qt::LeftButton);
  const QColor lines(192, 0, 0);
  // The match is exact over the whole picture: a missing pixel fails, and so does one of this
  // colour away from the lines.
  EXPECT_TRUE(samePixels(pixelsOf(map()->surface().image(), lines), crosshairLinesOf(QPoint(50, 30), map()->size())));
  EXPECT_EQ(dialogs.clipboard, child<QLabel>("lblLoc")->text().toStdString());
  // The press copies the location: y is 30 * 15 = 450 and x is 50 * 15 = 750, both negated.
  EXPECT_EQ(dialogs.clipboard, "Loc: -450 , -750");

  centreClick(child<QWidget>("imgTool(0)"));
  EXPECT_TRUE(pixelsOf(map()->surface().image(), lines).isEmpty());
}

// The Line tool's band is painted over the map picture by the frames, not kept in a widget:
// it shows as soon as the mouse moves, and Escape takes it off the picture at once.
TEST_F(WindowTest, TheLineToolsBandIsPaintedOverTheMapAndEscapeTakesItOff) {
  centreClick(child<QWidget>("imgTool(3)"));
  // Halfway along the band drawn below from (20, 20) to (120, 20), well away from its ends.
  const QPoint onBand(70, 20);
  auto shown = [&] { return map()->surface().image().pixelColor(onBand); };
  const QColor without = shown();
  // Were this pixel black already, finding it black later would not show that the band was
  // painted.
  ASSERT_NE(without, QColor(Qt::black));
  // The click is complete before the move, so the band has to follow a mouse with no button held.
  leftClick(map(), QPoint(20, 20));
  mouse(map(), QEvent::MouseMove, QPoint(120, 20), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(shown(), QColor(Qt::black));
  key(map(), Qt::Key_Escape);
  EXPECT_EQ(shown(), without);
  EXPECT_EQ(ed().doc.lineCount(), 0);
}

TEST_F(WindowTest, TheRubberBandFollowsASelectDrag) {
  centreClick(child<QWidget>("imgTool(2)"));
  // copy() makes a picture of its own, which later painting on the map's surface cannot alter.
  const QImage unmarked = map()->surface().image().copy();
  mouse(map(), QEvent::MouseButtonPress, QPoint(60, 50), Qt::LeftButton, Qt::LeftButton);
  mouse(map(), QEvent::MouseMove, QPoint(10, 20), Qt::NoButton, Qt::LeftButton);
  const QImage spanned = map()->surface().image().copy();
  // The drag runs up and to the left, so the box starts at its end point: from (60, 50) to (10,
  // 20) it is 50 wide and 30 high.
  const QRegion box = outlineOf(QRect(10, 20, 50, 30));
  EXPECT_TRUE(samePixels(differingRegion(unmarked, spanned), box));
  // The check above finds which pixels changed; this one adds that they are black.
  EXPECT_TRUE(samePixels(pixelsOf(spanned, QColor(0, 0, 0)).intersected(box), box));
  mouse(map(), QEvent::MouseButtonRelease, QPoint(10, 20), Qt::LeftButton, Qt::NoButton);
  EXPECT_TRUE(differingRegion(unmarked, map()->surface().image()).isEmpty());
}

// The frame paints the select box and the crosshair's lines where their widgets stood:
// on the pixels nearest the twips the tools keep, one pixel wide, the box outlined in
// black on the parchment and the lines across the whole map. A box of a single pixel
// showed no outline and shows none. An exported picture is the map without the marks.
TEST_F(WindowTest, TheSelectBoxAndTheCrosshairAreMarksOfTheFrameAndNotOfAnExportedPicture) {
  constexpr float T = kTwipsPerPixel;
  const struct {
    const char* name;
    Tool tool;
    // In the one-pixel case x goes from 30.2 to 31.3, rounded 30 to 31, and y from 40 to 40.6,
    // rounded 40 to 41, which leaves a box of 1 by 1.
    SurfacePoint press, to;  // between pixels, so that each edge is rounded
    QColor colour;
    // When false the expected region is empty, and the Select drag must then leave the picture
    // entirely unchanged.
    bool shown;
  } cases[] = {
      {"select box", Tool::select, {61.6f * T, 50.4f * T}, {10.3f * T, 19.5f * T}, QColor(0, 0, 0), true},
      {"select box a pixel wide", Tool::select, {30.2f * T, 40 * T}, {31.3f * T, 12.6f * T}, QColor(0, 0, 0), true},
      {"select box of one pixel", Tool::select, {30.2f * T, 40 * T}, {31.3f * T, 40.6f * T}, QColor(0, 0, 0), false},
      {"crosshair", Tool::crosshair, {50.5f * T, 29.4f * T}, {50.5f * T, 29.4f * T}, QColor(192, 0, 0), true},
  };
  const std::string folder = testing::makeTempDir();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    chooseTool(ed(), ed(), ed(), ed(), ed(), ed().controls, c.tool);
    // Taken after the tool is chosen and before the press, so it holds the map without this case's
    // mark.
    const QImage unmarked = map()->surface().image().copy();
    // Given to the editor directly in twips, because a QPoint would lose the fractions of a pixel.
    // The crosshair needs no move after it.
    mapPress(ed(), MouseButton::left, {}, c.press);
    if (c.tool == Tool::select) mapMove(ed(), MouseButton::left, {}, c.to);
    const QImage marked = map()->surface().image().copy();
    const Controls& f = ed().controls;
    // Built from the positions the tools have stored, so this tests how they are painted, not how
    // the mouse set them.
    const QRegion where = !c.shown ? QRegion()
                          : c.tool == Tool::select
                              ? outlineOf(toPixelRect(f.selectBox))
                              : crosshairLinesOf({toPixels(f.crosshairX), toPixels(f.crosshairY)}, map()->size());
    // Comparing two empty regions would succeed, so a mark that should show must cover some
    // pixels.
    ASSERT_EQ(where.isEmpty(), !c.shown);
    EXPECT_TRUE(samePixels(pixelsOf(marked, c.colour).intersected(where), where));
    // The crosshair's text comes with its lines; the box is all a Select drag shows.
    if (c.tool == Tool::select) {
      EXPECT_TRUE(samePixels(differingRegion(unmarked, marked), where));
    }

    // The case's index names the file, 0.png to 3.png, so no export overwrites another. PNG is
    // lossless, which allows the comparison by pixel.
    const std::string path = folder + "/" + std::to_string(&c - cases) + ".png";
    dialogs.saveAnswers.push_back(path);
    exportPicture(ed());
    const QImage exported(QString::fromStdString(path));
    ASSERT_FALSE(exported.isNull());
    EXPECT_TRUE(differingRegion(unmarked, exported).isEmpty());
    // Released only now, so that the mark was still up during the export and the next case starts
    // with no button held.
    mapRelease(ed(), MouseButton::left, {}, c.to);
  }
}

TEST_F(WindowTest, DroppedFilesOpenIntoTheEmptyLayers) {
  const std::string folder = testing::makeTempDir();
  const std::string first = folder + "/zone one.txt";
  const std::string second = folder + "/zone_1.txt";
  const std::string rows = testing::readFileBytes(testing::testData("small_zone.txt"));
  ASSERT_FALSE(rows.empty());
  testing::writeFileBytes(first, rows);
  testing::writeFileBytes(second, rows);

  QMimeData data;
  // The web address between the two files must be passed over without using up a layer: the files
  // land in layers 0 and 1, in list order.
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)),
                QUrl(QStringLiteral("https://example.invalid/remote.txt")),
                QUrl::fromLocalFile(QString::fromStdString(second))});
  const QPoint at(20, 20);
  // Qt would send a drop only after the enter was accepted. sendEvent skips that rule, so the
  // acceptance is checked separately.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(map(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(map(), &drop);

  EXPECT_EQ(ed().doc.layerFileNames()[0], first);
  EXPECT_EQ(ed().doc.layerFileNames()[1], second);
  EXPECT_GT(ed().doc.lineCount(), 0);
  EXPECT_EQ(child<QAbstractButton>("chkLayer(0)")->text(), QStringLiteral("zone one.txt"));
  EXPECT_EQ(child<QAbstractButton>("chkLayer(1)")->text(), QStringLiteral("zone_1.txt"));

  // Something that is not a list of local files is refused.
  QMimeData text;
  text.setText(QStringLiteral("L 1,2,3,4,5,6,0,0,0"));
  QDragEnterEvent refused(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  // Starts as not accepted, so only an acceptance by the map could make the check below fail.
  refused.setAccepted(false);
  QApplication::sendEvent(map(), &refused);
  EXPECT_FALSE(refused.isAccepted());
}

}  // namespace
}  // namespace cartovane
