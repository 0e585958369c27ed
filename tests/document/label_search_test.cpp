#include <gtest/gtest.h>

#include <set>
#include <string>

#include "document/intersection.h"
#include "editor/editor.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using testing::EditorFixture;

const char* const kTexts[] = {"Bank_of_the_north", "West_bank", "Banker", "Guard_house",
                              "North_gate",        "",          "\xC9" "cole_BANQUE"};

void addLabels(Editor& ed) {
  std::int16_t layer = 0;
  for (const char* text : kTexts) {
    MapLabel label;
    label.text = text;
    label.layer = layer;
    layer = static_cast<std::int16_t>((layer + 1) % kLayerCount);
    ed.doc.labels().push_back(label);
  }
  // Hidden layers are searched too.
  ed.render.layerVisible = {true, false, false, false};
}

std::set<std::string> selectedTexts(const Editor& ed) {
  std::set<std::string> out;
  for (const MapLabel& l : ed.doc.labels())
    if (l.selected) out.insert(l.text);
  return out;
}

struct SearchCase {
  const char* answer;
  std::set<std::string> selected;
};

TEST(FindLabel, SelectsEveryLabelContainingTheKeyword) {
  const SearchCase cases[] = {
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
  for (const SearchCase& c : cases) {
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
  f.ed.doc.labels()[3].selected = true;  // Guard_house
  MapLine line;
  line.selected = true;
  f.ed.doc.lines() = {line};
  f.dialogs.inputAnswers = {"BANK"};

  findLabelsByKeyword(f.ed);

  EXPECT_EQ(selectedTexts(f.ed),
            (std::set<std::string>{"Bank_of_the_north", "West_bank", "Banker", "Guard_house"}));
  EXPECT_TRUE(f.ed.doc.lines()[0].selected);
}

}  // namespace
}  // namespace cartovane
