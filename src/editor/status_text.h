#pragma once

#include <cstddef>
#include <string>

namespace cartovane {
struct Controls;
struct Editor;
class MapDocument;

// "3 lines, 1 label selected", "1 line selected", "2 labels selected"; "" for none.
std::string selectionText(std::size_t lines, std::size_t labels);
// The same for the selected records of every layer.
std::string selectionText(const MapDocument& doc);

// What a command did, in a few words ("Saved trakanon_2.txt"), shown until the next
// command that reports.
void reportDone(Controls& controls, std::string text);

}  // namespace cartovane
