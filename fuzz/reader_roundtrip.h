#pragma once

#include <string_view>

#include "document/map_document.h"
#include "document/status.h"

namespace cartovane::fuzzing {

// The float that a coordinate must read back as once it has been written: the value
// rounded to seven significant digits, then to the nearest float. Worked out with the C
// library's own conversions, so that it does not share a code path with the writer.
float expectedAfterWriting(float stored);

// Compares layer `layer` of `before` (a document as read) with `after` (its written text
// read back): the same records in the same order, colours, sizes and text bytes identical,
// every coordinate equal to expectedAfterWriting of the old one. The message names the
// first record that differs and how.
Status compareWrittenRecords(const MapDocument& before, const MapDocument& after, MapLayer layer);

// Reads arbitrary bytes as a map file, writes every layer with layerFileText and reads the
// text back, and checks everything a save must keep (see the .cpp). Success, or a message
// saying what did not hold; the fuzz target and the corpus replay test share it.
Status checkReaderRoundTrip(std::string_view bytes);

}  // namespace cartovane::fuzzing
