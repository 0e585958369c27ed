/*
 * Runs the label search through its keyword prompt and checks which labels end up selected. The
 * answer is queued in the fake dialogs before the command runs, and the labels and search cases
 * are shared with the document's tests.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "document/label_search_cases.h"
#include "editor/editor.h"
#include "editor/tool_commands.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;
using testing::kSearches;
using testing::SearchCase;

void addLabels(Editor& ed) {
  testing::addLabels(ed.doc);
  // Hidden layers are searched too.
  ed.render.layerVisible = {true, false, false, false};
}

// A set, so neither the order of the labels nor a repeated text affects the comparison.
std::set<std::string> selectedTexts(const Editor& ed) { return testing::selectedTexts(ed.doc); }

TEST(FindLabel, SelectsEveryLabelContainingTheKeyword) {
  for (const SearchCase& c : kSearches) {
    SCOPED_TRACE(c.answer);
    EditorFixture f;
    addLabels(f.ed);
    f.dialogs.inputAnswers = {c.answer};

    findLabelsByKeyword(f.ed);

    ASSERT_EQ(f.dialogs.prompts.size(), 1u);
    EXPECT_EQ(f.dialogs.prompts[0].prompt, "Enter keyword to search for");
    EXPECT_EQ(f.dialogs.prompts[0].title, "Cartovane");
    EXPECT_EQ(f.dialogs.prompts[0].proposed, "bank");
    EXPECT_EQ(selectedTexts(f.ed), c.selected);
    EXPECT_TRUE(f.dialogs.messages.empty());
  }
}

TEST(FindLabel, NeverClearsASelection) {
  EditorFixture f;
  addLabels(f.ed);
  f.ed.doc.setLabelSelected(3, true);  // Guard_house
  MapLine line;
  {
    UnobservedChanges fixture(f.ed.doc);
    f.ed.doc.addLine(line);
  }
  f.ed.doc.setLineSelected(0, true);
  // Upper case still finds "West_bank" and "Banker". Guard_house does not match, so it is in the
  // result only because it was selected beforehand.
  f.dialogs.inputAnswers = {"BANK"};

  findLabelsByKeyword(f.ed);

  EXPECT_EQ(selectedTexts(f.ed),
            (std::set<std::string>{"Bank_of_the_north", "West_bank", "Banker", "Guard_house"}));
  EXPECT_TRUE(f.ed.doc.lineSelected(0));
}

}  // namespace
}  // namespace cartovane
