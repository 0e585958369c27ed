// The link to the game through the editor's commands: a typed location, a followed log,
// and the label and the line begun at the player.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/edit_menu.h"
#include "editor/editor.h"
#include "editor/mirror.h"
#include "editor/game_commands.h"
#include "editor/label_commands.h"
#include "editor/map_input.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::contains;
using testing::EditorFixture;
using testing::SurfaceCall;

// The view starts away from the origin at scale 2, so a command that dropped the scale or left the
// offsets alone would fail the centre and scale checks.
class GameCommandsTest : public ::testing::Test {
 protected:
  GameCommandsTest() {
    ed.view.currentScale = 2;
    ed.view.offsetX = 300;
    ed.view.offsetY = 700;
  }

  // Go to Location with the typed answer.
  void goTo(const std::string& typed) {
    // The answer has to be queued first, since the command takes it from the fake dialog while it
    // runs.
    f.dialogs.inputAnswers.push_back(typed);
    goToGameLocation(ed);
  }
  // The map point at the centre of the surface.
  MapVertex centre() const { return ed.view.screenToWorld(f.surface.width() / 2, f.surface.height() / 2); }
  // Checks the stored position and also the overlay handed to the painter. A failed ASSERT here
  // leaves only this helper, so the calling test carries on.
  void expectPlayerAt(float x, float y, float z) {
    ASSERT_TRUE(ed.tools.player());
    EXPECT_FLOAT_EQ(ed.tools.player()->x, x);
    EXPECT_FLOAT_EQ(ed.tools.player()->y, y);
    EXPECT_FLOAT_EQ(ed.tools.player()->z, z);
    const Overlays shown = ed.tools.overlays();
    ASSERT_TRUE(shown.player);
    EXPECT_FLOAT_EQ(shown.player->x, x);
    EXPECT_FLOAT_EQ(shown.player->y, y);
  }

  EditorFixture f;
  Editor& ed = f.ed;
};

TEST_F(GameCommandsTest, GoToLocationCentresTheViewOnTheGamesPointAndMarksIt) {
  // The game gives y before x, both with the opposite sign to the map, and z as it is. So "-50,
  // 70, -360" becomes x = -70, y = 50, z = -360. A time stamp before the words, or bare numbers
  // without them, make no difference.
  const struct {
    const char* typed;
    float x, y, z;
  } cases[] = {
      {"Your Location is 1234.56, -789.00, 12.34", 789, -1234.56f, 12.34f},
      {"[Mon Dec 18 20:15:03 2026] Your Location is -50, 70, -360", -70, 50, -360},
      {"-50, 70, -360", -70, 50, -360},
  };
  // The cases share one editor, so each one also moves the view and the marker on from where the
  // case before left them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    goTo(c.typed);
    EXPECT_TRUE(f.dialogs.messages.empty());
    expectPlayerAt(c.x, c.y, c.z);
    EXPECT_NEAR(centre().x, c.x, 0.01);
    EXPECT_NEAR(centre().y, c.y, 0.01);
    EXPECT_FLOAT_EQ(ed.view.currentScale, 2) << "the scale stays";
    // The typed z goes to the player alone: even -360 leaves the drawing level at 0.
    EXPECT_FLOAT_EQ(ed.view.currentZ, 0) << "the level stays";
  }
  EXPECT_EQ(f.dialogs.prompts.back().title, "Go to Location");
}

TEST_F(GameCommandsTest, TheMarkerIsPaintedWhereTheViewDrawsThePoint) {
  goTo("-50, 70, -360");
  // Forgets what was painted so far, so that the circle found below comes from this one frame.
  f.surface.reset();
  drawFrame(ed, ed, ed, ed, ed.controls);
  // The point is converted with z 0 while the player stands at -360, so the match also needs the
  // height not to shift the marker. Both sides use the same view, which is why the coordinates can
  // be compared exactly.
  const SurfacePoint p = ed.view.toSurface({-70, 50, 0});
  bool painted = false;
  for (const SurfaceCall& c : f.surface.ofKind(SurfaceCall::Circle))
    painted |= c.x1 == p.x && c.y1 == p.y;
  EXPECT_TRUE(painted);
  EXPECT_EQ(ed.doc.labelCount() + ed.doc.lineCount(), 0) << "a mark, never a record";
}

TEST_F(GameCommandsTest, TextThatIsNoLocationIsNamedAndMovesNothing) {
  const View before = ed.view;
  // Too few numbers, words in place of numbers, and one number too many.
  for (const char* typed : {"1234.56, -789.00", "Your Location is north", "1, 2, 3, 4"}) {
    SCOPED_TRACE(typed);
    // Cleared for each case, so that exactly one message belongs to the text just typed.
    f.dialogs.messages.clear();
    goTo(typed);
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_TRUE(contains(f.dialogs.messages[0], std::string("\"") + typed + "\" is not a location"))
        << f.dialogs.messages[0];
    EXPECT_EQ(ed.view, before);
    EXPECT_FALSE(ed.tools.player());
  }
  f.dialogs.messages.clear();
  // An empty answer is not reported as a bad location, unlike the texts above.
  goTo("");  // Cancel
  EXPECT_TRUE(f.dialogs.messages.empty());
  EXPECT_EQ(ed.view, before);
}

TEST_F(GameCommandsTest, WithoutAPlayerTheCommandsAtThePlayerSaySoAndDoNothing) {
  addLabelAtPlayer(ed);
  startLineAtPlayer(ed);
  ASSERT_EQ(f.dialogs.messages.size(), 2u);
  EXPECT_TRUE(contains(f.dialogs.messages[0], "Add Label at Player: the player's location is not known"));
  EXPECT_TRUE(contains(f.dialogs.messages[1], "Start Line at Player: the player's location is not known"));
  // The refusal comes before the caption is asked for, so no typed caption is ever lost.
  EXPECT_TRUE(f.dialogs.prompts.empty());
  EXPECT_EQ(ed.tools.current(), Tool::pointer);
  EXPECT_EQ(ed.doc.labelCount(), 0);
}

TEST_F(GameCommandsTest, AddLabelAtPlayerPlacesItThereInTheActiveColourSizeAndLayer) {
  goTo("Your Location is -50, 70, -360.5");
  // Colour, layer and label size are set after the location is known, so the label has to take
  // them at the moment it is added.
  ed.palette.activeColor = {0, 128, 255};
  ed.doc.setActiveLayer(2);
  setLabelSize(ed, 2);
  ed.view.currentZ = 15;  // the player's own height counts, not the level
  f.dialogs.inputAnswers.push_back(" Camp  spot ");
  addLabelAtPlayer(ed);
  ASSERT_EQ(ed.doc.labelCount(), 1);
  const MapLabel& p = ed.doc.labels()[0];
  EXPECT_FLOAT_EQ(p.position.x, -70);
  EXPECT_FLOAT_EQ(p.position.y, 50);
  EXPECT_FLOAT_EQ(p.position.z, -360.5f);
  EXPECT_EQ(p.colour(), (Rgb{0, 128, 255}));
  EXPECT_EQ(p.size, 2);
  EXPECT_EQ(p.layer, 2);
  // The outer spaces are cut off and each inner one becomes an underscore, so the two spaces
  // inside " Camp  spot " give two underscores.
  EXPECT_EQ(p.text, "Camp__spot");

  // The label is a single undo step: one undo takes it away whole and one redo brings it back.
  undo(ed);
  EXPECT_EQ(ed.doc.labelCount(), 0);
  redo(ed);
  EXPECT_EQ(ed.doc.labelCount(), 1);

  // Cancel, or the default caption, places nothing, as in the Label tool's box.
  for (const char* typed : {"", "(New Label)"}) {
    f.dialogs.inputAnswers.push_back(typed);
    addLabelAtPlayer(ed);
  }
  // Still the one label that redo restored.
  EXPECT_EQ(ed.doc.labelCount(), 1);
}

TEST_F(GameCommandsTest, StartLineAtPlayerBeginsTheChainThereAndTheNextClickDrawsIt) {
  goTo("Your Location is -50, 70, -360.5");
  // The level differs from the player's -360.5, so the two ends of the line show which height each
  // of them took.
  ed.view.currentZ = -355;
  ed.palette.activeColor = {255, 0, 0};
  startLineAtPlayer(ed);
  EXPECT_EQ(ed.tools.current(), Tool::line);
  EXPECT_TRUE(shownControls(ed).toolSunken[static_cast<int>(Tool::line)]);
  EXPECT_TRUE(ed.tools.line().chainOpen());
  // The player's point only opens the chain. A line is recorded once a second point is given.
  EXPECT_EQ(ed.doc.lineCount(), 0);

  // The z given here is irrelevant to the click: the end of the line takes the current level,
  // -355, as checked below.
  const SurfacePoint click = ed.view.toSurface({40, 90, 0});
  mapMove(ed, MouseButton::none, {}, click);
  ASSERT_TRUE(ed.tools.overlays().rubberBand) << "the band runs from the player";
  EXPECT_EQ(ed.tools.overlays().rubberBand->drawnFrom(ed.view), ed.view.toSurface({-70, 50, 0}));
  mapPress(ed, MouseButton::left, {}, click);
  mapRelease(ed, MouseButton::left, {}, click);
  // One click is enough because the player's position already served as the chain's first point.
  ASSERT_EQ(ed.doc.lineCount(), 1);
  const MapLine& l = ed.doc.lines()[0];
  EXPECT_FLOAT_EQ(l.start.x, -70);
  EXPECT_FLOAT_EQ(l.start.y, 50);
  EXPECT_FLOAT_EQ(l.start.z, -360.5f);
  EXPECT_FLOAT_EQ(l.end.x, 40);
  EXPECT_FLOAT_EQ(l.end.y, 90);
  EXPECT_FLOAT_EQ(l.end.z, -355);
  EXPECT_EQ(l.colour(), (Rgb{255, 0, 0}));
  undo(ed);
  EXPECT_EQ(ed.doc.lineCount(), 0);
}

class FollowLogTest : public GameCommandsTest {
 protected:
  // Must stay declared before log, whose initial value is built from it; members are initialised
  // in the order they are declared. The log file itself does not exist until the first append.
  std::string folder = testing::makeTempDir();
  std::string log = folder + "/eqlog_Tester_test.txt";
  // Binary mode keeps the "\r\n" bytes as given. The stream closes on return, so the bytes are in
  // the file before the next poll.
  void append(const std::string& bytes) {
    std::ofstream out(log, std::ios::binary | std::ios::app);
    out << bytes;
  }
};

TEST_F(FollowLogTest, TheMarkerFollowsTheLogAndOnlyTheFirstLocationMovesTheView) {
  append("[Mon Dec 18 20:00:00 2026] Your Location is 10, 20, 30\r\n");
  f.dialogs.openAnswers.push_back(log);
  chooseGameLog(ed);
  ASSERT_TRUE(ed.gameLog);
  EXPECT_EQ(ed.gameLog->path(), log);
  // Choosing the log already reads it once, with no poll in between: 10, 20, 30 in the log is -20,
  // -10, 30 on the map.
  expectPlayerAt(-20, -10, 30);
  EXPECT_NEAR(centre().x, -20, 0.01);
  EXPECT_NEAR(centre().y, -10, 0.01);

  // Taken after the first location has centred the view, to compare with the view after the
  // second.
  const View followed = ed.view;
  append("[Mon Dec 18 20:00:01 2026] Your Location is 11, 21, 31\r\n");
  pollGameLog(ed);
  expectPlayerAt(-21, -11, 31);
  EXPECT_EQ(ed.view, followed) << "the map stays under the user's hands";

  stopFollowingGameLog(ed);
  EXPECT_FALSE(ed.gameLog);
  append("[Mon Dec 18 20:00:02 2026] Your Location is 12, 22, 32\r\n");
  // With nothing followed the poll has no effect, and the marker keeps the last location read
  // while following.
  pollGameLog(ed);
  expectPlayerAt(-21, -11, 31);
  EXPECT_TRUE(f.dialogs.messages.empty());
}

TEST_F(FollowLogTest, TheDialogStartsWhereTheLastLogWasAndCancelChangesNothing) {
  append("no location yet\r\n");
  f.dialogs.openAnswers.push_back(log);
  chooseGameLog(ed);
  // A log without any location is still followed; there is just no player to show yet.
  EXPECT_TRUE(ed.gameLog);
  EXPECT_FALSE(ed.tools.player());
  stopFollowingGameLog(ed);
  // An empty optional stands for a cancelled file dialog.
  f.dialogs.openAnswers.push_back(std::nullopt);
  chooseGameLog(ed);
  EXPECT_FALSE(ed.gameLog);
  ASSERT_EQ(f.dialogs.openRequests.size(), 2u);
  // The folder outlives the end of following, so the second request starts in it.
  EXPECT_EQ(f.dialogs.openRequests[1].startFolder, folder + "/");
  EXPECT_TRUE(contains(f.dialogs.openRequests[0].filterList, "eqlog_*.txt"));
}

TEST_F(FollowLogTest, AMissingLogIsNamedOnceAndFollowingStops) {
  // Nothing has been appended yet, so the path names a file that does not exist.
  followGameLogFile(ed, ed, ed, ed, ed, ed.controls, log);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_EQ(f.dialogs.messages[0], "Cannot follow the game log \"" + log +
                                       "\": the file is not there. Following has stopped.");
  EXPECT_FALSE(ed.gameLog);

  // A log that goes while it is followed: one message, and the marker stays.
  append("Your Location is 1, 2, 3\n");
  followGameLogFile(ed, ed, ed, ed, ed, ed.controls, log);
  ASSERT_TRUE(ed.gameLog);
  std::filesystem::remove(log);
  pollGameLog(ed);
  // The poll before this one reported the loss and ended the following, so this one has nothing to
  // read and adds no message.
  pollGameLog(ed);
  // One message from the missing file at the top and one from the removal.
  EXPECT_EQ(f.dialogs.messages.size(), 2u);
  EXPECT_FALSE(ed.gameLog);
  expectPlayerAt(-2, -1, 3);
}

}  // namespace
}  // namespace cartovane
