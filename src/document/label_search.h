#pragma once

#include <cstddef>
#include <string_view>

namespace cartovane {

class MapDocument;

// Adds every label whose text holds the keyword, without regard to the case of Latin-1
// letters, to the selection; the keyword is taken as typed, so a space never matches a
// stored "_". The number of labels that match.
std::size_t selectLabelsContaining(MapDocument& doc, std::string_view keyword);

}  // namespace cartovane
