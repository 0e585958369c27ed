#include "document/intersection.h"

#include <cmath>
#include <string>
#include <vector>

#include "document/number_text.h"
#include "editor/editor.h"

namespace cartovane {
namespace {

// Every intermediate goes through a volatile float so that it is rounded to single
// precision on its own: the compiler may neither keep it wider nor fuse a multiply with
// the following add (FMA), either of which would move the crossing point by an ulp.
float single(float v) {
  volatile float rounded = v;
  return rounded;
}

// Slope of the line through p1 and p2; a line parallel to the Y axis is slanted by
// moving p1 one unit in +x first (in the caller's copy).
float slopeNudgingVertical(MapVertex& p1, const MapVertex& p2) {
  const float dy = single(p1.y - p2.y);
  float dx = single(p1.x - p2.x);
  if (dx == 0) {
    p1.x = single(p1.x + 1);
    dx = single(p1.x - p2.x);
  }
  return single(dy / dx);
}

double squaredDistance(const MapVertex& a, const MapVertex& b) {
  const double dx = static_cast<double>(a.x) - b.x;
  const double dy = static_cast<double>(a.y) - b.y;
  return dx * dx + dy * dy;
}

// The extension runs from whichever end lies nearer to the crossing; a tie takes the
// end point. Squared distances order the same as the distances and skip a rounding step.
const MapVertex& nearerEnd(const MapVertex& start, const MapVertex& end, const MapVertex& p) {
  return squaredDistance(start, p) < squaredDistance(end, p) ? start : end;
}

std::string extensionText(const MapVertex& from, const MapVertex& to, float z, Rgb colour) {
  std::string text;
  for (float v : {from.x, from.y, z, to.x, to.y, z}) {
    appendNumberText(text, v);
    text += ',';
  }
  text += std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
          std::to_string(colour.blue);
  return text;
}

unsigned char lowerLatin1(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  // À..Þ without the multiplication sign.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  return c;
}

std::string lowerCase(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(lowerLatin1(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::optional<MapVertex> findIntersection(MapVertex& a1, const MapVertex& a2, MapVertex& b1,
                                          const MapVertex& b2) {
  const float mB = slopeNudgingVertical(b1, b2);
  const float mA = slopeNudgingVertical(a1, a2);
  const float bA = single(a1.y - single(mA * a1.x));
  const float bB = single(b1.y - single(mB * b1.x));
  const float dm = single(mA - mB);
  if (dm == 0) return std::nullopt;
  const float x = single(single(bB - bA) / dm);
  const float y = single(single(x * mA) + bA);
  // Overflowing slopes (a nudge lost in a huge coordinate, nearly parallel lines) give no
  // usable point; never let an infinity or NaN reach the document.
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  return MapVertex{x, y, 0, 0, 0};
}

MapVertex intersectLines(MapVertex& a1, const MapVertex& a2, MapVertex& b1, const MapVertex& b2) {
  return findIntersection(a1, a2, b1, b2).value_or(noIntersection);
}

void plotIntersection(Editor& ed) {
  std::vector<const MapLine*> selected;
  for (const MapLine& l : ed.doc.lines)
    if (l.selected) selected.push_back(&l);
  if (selected.size() != 2) {
    ed.dialogs->message("This function only works when you have exactly two lines selected, not " +
                        std::to_string(selected.size()));
    return;
  }
  MapLine a = *selected[0];
  MapLine b = *selected[1];

  // Told apart from "no crossing" by the optional, so lines that really cross at (-1, -1)
  // are extended like any others.
  const std::optional<MapVertex> p = findIntersection(a.start, a.end, b.start, b.end);
  if (!p) {
    ed.dialogs->message("Failed to find an intersection for these lines");
    return;
  }

  const float z = ed.view.getCurrentZ();
  const Rgb colour = ed.palette.activeColor;
  const std::string texts[] = {extensionText(nearerEnd(a.start, a.end, *p), *p, z, colour),
                               extensionText(nearerEnd(b.start, b.end, *p), *p, z, colour)};
  StepScope step(ed.history, "Plot intersection");
  for (const std::string& text : texts) {
    if (Status s = ed.doc.addLineFromText(text, 0); !s) {
      ed.dialogs->message(s.message());
      return;
    }
  }
}

void mnuIntersect_Click(Editor& ed) { plotIntersection(ed); }

void mnuToolsFindLabel_Click(Editor& ed) {
  const std::string answer = ed.dialogs->input("Enter keyword to search for", "Cartovane", "bank");
  if (answer.empty()) return;
  // Taken as typed: a space stays a space and so never matches a stored "_".
  const std::string keyword = lowerCase(answer);
  for (MapLabel& label : ed.doc.labels)
    if (lowerCase(label.text).find(keyword) != std::string::npos) label.selected = true;
}

}  // namespace cartovane
