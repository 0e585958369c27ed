#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/record_runs.h"

namespace cartovane {
namespace {

struct RunsCase {
  const char* marks;  // "x" marks a record to take out
  std::vector<IndexRun> runs;
};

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

  std::vector<int> list = original;
  std::vector<IndexRun> runs;
  std::vector<int> removed;
  const auto marked = [&](std::size_t index) { return marks[index] == 'x'; };
  EXPECT_EQ(extractIf(list, marked, runs, removed), expectRemoved.size());
  EXPECT_EQ(list, expectKept);
  EXPECT_EQ(removed, expectRemoved);
  EXPECT_EQ(runs, c.runs);

  insertRuns(list, runs, removed);
  EXPECT_EQ(list, original);
  EXPECT_TRUE(removed.empty());

  // Taking the same runs out again, as a redo does, gives the same two lists.
  extractRuns(list, runs, removed);
  EXPECT_EQ(list, expectKept);
  EXPECT_EQ(removed, expectRemoved);
}

INSTANTIATE_TEST_SUITE_P(Patterns, RecordRuns, ::testing::ValuesIn(kRuns));

}  // namespace
}  // namespace cartovane
