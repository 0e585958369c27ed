// The X, Y and Z boxes and Tools > Take Z from Selection through the real window: typed
// with the keyboard where the focus is, as a user types.

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cmath>

#include "app/panel_widgets.h"
#include "interaction/zoom.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

// Drives the coordinate boxes of the real window with synthetic clicks and keys, then checks three
// things together: the text in the box, the editor's view, and which widget holds the keyboard
// focus. The fixture sizes the window first, since clicks need laid-out widgets. Its helpers type
// into a box, click the map and add lines at chosen heights. The tests cover a height used by
// newly drawn lines, refused text and Escape, centring on a typed point, and taking the height
// from selected lines.
class HeightBoxesWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    showSized(900, 600);
  }

  QLineEdit* box(const char* name) { return child<QLineEdit>(name); }

  // A click into the box, its text selected from the keyboard and typed over, then a key
  // to end it (Enter, Escape or none).
  void typeInto(QLineEdit* b, const QString& text, Qt::Key end = Qt::Key_unknown) {
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(5, b->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), b) << "a click gives the box the keys";
    QTest::keyClick(b, Qt::Key_End);
    QTest::keyClick(b, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(b, text);
    if (end != Qt::Key_unknown) QTest::keyClick(b, end);
  }

  QString focusName() const {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("<none>");
  }

  // Moves the pointer to the point with no button down before clicking there, as a real mouse
  // would.
  void clickMap(QPoint p) {
    mouse(map(), QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    click(map(), p);
  }

  // Only the heights and the selected flag vary. A new line is appended, so its index is the size
  // less one.
  void addLine(float z1, float z2, bool selected) {
    MapLine l;
    l.start = {0, 0, z1};
    l.end = {100, 50, z2};
    ed().doc.addLine(l);
    ed().doc.setLineSelected(ed().doc.lines().size() - 1, selected);
  }
};

TEST_F(HeightBoxesWindowTest, AZTypedIntoItsBoxIsTheHeightOfTheNextLine) {
  QLineEdit* z = box("lblZ");
  ASSERT_NE(z, nullptr);
  typeInto(z, QStringLiteral(" -360.50"), Qt::Key_Return);

  EXPECT_FLOAT_EQ(ed().view.currentZ, -360.5f);
  EXPECT_EQ(z->text(), QStringLiteral("-360.5")) << "the box shows the level as it was taken";
  EXPECT_EQ(focusName(), QStringLiteral("map")) << "Enter hands the keys back to the map";

  click(child<QWidget>("imgTool(3)"), QPoint(5, 5));
  clickMap(QPoint(20, 30));
  clickMap(QPoint(80, 30));
  ASSERT_EQ(ed().doc.lineCount(), 1);
  EXPECT_FLOAT_EQ(ed().doc.line(0).start.z, -360.5f);
  EXPECT_FLOAT_EQ(ed().doc.line(0).end.z, -360.5f);
}

TEST_F(HeightBoxesWindowTest, TypingIsNotOverwrittenAndARefusedTextStaysForTheUser) {
  QLineEdit* x = box("lblX");
  ASSERT_NE(x, nullptr);
  typeInto(x, QStringLiteral("east"));
  // The pointer moving over the map changes the readout, but not the box being typed in.
  mouse(map(), QEvent::MouseMove, QPoint(100, 40), Qt::NoButton, Qt::NoButton);
  window->runOneFrame();
  // Pixel 100 is 1500 map units at 15 twips a pixel, and row 40 gives the 600 expected in the Y
  // box.
  EXPECT_EQ(ed().controls.readoutX, "1500");
  EXPECT_EQ(x->text(), QStringLiteral("east"));
  EXPECT_EQ(box("lblY")->text(), QStringLiteral("600")) << "the other box follows";

  // A copy, not a reference, so the later comparisons see any change to the view.
  const View before = ed().view;
  QTest::keyClick(x, Qt::Key_Return);
  EXPECT_TRUE(ed().view == before) << "a text without a number moves nothing";
  EXPECT_EQ(x->text(), QStringLiteral("east"));
  EXPECT_EQ(x->selectedText(), QStringLiteral("east")) << "selected, to be typed over";
  EXPECT_EQ(focusName(), QStringLiteral("lblX"));

  QTest::keyClick(x, Qt::Key_Escape);
  EXPECT_EQ(x->text(), QStringLiteral("1500")) << "Escape puts the readout back";
  EXPECT_EQ(focusName(), QStringLiteral("map"));
  EXPECT_TRUE(ed().view == before);

  QLineEdit* z = box("lblZ");
  // 1e999 is beyond the range of a double, so it is refused like text without a number and the
  // level stays 0.
  typeInto(z, QStringLiteral("1e999"), Qt::Key_Enter);
  EXPECT_FLOAT_EQ(ed().view.currentZ, 0);
  EXPECT_EQ(z->text(), QStringLiteral("1e999"));
  QTest::keyClick(z, Qt::Key_Escape);
  EXPECT_EQ(z->text(), QStringLiteral("0"));
}

TEST_F(HeightBoxesWindowTest, ATypedXAndYBringThatPointToTheMiddleOfTheMap) {
  setCurrentScale(navigation(ed(), ed(), ed(), ed().controls, ed().dialogs), 2.0f);
  window->mirror();
  // X and Y are entered one after the other, so the second entry must keep the coordinate set by
  // the first.
  typeInto(box("lblX"), QStringLiteral("100"), Qt::Key_Return);
  typeInto(box("lblY"), QStringLiteral("-50"), Qt::Key_Return);

  const SurfacePoint centre = ed().view.toSurface({100, -50, 0});
  EXPECT_NEAR(centre.x, ed().surface->width() / 2, 0.01);
  EXPECT_NEAR(centre.y, ed().surface->height() / 2, 0.01);
  EXPECT_FLOAT_EQ(ed().view.currentScale, 2.0f);
  EXPECT_EQ(box("lblX")->text(), QStringLiteral("100"));
  EXPECT_EQ(box("lblY")->text(), QStringLiteral("-50"));
  // The label gives Y before X, both negated: X 100 and Y -50 read as 50 , -100.
  EXPECT_EQ(child<QLabel>("lblLoc")->text(), QStringLiteral("Loc: 50 , -100"));
  EXPECT_EQ(focusName(), QStringLiteral("map"));
}

TEST_F(HeightBoxesWindowTest, TakeZFromSelectionOnTheToolsMenuSetsTheBoxAndTheLevel) {
  QAction* take = menuEntry(*window, {"Tools", "Take Z from Selection"});
  ASSERT_NE(take, nullptr);
  EXPECT_EQ(take->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));

  take->trigger();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(testing::contains(dialogs.messages[0], "no line or label is selected"));
  EXPECT_FLOAT_EQ(ed().view.currentZ, 0);

  addLine(-360, -360, true);
  addLine(-350, -340, true);
  addLine(500, 500, false);
  map()->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(map(), Qt::Key_T, Qt::ControlModifier);
  // The expected level is the median of the selected ends: of -360, -360, -350 and -340 the middle
  // two average -355. The mean would be -352.5 and the middle of the range -350, and counting the
  // unselected line at 500 would give -345.
  EXPECT_FLOAT_EQ(ed().view.currentZ, -355);
  EXPECT_EQ(box("lblZ")->text(), QStringLiteral("-355"));
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

}  // namespace
}  // namespace cartovane
