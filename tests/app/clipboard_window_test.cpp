// Copy, Paste and Select All through the real window: the keys reach the Edit menu from
// the map and the panels, the pasted layer is saved as the rows that were pasted, and the
// label box keeps the same keys for its own text while it has the focus.

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include "document/map_file.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

using testing::readFileBytes;
using testing::testData;

class ClipboardWindow : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    activate();
    map()->setFocus(Qt::OtherFocusReason);
    folder = testing::makeTempDir();
  }

  QWidget* indexed(const char* base, int i) {
    return child<QWidget>((std::string(base) + "(" + std::to_string(i) + ")").c_str());
  }
  void makeActive(MapLayer layer) { click(indexed("lbActiveLayer", layer), QPoint(3, 3)); }
  // Keys go where the focus is, as a keyboard's do.
  void keyOnFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
  }
  std::string saveActiveLayerAs(const std::string& name) {
    const std::string path = folder + "/" + name;
    dialogs.saveAnswers.push_back(path);
    trigger("mnuFileSaveLayerAs");
    return path;
  }
  int selectedRecords() {
    int n = 0;
    n += static_cast<int>(ed().doc.selectedLineCount() + ed().doc.selectedLabelCount());
    return n;
  }

  std::string folder;
};

TEST_F(ClipboardWindow, RowsCopiedFromOneLayerArePastedIntoAnotherAndSavedAsTheyWere) {
  dialogs.openAnswers.push_back(testData("small_zone.txt"));
  trigger("mnuLoadLayer(0)");
  ASSERT_EQ(ed().doc.lineCount(), 3);
  const std::string rows = readFileBytes(testData("clipboard/small_zone_rows.txt"));

  ASSERT_EQ(QApplication::focusWidget(), map());
  keyOnFocus(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(selectedRecords(), 5);
  keyOnFocus(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(dialogs.clipboard, rows);

  makeActive(3);
  map()->setFocus(Qt::OtherFocusReason);
  keyOnFocus(Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  EXPECT_EQ(selectedRecords(), 5);
  EXPECT_EQ(readFileBytes(saveActiveLayerAs("pasted.txt")), rows);

  // The same keys work with a panel control holding the focus, and Ctrl+Z takes the paste
  // back as one step.
  makeActive(2);
  QWidget* linesBox = child<QWidget>("chkLines");
  linesBox->setFocus(Qt::OtherFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), linesBox);
  dialogs.clipboard = readFileBytes(testData("clipboard/pasted_rows.txt"));
  keyOnFocus(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(testing::contains(dialogs.messages[0], "row 3: field 6 (z2) is not a number")) << dialogs.messages[0];
  EXPECT_EQ(selectedRecords(), 4);
  EXPECT_EQ(readFileBytes(saveActiveLayerAs("walked.txt")),
            readFileBytes(testData("clipboard/pasted_layer.txt")));
  keyOnFocus(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(ed().doc.layerHasRecords(2));
  EXPECT_EQ(layerFileText(ed().doc, 3), rows);
}

TEST_F(ClipboardWindow, TheLabelBoxKeepsCopyPasteAndSelectAllForItsText) {
  ASSERT_TRUE(ed().doc.addLineFromText("0,0,0,10,10,0,0,0,0"));
  const std::string rows = "L 1,2,3,4,5,6,7,8,9\r\n";
  dialogs.clipboard = rows;
  QGuiApplication::clipboard()->setText(QStringLiteral("stale"));

  click(indexed("imgTool", 5), QPoint(5, 5));
  click(map(), QPoint(60, 80));
  auto* box = child<QLineEdit>("txtCaption");
  ASSERT_TRUE(box->isVisible());
  ASSERT_TRUE(box->hasFocus());
  QTest::keyClicks(box, QStringLiteral("North gate"));
  EXPECT_EQ(box->selectedText().toStdString(), "");

  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(box->selectedText().toStdString(), "North gate");
  QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "North gate");
  QTest::keyClick(box, Qt::Key_End);
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box->text().toStdString(), "North gateNorth gate");

  // None of the three reached the Edit menu: no record was selected, copied or pasted.
  EXPECT_EQ(selectedRecords(), 0);
  EXPECT_EQ(dialogs.clipboard, rows);
  EXPECT_EQ(ed().doc.lineCount(), 1);

  QTest::keyClick(box, Qt::Key_Return);
  ASSERT_EQ(ed().doc.labelCount(), 1);
  EXPECT_EQ(ed().doc.label(0).text, "North_gateNorth_gate");
}

}  // namespace
}  // namespace cartovane
