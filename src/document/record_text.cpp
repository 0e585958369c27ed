/*
 * Builds the comma-separated field text of line and label records, without a leading "L " or "P ".
 * Coordinates go through appendNumberText and colours through appendColour, so both kinds share
 * one form.
 */
#include "document/record_text.h"

#include "document/number_text.h"

namespace cartovane {

namespace {

void appendColour(std::string& out, Rgb c) {
  out += std::to_string(c.red);
  out += ',';
  out += std::to_string(c.green);
  out += ',';
  out += std::to_string(c.blue);
}

}  // namespace

std::string lineFieldText(const MapVertex& a, const MapVertex& b, Rgb colour) {
  std::string text;
  for (float v : {a.x, a.y, a.z, b.x, b.y, b.z}) {
    appendNumberText(text, v);
    text += ',';
  }
  appendColour(text, colour);
  return text;
}

std::string lineFieldText(const MapVertex& a, const MapVertex& b, float z, Rgb colour) {
  return lineFieldText({a.x, a.y, z}, {b.x, b.y, z}, colour);
}

// The height written is z; at.z is ignored. For (1, 2), z 3, colour 255,0,0, size 2 and "Gate" the
// result is "1,2,3,255,0,0,2, Gate".
std::string labelFieldText(const MapVertex& at, float z, Rgb colour, int size, std::string_view text) {
  std::string out;
  for (float v : {at.x, at.y, z}) {
    appendNumberText(out, v);
    out += ',';
  }
  appendColour(out, colour);
  out += ',';
  out += std::to_string(size);
  out += ", ";
  out += text;
  return out;
}

}  // namespace cartovane
