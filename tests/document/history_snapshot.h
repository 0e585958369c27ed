#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

#include <array>

#include "document/map_file.h"

namespace cartovane::testing {

inline std::string exactFloats(std::initializer_list<float> values) {
  std::string out;
  char buffer[32];
  for (float v : values) {
    std::snprintf(buffer, sizeof buffer, " %a", static_cast<double>(v));
    out += buffer;
  }
  return out;
}

// Everything an undo must give back, as text: every record in list order (so the order
// across layers shows) with its layer, its row as a file would hold it and every float
// exactly (hex); then each layer's file text, file name and, when given, its check box
// caption. The selection is left out.
inline std::string documentText(const MapDocument& doc,
                                const std::array<std::string, kLayerCount>* captions = nullptr) {
  std::string out;
  for (const MapLine& l : doc.lines()) {
    out += std::to_string(l.layer) + ' ';
    appendLineRow(out, l);
    out += exactFloats({l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
    out += '\n';
  }
  for (const MapLabel& p : doc.labels()) {
    out += std::to_string(p.layer) + ' ';
    appendLabelRow(out, p);
    out += exactFloats({p.position.x, p.position.y, p.position.z});
    out += '\n';
  }
  for (MapLayer layer = 0; layer < kLayerCount; ++layer) {
    out += "layer " + std::to_string(layer) + " file \"" + doc.layerFileNames()[layer] + "\"";
    if (captions) out += " caption \"" + (*captions)[static_cast<std::size_t>(layer)] + "\"";
    out += "\n";
    out += layerFileText(doc, layer);
  }
  return out;
}

// "" when the texts are equal, else the first line where they differ, on each side: a
// failure then shows what differs instead of two whole documents.
inline std::string firstDifference(const std::string& actual, const std::string& expected) {
  if (actual == expected) return {};
  std::size_t line = 1, start = 0;
  for (std::size_t i = 0; i < actual.size() && i < expected.size() && actual[i] == expected[i]; ++i)
    if (actual[i] == '\n') ++line, start = i + 1;
  const auto lineAt = [start](const std::string& s) { return s.substr(start, s.find('\n', start) - start); };
  return "line " + std::to_string(line) + ": \"" + lineAt(actual) + "\" instead of \"" + lineAt(expected) + "\"";
}

}  // namespace cartovane::testing
