#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "document/colour.h"
#include "document/map_document.h"

namespace cartovane {

// The field text of new records, in the file's own form (number text for coordinates), so
// that a drawn record holds exactly the values saving and reading it back would give.

// A line from a to b, each end at its own height.
std::string lineFieldText(const MapVertex& a, const MapVertex& b, Rgb colour);
// A line from a to b, both ends at height z.
std::string lineFieldText(const MapVertex& a, const MapVertex& b, float z, Rgb colour);
// A label at (x, y, z); `text` goes in as given, after the last comma of the row.
std::string labelFieldText(const MapVertex& at, float z, Rgb colour, int size, std::string_view text);

}  // namespace cartovane
