// Making layers of floors and reshaping through the real window: a zone opened whole, its
// upper floor picked in Select by Height (Ctrl+H) and sent to layer 2 (Alt+2), a corner
// dragged with the Pointer and the selection moved with Move Selection (Ctrl+M), then
// saved and compared byte for byte.

#include <QTest>
#include <filesystem>

#include "document/map_file.h"
#include "interaction/zoom.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

using testing::readFileBytes;
using testing::testData;

// Scale 7.5 and the map origin at pixel (200, 200): a pixel is 2 map units, and map (x, y)
// lies under pixel (200 + x / 2, 200 + y / 2).
constexpr float kScale = 7.5f;
constexpr float kOffset = 3000;  // twips
QPoint pixelOf(int mapX, int mapY) { return {200 + mapX / 2, 200 + mapY / 2}; }

class FloorsWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    showSized(900, 600);
    ASSERT_GE(map()->width(), 400);
    ASSERT_GE(map()->height(), 400);
    folder = testing::makeTempDir();
    for (const char* name : {"tower.txt", "tower_1.txt"})
      std::filesystem::copy_file(testData(std::string("floors/") + name), folder + "/" + name);
    dialogs.openAnswers.push_back(folder + "/tower.txt");
    trigger("mnuOpenWholeZone");
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
    ASSERT_EQ(ed().doc.lineCount(), 10);
    setCurrentScale(navigation(ed(), ed(), ed(), ed().controls, ed().dialogs), kScale);
    ed().view.offsetX = kOffset;
    ed().view.offsetY = kOffset;
    window->mirror();
    map()->setFocus(Qt::OtherFocusReason);
  }

  void saveAll() {
    QTest::keyClick(map(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  }

  std::string folder;
};

TEST_F(FloorsWindowTest, TheUpperFloorPickedByHeightIsSavedIntoALayerFileOfItsOwn) {
  QAction* toLayer2 = menuEntry(*window, {"Edit", "Move Selection to Layer", "2 Layer 2"});
  ASSERT_NE(toLayer2, nullptr) << "captioned as the layer box";
  EXPECT_NE(menuEntry(*window, {"Edit", "Move Selection to Layer", "1 tower_1.txt"}), nullptr);

  const std::string upper = "20.5, 41  (4 lines)";
  dialogs.inputAnswers.push_back(upper);
  QTest::keyClick(map(), Qt::Key_H, Qt::ControlModifier);
  ASSERT_EQ(dialogs.choiceOffers.size(), 1u);
  EXPECT_EQ(dialogs.choiceOffers[0].choices, (std::vector<std::string>{"0, 20.5  (6 lines)", upper}));
  const std::size_t selected = ed().doc.selectedLineCount() + ed().doc.selectedLabelCount();
  EXPECT_EQ(selected, 5u);

  QTest::keyClick(map(), Qt::Key_2, Qt::AltModifier);
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  // Layer 2 has no file yet: the save says so and asks for one.
  dialogs.saveAnswers.push_back(folder + "/tower_2.txt");
  QTest::keyClick(map(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], "The layer 2 needs to have a file defined for me to save.");
  EXPECT_EQ(readFileBytes(folder + "/tower.txt"), readFileBytes(testData("floors/tower_ground.txt")));
  EXPECT_EQ(readFileBytes(folder + "/tower_2.txt"), readFileBytes(testData("floors/tower_2.txt")));
  EXPECT_EQ(readFileBytes(folder + "/tower_1.txt"), readFileBytes(testData("floors/tower_1.txt")));

  // One step: undone, the base layer is its file again.
  QTest::keyClick(map(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(layerFileText(ed().doc, 0, RowForm::asRead), readFileBytes(testData("floors/tower.txt")));
}

// The corner (0, 0, 0) of the ground floor joins two walls; a third wall starts at (0, 0)
// one unit higher. Dragged by 10 pixels left and 5 up, the corner takes both joined walls
// along and leaves the third. The layer files are read before the base file, so the
// ground floor's first wall is the second line. Move Selection then lifts the selected wall by 2.5.
TEST_F(FloorsWindowTest, ADraggedCornerAndAMovedWallAreSavedWhereTheyWereTaken) {
  click(map(), pixelOf(50, 0));
  ASSERT_TRUE(ed().doc.lineSelected(1));
  const QPoint corner = pixelOf(0, 0);
  mouse(map(), QEvent::MouseMove, corner, Qt::NoButton, Qt::NoButton);
  mouse(map(), QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
  for (int i = 1; i <= 5; ++i)
    mouse(map(), QEvent::MouseMove, corner - QPoint(2 * i, i), Qt::NoButton, Qt::LeftButton);
  mouse(map(), QEvent::MouseButtonRelease, corner - QPoint(10, 5), Qt::LeftButton, Qt::NoButton);
  EXPECT_TRUE(ed().doc.lineSelected(1));
  EXPECT_FALSE(ed().doc.lineSelected(4));

  dialogs.inputAnswers.push_back("0, 0, 2.5");
  QTest::keyClick(map(), Qt::Key_M, Qt::ControlModifier);
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  saveAll();
  EXPECT_EQ(readFileBytes(folder + "/tower.txt"), readFileBytes(testData("floors/tower_reshaped.txt")));
  EXPECT_EQ(readFileBytes(folder + "/tower_1.txt"), readFileBytes(testData("floors/tower_1.txt")));

  // Two steps, the move and the drag: undone, the file's rows again.
  QTest::keyClick(map(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(map(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(layerFileText(ed().doc, 0, RowForm::asRead), readFileBytes(testData("floors/tower.txt")));
}

}  // namespace
}  // namespace cartovane
