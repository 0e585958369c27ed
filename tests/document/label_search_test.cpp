#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "document/label_search.h"
#include "document/label_search_cases.h"

namespace cartovane {
namespace {

using testing::addLabels;
using testing::kSearches;
using testing::kTexts;
using testing::SearchCase;
using testing::selectedTexts;

// The search itself, below the prompt: it counts what matches, selected before or not.
// An empty keyword is in every text, so the command never searches for one.
TEST(SelectLabelsContaining, SelectsAndCountsTheMatches) {
  for (const SearchCase& c : kSearches) {
    if (*c.answer == '\0') continue;
    SCOPED_TRACE(c.answer);
    MapDocument doc;
    addLabels(doc);
    doc.setLabelSelected(0, true);
    std::set<std::string> want = c.selected;
    // The count covers matches alone, while the selection also keeps label 0. For "north_GATE" the
    // count is 1, yet two texts end up selected, so the first text joins the expected set only
    // after this check.
    EXPECT_EQ(selectLabelsContaining(doc, c.answer), want.size());
    want.insert(kTexts[0]);
    EXPECT_EQ(selectedTexts(doc), want);
  }
}

TEST(SelectLabelsContaining, EmptyKeywordMatchesEveryLabel) {
  MapDocument doc;
  addLabels(doc);
  // The label with empty text counts as a match too, giving 7.
  EXPECT_EQ(selectLabelsContaining(doc, ""), std::size(kTexts));
  EXPECT_EQ(selectedTexts(doc).size(), std::size(kTexts));
}

}  // namespace
}  // namespace cartovane
