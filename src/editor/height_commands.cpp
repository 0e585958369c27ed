#include "editor/height_commands.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "document/field_text.h"
#include "document/number_text.h"
#include "editor/editor.h"
#include "editor/navigation_commands.h"
#include "interaction/crosshair_tool.h"

namespace cartovane {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// What stands at the start of a typed answer, blanks left out, as readLeadingNumber reads
// it: whether there is a number at all, and whether any of its digits before an exponent
// is other than 0. readLeadingNumber answers 0 both for text without a number ("abc") and
// for a number beyond a double's range ("1e999"); these two tell either from a typed 0.
struct LeadingNumber {
  bool present = false;
  bool nonZero = false;
};

LeadingNumber leadingNumber(std::string_view text) {
  std::string s;
  for (char c : text)
    if (!isBlank(c)) s += c;
  const auto at = [&](std::size_t i) {
    return i < s.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s[i]))) : '\0';
  };
  LeadingNumber n;
  const auto digits = [&](std::size_t i, auto isDigit) {
    for (; isDigit(at(i)); ++i) {
      n.present = true;
      n.nonZero = n.nonZero || at(i) != '0';
    }
    return i;
  };
  const auto decimal = [](char c) { return c >= '0' && c <= '9'; };
  if (at(0) == '&') {
    if (at(1) == 'H') digits(2, [&](char c) { return decimal(c) || (c >= 'A' && c <= 'F'); });
    if (at(1) == 'O') digits(2, [](char c) { return c >= '0' && c <= '7'; });
    return n;
  }
  std::size_t i = at(0) == '+' || at(0) == '-' ? 1 : 0;
  i = digits(i, decimal);
  if (at(i) == '.') digits(i + 1, decimal);
  return n;
}

// The number typed into a box, or nullopt when the text does not start with one or the
// number is not a finite float: a level or an offset at infinity could not be left again.
std::optional<float> typedNumber(std::string_view text) {
  const LeadingNumber lead = leadingNumber(text);
  if (!lead.present) return std::nullopt;
  const double value = readLeadingNumber(text);
  if (lead.nonZero && value == 0) return std::nullopt;
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return std::nullopt;
  // "-0" is the level 0; the readout should not show a sign on it.
  return value == 0 ? 0.0f : static_cast<float>(value);
}

void applyCurrentZ(Zone& zone, Viewport& viewport, const ToolBench& bench, const GameLink& game, Controls& controls,
                   float z) {
  viewport.view.currentZ = z;
  controls.readoutZ = numberText(z);
  drawFrame(zone, viewport, bench, game, controls);
  controls.focusMap();
}

}  // namespace

bool setCurrentZFromText(Editor& ed, std::string_view text) {
  const std::optional<float> z = typedNumber(text);
  if (!z) return false;
  applyCurrentZ(ed, ed, ed, ed, ed.controls, *z);
  return true;
}

void takeZFromSelection(Editor& ed) {
  std::vector<float> heights;
  for (std::size_t i = 0; i < ed.doc.lines().size(); ++i) {
    if (!ed.doc.lineSelected(i)) continue;
    heights.push_back(ed.doc.line(i).start.z);
    heights.push_back(ed.doc.line(i).end.z);
  }
  for (std::size_t i = 0; i < ed.doc.labels().size(); ++i)
    if (ed.doc.labelSelected(i)) heights.push_back(ed.doc.label(i).position.z);
  if (heights.empty()) {
    ed.dialogs->message(
        "Take Z from Selection: no line or label is selected. Select the records whose height "
        "the new lines and labels should take, then choose it again.");
    return;
  }
  const auto middle = heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2);
  std::nth_element(heights.begin(), middle, heights.end());
  double z = *middle;
  if (heights.size() % 2 == 0) {
    // nth_element leaves the lower half before the middle: its largest is the other one.
    const float below = *std::max_element(heights.begin(), middle);
    z = (static_cast<double>(below) + z) / 2;
  }
  applyCurrentZ(ed, ed, ed, ed, ed.controls, static_cast<float>(z));
}

bool goToTypedLocation(Editor& ed, std::string_view xText, std::string_view yText) {
  const std::optional<float> x = typedNumber(xText);
  const std::optional<float> y = typedNumber(yText);
  if (!x || !y) return false;
  if (!centreViewOn(ed, ed.controls, *x, *y)) return false;

  const MapVertex centre{*x, *y, ed.view.currentZ};
  ed.controls.readoutX = numberText(*x);
  ed.controls.readoutY = numberText(*y);
  ed.controls.locationText = locText(centre);
  // The readouts name the place gone to, not the point that came under the mouse.
  ed.controls.readoutView = ed.view;
  drawFrame(ed, ed, ed, ed, ed.controls);
  ed.controls.focusMap();
  return true;
}

}  // namespace cartovane
