#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "document/label_search.h"
#include "editor/editor.h"
#include "editor/tool_commands.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;

const char* const kTexts[] = {"Bank_of_the_north", "West_bank", "Banker", "Guard_house",
                              "North_gate",        "",          "\xC9" "cole_BANQUE"};

void addLabels(MapDocument& doc) {
  UnobservedChanges fixture(doc);
  std::int16_t layer = 0;
  for (const char* text : kTexts) {
    MapLabel label;
    label.text = text;
    label.layer = layer;
    layer = static_cast<std::int16_t>((layer + 1) % kLayerCount);
    doc.addLabel(label);
  }
}

void addLabels(Editor& ed) {
  addLabels(ed.doc);
  // Hidden layers are searched too.
  ed.render.layerVisible = {true, false, false, false};
}

std::set<std::string> selectedTexts(const MapDocument& doc) {
  std::set<std::string> out;
  for (std::size_t i = 0; i < doc.labels().size(); ++i)
    if (doc.labelSelected(i)) out.insert(doc.label(i).text);
  return out;
}

std::set<std::string> selectedTexts(const Editor& ed) { return selectedTexts(ed.doc); }

struct SearchCase {
  const char* answer;
  std::set<std::string> selected;
};

const SearchCase kSearches[] = {
    {"BANK", {"Bank_of_the_north", "West_bank", "Banker"}},
    {"bank", {"Bank_of_the_north", "West_bank", "Banker"}},
    {"north gate", {}},  // spaces are not turned into underscores
    {"north_GATE", {"North_gate"}},
    {"_", {"Bank_of_the_north", "West_bank", "Guard_house", "North_gate", "\xC9" "cole_BANQUE"}},
    {"\xE9" "cole", {"\xC9" "cole_BANQUE"}},  // Latin-1 letters fold too
    {"banque", {"\xC9" "cole_BANQUE"}},
    {"zzz", {}},
    {"", {}},  // also a cancelled box
};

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
  f.dialogs.inputAnswers = {"BANK"};

  findLabelsByKeyword(f.ed);

  EXPECT_EQ(selectedTexts(f.ed),
            (std::set<std::string>{"Bank_of_the_north", "West_bank", "Banker", "Guard_house"}));
  EXPECT_TRUE(f.ed.doc.lineSelected(0));
}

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
    EXPECT_EQ(selectLabelsContaining(doc, c.answer), want.size());
    want.insert(kTexts[0]);
    EXPECT_EQ(selectedTexts(doc), want);
  }
}

TEST(SelectLabelsContaining, EmptyKeywordMatchesEveryLabel) {
  MapDocument doc;
  addLabels(doc);
  EXPECT_EQ(selectLabelsContaining(doc, ""), std::size(kTexts));
  EXPECT_EQ(selectedTexts(doc).size(), std::size(kTexts));
}

}  // namespace
}  // namespace cartovane
