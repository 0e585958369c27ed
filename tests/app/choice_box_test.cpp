// The editable list of the Qt dialog services: the choices in a combo box the user can
// type over, the proposed one shown, the box over the window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QTimer>
#include <functional>

#include "app/qt_dialogs.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

// Each test gets a shown parent window and a dialog service built on it, so a box can be checked
// for the window it belongs to.
class ChoiceBox : public ::testing::Test {
 protected:
  void SetUp() override {
    main.setGeometry(300, 200, 900, 700);
    main.show();
    QApplication::processEvents();
  }
  // Declared before dialogs, whose initializer takes its address; members are built in this order
  // and destroyed in reverse.
  QWidget main;
  QtDialogs dialogs{&main};
  const std::vector<std::string> floors{"-480, -415  (536 lines)", "-415, -90  (9186 lines)"};
};

TEST_F(ChoiceBox, OffersTheChoicesWithTheProposedOneAndTakesAPickOrATypedAnswer) {
  QStringList items;
  bool editable = false;
  QString proposed, title, label;
  QWidget* parent = nullptr;
  // Set up before inputWithChoices, since the box exists only during that call; the lambda copies
  // out what the checks below need.
  whenOpen<QInputDialog>(
      [&](QInputDialog* box) {
        items = box->comboBoxItems();
        editable = box->isComboBoxEditable();
        // Read before the index changes below, while the box still shows the proposal, floors[1].
        proposed = box->textValue();
        title = box->windowTitle();
        label = box->labelText();
        parent = box->parentWidget();
        auto* combo = box->findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr);
        // Moves from proposed row 1 to row 0, so a result of floors[0] proves the pick is
        // returned, not the proposal.
        combo->setCurrentIndex(0);
      },
      QDialog::Accepted);
  EXPECT_EQ(dialogs.inputWithChoices("Pick a floor:", "Select by Height", floors, 1), floors[0]);
  EXPECT_EQ(items, (QStringList{QString::fromStdString(floors[0]), QString::fromStdString(floors[1])}));
  EXPECT_TRUE(editable);
  EXPECT_EQ(proposed.toStdString(), floors[1]);
  EXPECT_EQ(title, QStringLiteral("Select by Height"));
  EXPECT_EQ(label, QStringLiteral("Pick a floor:"));
  EXPECT_EQ(parent, &main);

  // This text matches no row of floors, yet comes back unchanged.
  whenOpen<QInputDialog>([](QInputDialog* box) { box->setTextValue(QStringLiteral("-400, -300")); }, QDialog::Accepted);
  EXPECT_EQ(dialogs.inputWithChoices("Pick a floor:", "Select by Height", floors, 0), "-400, -300");

  // Rejecting gives an empty string even though floors[0] was proposed.
  whenOpen<QInputDialog>([](QInputDialog*) {}, QDialog::Rejected);
  EXPECT_EQ(dialogs.inputWithChoices("Pick a floor:", "Select by Height", floors, 0), "");
}

}  // namespace
}  // namespace cartovane
