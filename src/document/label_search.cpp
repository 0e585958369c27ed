/*
 * Finds labels by a piece of their text: keyword and label texts are folded to lower case byte by
 * byte as Latin-1, and the indices of the matches go to the document's selection in one call.
 */
#include "document/label_search.h"

#include <cstdint>
#include <string>
#include <vector>

#include "document/map_document.h"

namespace cartovane {

namespace {

unsigned char lowerLatin1(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  // À..Þ without the multiplication sign.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  return c;
}

std::string lowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(lowerLatin1(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// An empty keyword is found at the start of any text, so it matches every label.
std::size_t selectLabelsContaining(MapDocument& doc, std::string_view keyword) {
  const std::string key = lowerCase(keyword);
  std::vector<std::uint32_t> found;
  const std::vector<MapLabel>& labels = doc.labels();
  for (std::size_t i = 0; i < labels.size(); ++i)
    if (lowerCase(labels[i].text).find(key) != std::string::npos)
      found.push_back(static_cast<std::uint32_t>(i));
  doc.selectLabels(found, false);
  return found.size();
}

}  // namespace cartovane
