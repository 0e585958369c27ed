// The Qt dialog services as the user sees them: the icon of each kind of box, the box over
// the main window, input titles whole, and layer captions that keep long file names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "app/panel_widgets.h"
#include "app/qt_dialogs.h"
#include "editor/open_map.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

struct SeenBox {
  bool seen = false;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QWidget* parent = nullptr;
  QPoint centre;
  QString title;
};

class BoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main.setGeometry(300, 200, 900, 700);
    main.show();
    QApplication::processEvents();
  }
  std::function<void(QMessageBox*)> record(SeenBox& seen) {
    return [&seen](QMessageBox* box) {
      seen.seen = true;
      seen.icon = box->icon();
      seen.parent = box->parentWidget();
      seen.centre = box->frameGeometry().center();
      seen.title = box->windowTitle();
    };
  }
  void expectOverMain(const SeenBox& seen) {
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.parent, &main);
    EXPECT_LE((seen.centre - main.frameGeometry().center()).manhattanLength(), 4)
        << "box centre " << seen.centre.x() << "," << seen.centre.y();
    EXPECT_EQ(seen.title, QStringLiteral("Cartovane"));
  }

  QWidget main;
  QtDialogs dialogs{&main};
};

TEST_F(BoxTest, AMessageHasTheInformationIconAndOpensOverTheWindow) {
  SeenBox seen;
  whenOpen<QMessageBox>(record(seen), QMessageBox::Ok);
  dialogs.message("Cannot open the underlay picture \"/a/b.jpg\": not a picture");
  expectOverMain(seen);
  EXPECT_EQ(seen.icon, QMessageBox::Information);
}

TEST_F(BoxTest, TheSaveQuestionHasTheQuestionIconAndOpensOverTheWindow) {
  SeenBox seen;
  whenOpen<QMessageBox>(record(seen), QMessageBox::Discard);
  EXPECT_EQ(dialogs.askSaveDiscardCancel("Save the changes to Layer 1?"), SaveAnswer::discard);
  expectOverMain(seen);
  EXPECT_EQ(seen.icon, QMessageBox::Question);
}

// Every title the program gives an input box is shown whole, not cut to "Enter ... value".
TEST_F(BoxTest, InputBoxesAreWideEnoughForTheirTitles) {
  const char* const titles[] = {"Enter Color value", "Enter new value", "Cartovane"};
  for (const char* title : titles) {
    SCOPED_TRACE(title);
    int width = 0, titleWidth = 0;
    QWidget* parent = nullptr;
    whenOpen<QInputDialog>(
        [&](QInputDialog* box) {
          width = box->width();
          titleWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
          parent = box->parentWidget();
          box->setTextValue(QStringLiteral("42"));
        },
        QDialog::Accepted);
    EXPECT_EQ(dialogs.input("Set new value (0-255)", title, "7"), "42");
    EXPECT_EQ(parent, &main);
    // The title bar holds the title beside the window's icon and its buttons.
    EXPECT_GE(width, titleWidth + 120) << "title " << titleWidth << " px in a box of " << width;
  }
  // Cancelled, the answer is empty.
  whenOpen<QInputDialog>([](QInputDialog*) {}, QDialog::Rejected);
  EXPECT_EQ(dialogs.input("Set new value (0-255)", "Enter Color value", "7"), "");
}

// The file dialogs as Qt shows them: the title, the folder, the proposed name and the file
// type chosen are the ones the command asked for.
TEST_F(BoxTest, FileDialogsOpenAsAsked) {
  const QString folder = QString::fromStdString(testing::makeTempDir());
  const std::string filters = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
  const struct {
    bool save;
    FileRequest request;
    QString selected;  // what the name box proposes, as a path
  } cases[] = {
      {false, {"Open Zone", folder.toStdString() + "/", "", filters}, QString()},
      {true, {"Save Layer 2 As", folder.toStdString() + "/", "zone_2.txt", filters},
       folder + QStringLiteral("/zone_2.txt")},
      {true, {"", folder.toStdString(), "", filters}, QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.title);
    QString title, directory, filter, selected;
    whenOpen<QFileDialog>(
        [&](QFileDialog* box) {
          title = box->windowTitle();
          directory = box->directory().absolutePath();
          filter = box->selectedNameFilter();
          if (c.save) selected = box->selectedFiles().value(0);
        },
        QDialog::Rejected);
    if (c.save)
      EXPECT_EQ(dialogs.saveFile(c.request), std::nullopt);
    else
      EXPECT_EQ(dialogs.openFile(c.request), std::nullopt);
    EXPECT_EQ(title, c.request.title.empty() ? QStringLiteral("Cartovane") : QString::fromStdString(c.request.title));
    EXPECT_EQ(directory, folder);
    EXPECT_EQ(filter, QStringLiteral("Text Files (*.txt *.TXT)"));
    if (!c.selected.isEmpty()) {
      EXPECT_EQ(selected, c.selected);
    }
  }
}

// The layer boxes' size on the panel: 1560 by 195 twips.
TEST(LayerCaption, WholeWhenItFitsElsewiseCutInTheMiddle) {
  struct Case {
    const char* name;
    bool fits;
  };
  const Case cases[] = {{"Base Layer", true}, {"Layer 3", true}, {"templeveeshan_3.txt", false},
                        {"a_zone_with_a_very_long_name_2.txt", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WrappingCheckBox box(QString::fromLatin1(c.name));
    box.resize(104, 13);
    EXPECT_EQ(box.shownText(), box.text()) << "the panel's fixed captions are left as they are";
    box.setElideMiddle(true);
    const QString shown = box.shownText();
    if (c.fits) {
      EXPECT_EQ(shown, box.text());
      continue;
    }
    // Wide enough, the whole name shows.
    box.resize(box.fontMetrics().horizontalAdvance(box.text()) + 60, 13);
    EXPECT_EQ(box.shownText(), box.text());
    // Too narrow, both ends stay: the zone's name and the layer's number.
    EXPECT_NE(shown, box.text());
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_EQ(shown.left(3), box.text().left(3)) << shown.toStdString();
    EXPECT_EQ(shown.right(4), QStringLiteral(".txt")) << shown.toStdString();
    EXPECT_LE(box.fontMetrics().horizontalAdvance(shown), 104);
  }
}

// In the real window: a layer opened from a long file name names its whole path in the
// tool tip, whatever the caption can show.
TEST_F(WindowTest, ALayersToolTipNamesItsWholePath) {
  const std::string folder = testing::makeTempDir() + "/maps of the planes";
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/templeveeshan_3.txt";
  testing::writeFileBytes(path, "L 0,0,0,1,1,0,0,0,0\r\n");
  auto* box = child<WrappingCheckBox>("chkLayer(3)");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->toolTip(), QStringLiteral("Layer Visibility"));

  ASSERT_TRUE(loadMapFile(ed(), ed(), ed(), ed(), ed().controls, path, 3).ok());
  window->mirror();

  EXPECT_EQ(box->text(), QStringLiteral("templeveeshan_3.txt"));
  EXPECT_TRUE(box->toolTip().contains(QString::fromStdString(path))) << box->toolTip().toStdString();
  EXPECT_TRUE(box->toolTip().startsWith(QStringLiteral("Layer Visibility")));
  const QString shown = box->shownText();
  EXPECT_TRUE(shown == box->text() || (shown.startsWith(QStringLiteral("temple")) &&
                                       shown.endsWith(QStringLiteral("_3.txt")) && shown.contains(QChar(0x2026))))
      << shown.toStdString();
}

}  // namespace
}  // namespace cartovane
