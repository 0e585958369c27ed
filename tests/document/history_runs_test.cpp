#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/record_runs.h"

namespace cartovane {
namespace {

struct RunsCase {
  const char* marks;  // "x" marks a record to take out
  std::vector<IndexRun> runs;
};

// Runs are a start and a count, in indices of the full list: ".xx...xxx." gives {6, 3}, although
// record 6 sits at 4 once the first two are gone.
const RunsCase kRuns[] = {
    {"..........", {}},
    {"xxxxxxxxxx", {{0, 10}}},
    {"x.........", {{0, 1}}},
    {".........x", {{9, 1}}},
    {"x.x.x.x.x.", {{0, 1}, {2, 1}, {4, 1}, {6, 1}, {8, 1}}},
    {".xx...xxx.", {{1, 2}, {6, 3}}},
    {"xx......xx", {{0, 2}, {8, 2}}},
    {"", {}},
};

std::vector<int> numbered(std::size_t n) {
  std::vector<int> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<int>(i) * 10;
  return v;
}

class RecordRuns : public ::testing::TestWithParam<RunsCase> {};

TEST_P(RecordRuns, TakenOutInOrderAndPutBackWhereTheyWere) {
  const RunsCase& c = GetParam();
  const std::string marks = c.marks;
  const std::vector<int> original = numbered(marks.size());
  std::vector<int> expectKept, expectRemoved;
  for (std::size_t i = 0; i < marks.size(); ++i) (marks[i] == 'x' ? expectRemoved : expectKept).push_back(original[i]);

  // Each record's flag beside it: set for every third record, so that the flags show
  // whether they move with their records.
  const auto flagOf = [](int record) { return static_cast<std::uint8_t>(record % 30 == 0); };
  std::vector<std::uint8_t> expectKeptFlags;
  std::size_t setAmongRemoved = 0;
  for (int v : expectKept) expectKeptFlags.push_back(flagOf(v));
  for (int v : expectRemoved) setAmongRemoved += flagOf(v);

  std::vector<int> list = original;
  std::vector<std::uint8_t> flags;
  for (int v : list) flags.push_back(flagOf(v));
  std::vector<IndexRun> runs;
  std::vector<int> removed;
  const auto marked = [&](std::size_t i) { return marks[i] == 'x'; };
  EXPECT_EQ(extractIf<Kept::runsAndRecords>(list, marked, list.size(), runs, removed), expectRemoved.size());
  std::size_t setRemoved = setAmong(flags, runs);
  eraseRuns(flags, runs);
  EXPECT_EQ(list, expectKept);
  EXPECT_EQ(removed, expectRemoved);
  EXPECT_EQ(runs, c.runs);
  EXPECT_EQ(flags, expectKeptFlags);
  EXPECT_EQ(setRemoved, setAmongRemoved);

  // Keeping less of what goes out leaves the same list behind.
  {
    std::vector<int> onlyRuns = original, dropped = original;
    std::vector<IndexRun> runsKept, noRuns;
    std::vector<int> none, noneEither;
    EXPECT_EQ(extractIf<Kept::runs>(onlyRuns, marked, onlyRuns.size(), runsKept, none), expectRemoved.size());
    EXPECT_EQ(extractIf<Kept::nothing>(dropped, marked, dropped.size(), noRuns, noneEither), expectRemoved.size());
    EXPECT_EQ(onlyRuns, expectKept);
    EXPECT_EQ(runsKept, c.runs);
    EXPECT_EQ(dropped, expectKept);
    EXPECT_TRUE(none.empty() && noRuns.empty() && noneEither.empty());
  }

  // Put back, the records come with the flag they are given.
  insertRuns(list, runs, removed);
  insertRunsOf(flags, runs, std::uint8_t{0});
  EXPECT_EQ(list, original);
  EXPECT_TRUE(removed.empty());
  for (std::size_t i = 0; i < list.size(); ++i)
    EXPECT_EQ(flags[i], marks[i] == 'x' ? 0 : flagOf(list[i])) << i;

  // Taking the same runs out again, as a redo does, gives the same two lists.
  for (std::size_t i = 0; i < list.size(); ++i) flags[i] = flagOf(list[i]);
  setRemoved = setAmong(flags, runs);
  extractRuns(list, runs, removed);
  eraseRuns(flags, runs);
  EXPECT_EQ(list, expectKept);
  EXPECT_EQ(removed, expectRemoved);
  EXPECT_EQ(flags, expectKeptFlags);
  EXPECT_EQ(setRemoved, setAmongRemoved);
}

INSTANTIATE_TEST_SUITE_P(Patterns, RecordRuns, ::testing::ValuesIn(kRuns));

}  // namespace
}  // namespace cartovane
