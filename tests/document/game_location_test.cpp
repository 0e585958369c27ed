// Reading the game's locations: as typed and as the game logs them.

#include "document/game_location.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>

namespace cartovane {
namespace {

// One row of a table, shared by the two parameterized suites: one feeds the text to
// readGameLocation, the other to readMapLocation. The name becomes part of the test's name, so
// within a table it must be unique and hold only letters, digits and underscores. When read is
// false the coordinates are mere fillers: the test returns before comparing them.
struct LocationCase {
  const char* name;
  const char* text;
  bool read;
  float x, y, z;  // the map point, when read
};

// The game prints y, then x, both with the sign the map does not have; z as it is.
const LocationCase kLocationCases[] = {
    {"game_wording", "Your Location is 1234.56, -789.00, 12.34", true, 789, -1234.56f, 12.34f},
    {"with_the_log_time_stamp", "[Mon Dec 18 20:15:03 2026] Your Location is -50, 70, -360.5", true,
     -70, 50, -360.5f},
    {"bare_numbers", "1234.56, -789.00, 12.34", true, 789, -1234.56f, 12.34f},
    {"bare_numbers_between_blanks", "  10 20 30  ", true, -20, -10, 30},
    {"commas_without_blanks", "10,20,30", true, -20, -10, 30},
    {"other_letter_case_and_row_end", "your location is 1, 2, 3\r\n", true, -2, -1, 3},
    {"plus_signs", "+5, +6, +7", true, -6, -5, 7},
    {"zero_has_no_sign", "0, -0, 0", true, 0, 0, 0},
    {"two_numbers", "1234.56, -789.00", false, 0, 0, 0},
    {"four_numbers", "1, 2, 3, 4", false, 0, 0, 0},
    {"a_word_among_them", "1, north, 3", false, 0, 0, 0},
    {"a_number_with_more", "1, 2, 3abc", false, 0, 0, 0},
    {"beyond_a_float", "1e39, 2, 3", false, 0, 0, 0},
    {"the_words_alone", "Your Location is", false, 0, 0, 0},
    {"empty", "", false, 0, 0, 0},
    {"other_text", "You have entered The Feerrott.", false, 0, 0, 0},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LocationCase. Without it a failing case would be printed as the raw bytes of the struct rather
// than as the text that was read.
void PrintTo(const LocationCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// Holds no state. It is a type apart from MapLocationTest because a table is bound to a suite by
// its name, and the two readers disagree on some texts: "1234.56, -789.00" is refused here, while
// two bare numbers are a full map location there.
class GameLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(GameLocationTest, IsReadAsTheMapPointTheGameMeans) {
  const LocationCase& c = GetParam();
  std::string why;
  const std::optional<MapVertex> at = readGameLocation(c.text, why);
  // Must be an ASSERT: the lines below dereference the result, which is undefined for an empty
  // optional.
  ASSERT_EQ(at.has_value(), c.read) << why;
  if (!c.read) {
    EXPECT_FALSE(why.empty());
    return;
  }
  // For "10,20,30" the expected point is (-20, -10, 30): the second number negated is x, the first
  // negated is y, and z keeps its sign.
  EXPECT_FLOAT_EQ(at->x, c.x);
  EXPECT_FLOAT_EQ(at->y, c.y);
  EXPECT_FLOAT_EQ(at->z, c.z);
  for (float v : {at->x, at->y, at->z})
    if (v == 0) {
      // EXPECT_FLOAT_EQ takes -0 and 0 as equal, so the sign needs its own check. The row "0, -0,
      // 0" exercises it: merely negating its first number would give y as -0.
      EXPECT_FALSE(std::signbit(v)) << "a -0 would be saved as \"-0\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GameLocationTest, ::testing::ValuesIn(kLocationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same string serves both calls, so the second check also shows that a later failure gives its
// own reason: the text about three numbers does not contain "north".
TEST(GameLocation, AReasonTellsWhatIsWrong) {
  std::string why;
  EXPECT_FALSE(readGameLocation("1, 2", why));
  EXPECT_NE(why.find("three numbers"), std::string::npos) << why;
  EXPECT_FALSE(readGameLocation("1, north, 3", why));
  EXPECT_NE(why.find("\"north\" is not a number"), std::string::npos) << why;
}

// Only the game's own row moves the marker: one a player typed, quoting a location, does
// not, and neither does a row the game wrote about something else.
TEST(GameLogRow, OnlyTheGamesLocationRowCounts) {
  // Only whether a location is found is compared, not its value. Bare numbers after a time stamp
  // are refused here although readGameLocation takes bare numbers, because a log row needs the
  // game's wording as well.
  const struct {
    const char* row;
    bool location;
  } rows[] = {
      {"[Mon Dec 18 20:15:03 2026] Your Location is 1, 2, 3", true},
      {"[Mon Dec 18 20:15:03 2026] Your Location is 1, 2, 3\r", true},
      {"Your Location is 1, 2, 3", true},
      {"[Mon Dec 18 20:15:04 2026] Bob tells you, 'Your Location is 1, 2, 3'", false},
      {"[Mon Dec 18 20:15:05 2026] You say, 'Your Location is 1, 2, 3'", false},
      {"[Mon Dec 18 20:15:06 2026] 1, 2, 3", false},
      {"[Mon Dec 18 20:15:07 2026] Your Location is unknown", false},
      {"[Mon Dec 18 20:15:08 2026] You have entered Butcherblock Mountains.", false},
      {"", false},
  };
  for (const auto& r : rows) {
    // All rows fail at the same source line, so the trace is what tells which one it was.
    SCOPED_TRACE(r.row);
    EXPECT_EQ(locationInLogRow(r.row).has_value(), r.location);
  }
}

// A calibration point's map location: the map's own "x, y", or whatever the game printed.
const LocationCase kMapLocationCases[] = {
    {"map_units_as_in_a_row", "-3209.6035, 1520.25", true, -3209.6035f, 1520.25f, 0},
    {"map_units_without_blanks", "12,-7.5", true, 12, -7.5f, 0},
    {"map_units_between_blanks", "  100   200 ", true, 100, 200, 0},
    {"map_units_with_an_exponent", "1.5e3, -2E2", true, 1500, -200, 0},
    {"map_zero_has_no_sign", "-0, 0", true, 0, 0, 0},
    {"game_wording", "Your Location is 1234.56, -789.00, 12.34", true, 789, -1234.56f, 12.34f},
    {"game_log_row", "[Mon Dec 18 20:15:03 2026] Your Location is -50, 70, -360.5", true, -70, 50, -360.5f},
    {"game_numbers_alone", "1234.56, -789.00, 12.34", true, 789, -1234.56f, 12.34f},
    {"game_wording_with_two_numbers", "Your Location is 1, 2", false, 0, 0, 0},
    {"a_time_stamp_before_two_numbers", "[Mon Dec 18 20:15:03 2026] 1, 2", false, 0, 0, 0},
    {"one_number", "42", false, 0, 0, 0},
    {"four_numbers", "1, 2, 3, 4", false, 0, 0, 0},
    {"a_word", "north, 3", false, 0, 0, 0},
    {"beyond_a_float", "1e39, 2", false, 0, 0, 0},
    {"empty", "  ", false, 0, 0, 0},
};

class MapLocationTest : public ::testing::TestWithParam<LocationCase> {};

// Two bare numbers are x and y with their signs kept and z set to 0, so "12,-7.5" gives (12, -7.5,
// 0). Three numbers are the game's form, swapped and negated: "1234.56, -789.00, 12.34" gives x
// 789 and y -1234.56.
TEST_P(MapLocationTest, IsReadAsTheMapPointMeant) {
  const LocationCase& c = GetParam();
  std::string why;
  const std::optional<MapVertex> at = readMapLocation(c.text, why);
  ASSERT_EQ(at.has_value(), c.read) << why;
  if (!c.read) {
    EXPECT_FALSE(why.empty());
    return;
  }
  EXPECT_FLOAT_EQ(at->x, c.x);
  EXPECT_FLOAT_EQ(at->y, c.y);
  EXPECT_FLOAT_EQ(at->z, c.z);
  // The row "-0, 0" needs this, since the float comparison above accepts either zero.
  EXPECT_FALSE(std::signbit(at->x) && at->x == 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MapLocationTest, ::testing::ValuesIn(kMapLocationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The reason depends on the form the text takes. Four bare parts fit neither form, so both are
// named along with the count; the game's wording settles on its own form, so two numbers after it
// are too few.
TEST(MapLocation, AReasonTellsWhatIsWrong) {
  std::string why;
  EXPECT_FALSE(readMapLocation("1, 2, 3, 4", why));
  EXPECT_NE(why.find("two numbers, x and y, or the game's location"), std::string::npos) << why;
  EXPECT_NE(why.find("4 parts"), std::string::npos) << why;
  EXPECT_FALSE(readMapLocation("Your Location is 1, 2", why));
  EXPECT_NE(why.find("three numbers"), std::string::npos) << why;
  EXPECT_FALSE(readMapLocation("5, west", why));
  EXPECT_NE(why.find("\"west\" is not a number"), std::string::npos) << why;
}

// The time stamps of the log order the rows in time: across a day, a month and a year.
TEST(LogTime, IsReadFromARowAndAsTyped) {
  const std::optional<LogTime> row = logTimeOfRow("[Mon Dec 18 20:15:03 2026] Your Location is 1, 2, 3");
  ASSERT_TRUE(row);
  EXPECT_EQ(*row, (LogTime{2026, 12, 18, 20, 15, 3}));
  // The weekday, the brackets and the blanks around a stamp may be left out, and text after it is
  // ignored. A misspelt month or weekday, day 32, hour 24 or missing seconds refuse the whole
  // stamp.
  const struct {
    const char* text;
    std::optional<LogTime> time;
  } typed[] = {
      {"Mon Dec 18 20:15:03 2026", LogTime{2026, 12, 18, 20, 15, 3}},
      {"[Tue Jan 02 08:00:00 2027]", LogTime{2027, 1, 2, 8, 0, 0}},
      {"  Feb 9 23:59:59 2027  ", LogTime{2027, 2, 9, 23, 59, 59}},
      {"Wed Mar 3 07:07:07 2027 You have entered The Feerrott.", LogTime{2027, 3, 3, 7, 7, 7}},
      {"Dec 18 2026", std::nullopt},
      {"Mon Dez 18 20:15:03 2026", std::nullopt},
      {"Mon Dec 32 20:15:03 2026", std::nullopt},
      {"Mon Dec 18 24:15:03 2026", std::nullopt},
      {"Mon Dec 18 20:15 2026", std::nullopt},
      {"Hol Dec 18 20:15:03 2026", std::nullopt},
      {"yesterday", std::nullopt},
  };
  for (const auto& t : typed) {
    SCOPED_TRACE(t.text);
    std::string why;
    const std::optional<LogTime> got = readLogTime(t.text, why);
    // Compares optionals, so one check covers both outcomes: two empty ones are equal, and an
    // empty one never equals a time.
    EXPECT_EQ(got, t.time);
    if (!t.time) {
      EXPECT_NE(why.find("is not a time stamp of the game's log"), std::string::npos) << why;
    }
  }
  // The first pair holds only if the year outweighs the month, as 12 is greater than 1. The second
  // needs hours compared as numbers, since as text "10" sorts before "9".
  EXPECT_LT((LogTime{2026, 12, 31, 23, 59, 59}), (LogTime{2027, 1, 1, 0, 0, 0}));
  EXPECT_LT((LogTime{2026, 12, 18, 9, 0, 0}), (LogTime{2026, 12, 18, 10, 0, 0}));
  EXPECT_FALSE(logTimeOfRow("Your Location is 1, 2, 3"));
  EXPECT_FALSE(logTimeOfRow("[not a time] Your Location is 1, 2, 3"));
}

TEST(LogZone, OnlyTheGamesRowOfANewZoneNamesIt) {
  // The zone is the name without the closing period or a trailing carriage return. The rows about
  // levitation and the Arena open with the same words as a zone change, so matching that opening
  // alone would report them as zones.
  const struct {
    const char* row;
    std::optional<std::string> zone;
  } rows[] = {
      {"[Mon Dec 18 20:15:03 2026] You have entered The Feerrott.", "The Feerrott"},
      {"[Mon Dec 18 20:15:03 2026] You have entered Butcherblock Mountains.\r", "Butcherblock Mountains"},
      {"You have entered Qeynos Hills.", "Qeynos Hills"},
      {"[Mon Dec 18 20:15:04 2026] You have entered an area where levitation effects do not function.", std::nullopt},
      {"[Mon Dec 18 20:15:05 2026] You have entered an Arena (PvP) area.", std::nullopt},
      {"[Mon Dec 18 20:15:06 2026] Bob tells you, 'You have entered Qeynos.'", std::nullopt},
      {"[Mon Dec 18 20:15:07 2026] You have entered", std::nullopt},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(zoneEnteredInLogRow(r.row), r.zone);
  }
}

}  // namespace
}  // namespace cartovane
