// A walk in the game drawn as map lines through the editor's commands: Record Trail on a
// followed log, with its band and its chains ending as the log, the recording or the zone
// do, and Import Trail from Log over a log of several evenings and zones.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/history.h"
#include "editor/edit_menu.h"
#include "editor/editor.h"
#include "editor/game_commands.h"
#include "editor/layers.h"
#include "editor/trail_commands.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::contains;
using testing::EditorFixture;

// The log's row for the player at map point (x, y, z): the game writes y and x, their
// signs turned, then z.
std::string locationRow(int second, float x, float y, float z) {
  std::ostringstream row;
  row << "[Mon Dec 18 20:" << (10 + second / 60) << ":" << (second % 60 < 10 ? "0" : "") << second % 60
      << " 2026] Your Location is " << -y << ", " << -x << ", " << z << "\r\n";
  return row.str();
}

bool samePoint(const MapVertex& a, const MapVertex& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

struct Corner {
  float x, y;
};

// A walk around the corners, a location every 4 map units, each off the straight line by
// up to 0.8 units either way, as a player's steps are.
std::vector<MapVertex> walkedRound(const std::vector<Corner>& corners, float z) {
  std::vector<MapVertex> walk;
  int n = 0;
  for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
    const Corner a = corners[i], b = corners[i + 1];
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    const int steps = static_cast<int>(length / 4);
    for (int s = 0; s < steps; ++s, ++n) {
      const float t = static_cast<float>(s) / static_cast<float>(steps);
      const float noise = 0.8f * std::sin(static_cast<float>(n) * 2.3f);
      // Across the way walked.
      const float nx = -(b.y - a.y) / length, ny = (b.x - a.x) / length;
      walk.push_back({a.x + t * (b.x - a.x) + noise * nx, a.y + t * (b.y - a.y) + noise * ny, z});
    }
  }
  walk.push_back({corners.back().x + 0.5f, corners.back().y - 0.4f, z});
  return walk;
}

class RecordTrailTest : public ::testing::Test {
 protected:
  RecordTrailTest() {
    ed.palette.activeColor = {10, 120, 200};
    setActiveLayer(ed, ed, ed, ed, ed.controls, 2);
  }
  void append(const std::string& bytes) {
    std::ofstream out(log, std::ios::binary | std::ios::app);
    out << bytes;
  }
  void walk(const std::vector<MapVertex>& points) {
    for (const MapVertex& p : points) append(locationRow(second++, p.x, p.y, p.z));
    pollGameLog(ed);
  }
  void startRecording(const MapVertex& standing) {
    append(locationRow(second++, standing.x, standing.y, standing.z));
    followGameLogFile(ed, ed, ed, ed, ed, ed.controls, log);
    ASSERT_TRUE(ed.gameLog);
    toggleRecordTrail(ed);
    ASSERT_TRUE(ed.trail);
  }
  // How far the point lies from the nearest corner.
  static float offCorner(const MapVertex& v, const std::vector<Corner>& corners) {
    float best = 1e9f;
    for (const Corner& c : corners) best = std::min(best, std::hypot(v.x - c.x, v.y - c.y));
    return best;
  }

  EditorFixture f;
  Editor& ed = f.ed;
  std::string log = testing::makeTempDir() + "/eqlog_Walker_test.txt";
  int second = 0;
};

const std::vector<Corner> kSquare = {{0, 0}, {400, 0}, {400, 300}, {0, 300}, {0, 0}};

TEST_F(RecordTrailTest, ASquareWalkedWithNoiseBecomesFourLinesInOneStep) {
  ed.doc.addLine({{-900, -900, 0}, {-800, -900, 0}});
  const std::size_t before = ed.doc.lines().size();
  startRecording({0, 0, -12.5f});
  std::vector<MapVertex> square = walkedRound(kSquare, -12.5f);
  // Every location of a poll counts, not only its newest: the walk comes in two polls.
  walk({square.begin(), square.begin() + 120});
  EXPECT_EQ(ed.doc.lines().size(), before) << "the chain goes in when it ends";
  // While recording, the kept points and the band to the player are an overlay.
  const std::optional<Overlays::Trail> shown = trailOverlay(ed, ed.palette.activeColor);
  ASSERT_TRUE(shown);
  EXPECT_GT(shown->kept.size(), 20u);
  // The log's rows give the numbers to six digits.
  EXPECT_NEAR(shown->player.x, square[119].x, 0.01);
  EXPECT_NEAR(shown->player.y, square[119].y, 0.01);
  EXPECT_EQ(shown->colour, ed.palette.activeColor);
  walk({square.begin() + 120, square.end()});

  toggleRecordTrail(ed);
  EXPECT_FALSE(ed.trail);
  EXPECT_FALSE(trailOverlay(ed, ed.palette.activeColor));
  ASSERT_EQ(ed.doc.lines().size(), before + 4);
  for (std::size_t i = before; i < ed.doc.lines().size(); ++i) {
    const MapLine& l = ed.doc.line(i);
    EXPECT_LE(offCorner(l.start, kSquare), 2.0f) << i;
    EXPECT_LE(offCorner(l.end, kSquare), 2.0f) << i;
    EXPECT_EQ(l.layer, 2);
    EXPECT_EQ(l.colour(), (Rgb{10, 120, 200}));
    EXPECT_FLOAT_EQ(l.start.z, -12.5f);
  }
  // It closes on its own start.
  EXPECT_TRUE(samePoint(ed.doc.line(before + 3).end, ed.doc.line(before).start));
  EXPECT_EQ(ed.controls.status.lastCommand, "Recorded a trail of 4 lines");

  EXPECT_EQ(editMenu(ed).undoCaption, "Undo Record trail");
  undo(ed);
  EXPECT_EQ(ed.doc.lines().size(), before) << "one undo takes the whole chain back";
  EXPECT_TRUE(f.dialogs.messages.empty());
}

TEST_F(RecordTrailTest, AJumpEndsOneChainAndBeginsTheNextEachItsOwnStep) {
  startRecording({0, 0, 0});
  walk(walkedRound({{0, 0}, {200, 0}}, 0));
  EXPECT_TRUE(ed.doc.lines().empty());
  // A gate: 3000 units away, and the walk goes on there.
  walk(walkedRound({{3000, 3000}, {3000, 3200}}, 0));
  ASSERT_EQ(ed.doc.lines().size(), 1u) << "the jump ended the first chain";
  EXPECT_LE(offCorner(ed.doc.line(0).end, {{200, 0}}), 2.0f);
  stopFollowingGameLog(ed);
  EXPECT_FALSE(ed.trail) << "the log stopped, and the recording with it";
  ASSERT_EQ(ed.doc.lines().size(), 2u);
  EXPECT_LE(offCorner(ed.doc.line(1).start, {{3000, 3000}}), 2.0f);
  undo(ed);
  EXPECT_EQ(ed.doc.lines().size(), 1u);
}

TEST_F(RecordTrailTest, ItsEndsSnapToEndPointsWithinReachHeightIncluded) {
  ed.doc.addLine({{-5, 3, 40}, {-300, 3, 40}, 0, 0, 0, 2});
  ed.view.currentScale = 1;  // the reach is 8 pixels: 120 map units
  startRecording({0, 0, 0});
  walk(walkedRound({{0, 0}, {300, 0}}, 0));
  toggleRecordTrail(ed);
  ASSERT_EQ(ed.doc.lines().size(), 2u);
  EXPECT_TRUE(samePoint(ed.doc.line(1).start, {-5, 3, 40}));
  EXPECT_NE(ed.doc.line(1).end.x, -5.0f);

  // Without snapping the ends stay where they were walked.
  ed.pointer.snapToEndPoints = false;
  startRecording({0, 0, 0});
  walk(walkedRound({{0, 0}, {300, 0}}, 0));
  toggleRecordTrail(ed);
  ASSERT_EQ(ed.doc.lines().size(), 3u);
  EXPECT_NEAR(ed.doc.line(2).start.x, 0, 1);
}

TEST_F(RecordTrailTest, TheChainEndsWhenTheZoneClosesAndRecordingGoesOn) {
  startRecording({0, 0, 0});
  walk(walkedRound({{0, 0}, {250, 0}}, 0));
  closeAllLayers(ed);
  EXPECT_TRUE(ed.doc.lines().empty());
  EXPECT_TRUE(ed.trail);
  undo(ed);
  ASSERT_EQ(ed.doc.lines().size(), 1u) << "the walk went into the zone before it closed";
  EXPECT_EQ(editMenu(ed).undoCaption, "Undo Record trail");
}

TEST_F(RecordTrailTest, WithoutAFollowedLogThereIsNothingToRecord) {
  toggleRecordTrail(ed);
  EXPECT_FALSE(ed.trail);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_TRUE(contains(f.dialogs.messages[0], "Follow Game Log")) << f.dialogs.messages[0];
}

// Import Trail from Log: a log of three evenings, two in one zone and one in another.
class ImportTrailTest : public RecordTrailTest {
 protected:
  ImportTrailTest() {
    std::string text = "[Mon Dec 18 19:59:00 2026] Welcome to EverQuest!\r\n"
                       "[Mon Dec 18 19:59:10 2026] You have entered The Feerrott.\r\n";
    const auto evening = [&](const char* day, int hour, const std::vector<MapVertex>& walk) {
      walked.push_back(walk.size());
      int s = 0;
      for (const MapVertex& p : walk) {
        std::ostringstream row;
        row << "[" << day << " Dec " << (day[0] == 'M' ? 18 : 19) << " " << hour << ":" << (10 + s / 60) << ":"
            << (s % 60 < 10 ? "0" : "") << s % 60 << " 2026] Your Location is " << -p.y << ", " << -p.x << ", "
            << p.z << "\r\n";
        text += row.str();
        ++s;
      }
    };
    evening("Mon", 20, walkedRound({{0, 0}, {400, 0}, {400, 300}}, 0));
    // Within the hour: the same evening.
    text += "[Mon Dec 18 21:05:00 2026] You have entered Oggok.\r\n";
    evening("Mon", 21, walkedRound({{-2000, 0}, {-2000, 500}}, 0));
    text += "[Tue Dec 19 19:00:00 2026] Welcome to EverQuest!\r\n"
            "[Tue Dec 19 19:00:05 2026] You have entered The Feerrott.\r\n";
    evening("Tue", 19, walkedRound({{400, 300}, {0, 300}, {0, 0}}, 0));
    testing::writeFileBytes(log, text);
  }
  std::vector<std::size_t> walked;  // the locations of each walk
};

TEST_F(ImportTrailTest, EveryLocationOfOneZoneComesInAsOneStep) {
  const std::string every = "Every location in the log (" + std::to_string(walked[0] + walked[1] + walked[2]) + ")";
  f.dialogs.openAnswers.push_back(log);
  f.dialogs.inputAnswers.push_back(every);
  f.dialogs.inputAnswers.push_back("The Feerrott (2 walks)");
  importTrailFromLog(ed);
  ASSERT_TRUE(f.dialogs.messages.empty()) << f.dialogs.messages[0];
  ASSERT_EQ(f.dialogs.choiceOffers.size(), 2u);
  const std::vector<std::string> evenings = {
      every, "Mon Dec 18 19:59:00 2026 (" + std::to_string(walked[0] + walked[1]) + " locations)",
      "Tue Dec 19 19:00:00 2026 (" + std::to_string(walked[2]) + " locations)"};
  EXPECT_EQ(f.dialogs.choiceOffers[0].choices, evenings);
  EXPECT_EQ(f.dialogs.choiceOffers[1].choices, (std::vector<std::string>{"The Feerrott (2 walks)", "Oggok (1 walk)"}));

  // Monday's two lines and Tuesday's two, whose ends meet Monday's: the square closed.
  ASSERT_EQ(ed.doc.lines().size(), 4u);
  EXPECT_TRUE(samePoint(ed.doc.line(2).start, ed.doc.line(1).end));
  EXPECT_TRUE(samePoint(ed.doc.line(3).end, ed.doc.line(0).start));
  for (const MapLine& l : ed.doc.lines()) {
    EXPECT_EQ(l.layer, 2);
    EXPECT_LE(offCorner(l.start, kSquare), 2.0f);
    EXPECT_LE(offCorner(l.end, kSquare), 2.0f);
  }
  EXPECT_EQ(ed.controls.status.lastCommand, "Imported 4 lines from eqlog_Walker_test.txt (2 walks)");
  EXPECT_EQ(editMenu(ed).undoCaption, "Undo Import trail");
  undo(ed);
  EXPECT_TRUE(ed.doc.lines().empty());
}

TEST_F(ImportTrailTest, AnEveningChosenTakesOnlyTheLocationsFromItsTimeStampOn) {
  f.dialogs.openAnswers.push_back(log);
  f.dialogs.inputAnswers.push_back("Tue Dec 19 19:00:00 2026 (" + std::to_string(walked[2]) + " locations)");
  importTrailFromLog(ed);
  ASSERT_TRUE(f.dialogs.messages.empty()) << f.dialogs.messages[0];
  EXPECT_EQ(f.dialogs.choiceOffers.size(), 1u) << "Tuesday walks one zone: no question which";
  ASSERT_EQ(ed.doc.lines().size(), 2u);
  EXPECT_LE(offCorner(ed.doc.line(0).start, {{400, 300}}), 2.0f);

  // A typed stamp that is none is named, and nothing comes in.
  f.dialogs.openAnswers.push_back(log);
  f.dialogs.inputAnswers.push_back("yesterday");
  importTrailFromLog(ed);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_TRUE(contains(f.dialogs.messages[0], "is not a time stamp")) << f.dialogs.messages[0];
  EXPECT_EQ(ed.doc.lines().size(), 2u);
}

TEST_F(ImportTrailTest, ALogWithoutLocationsOrNoLogAtAllIsNamed) {
  testing::writeFileBytes(log, "[Mon Dec 18 19:59:00 2026] Welcome to EverQuest!\r\n");
  f.dialogs.openAnswers.push_back(log);
  importTrailFromLog(ed);
  f.dialogs.openAnswers.push_back(log + ".gone");
  importTrailFromLog(ed);
  ASSERT_EQ(f.dialogs.messages.size(), 2u);
  EXPECT_TRUE(contains(f.dialogs.messages[0], "holds no location rows")) << f.dialogs.messages[0];
  EXPECT_TRUE(contains(f.dialogs.messages[1], log + ".gone: cannot read")) << f.dialogs.messages[1];
  EXPECT_TRUE(ed.doc.lines().empty());
  EXPECT_EQ(f.dialogs.openRequests[0].title, "Import Trail from Log");
}

}  // namespace
}  // namespace cartovane
