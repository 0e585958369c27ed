#pragma once

#include <set>
#include <string>

#include "document/map_document.h"

// The labels and searches of the label search's tests and of Find Label's.
namespace cartovane::testing {

inline const char* const kTexts[] = {"Bank_of_the_north", "West_bank", "Banker", "Guard_house",
                              "North_gate",        "",          "\xC9" "cole_BANQUE"};

inline void addLabels(MapDocument& doc) {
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

inline std::set<std::string> selectedTexts(const MapDocument& doc) {
  std::set<std::string> out;
  for (std::size_t i = 0; i < doc.labels().size(); ++i)
    if (doc.labelSelected(i)) out.insert(doc.label(i).text);
  return out;
}

struct SearchCase {
  const char* answer;
  std::set<std::string> selected;
};

inline const SearchCase kSearches[] = {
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

}  // namespace cartovane::testing
