#pragma once

#include <string_view>

namespace cartovane {

struct Editor;

// The X, Y and Z boxes of the option panel and the Tools menu's "Take Z from Selection".
// A typed box is read as the program's input boxes read an answer (readLeadingNumber: the
// number at the start of the text, blanks ignored), but text that does not start with a
// number, and a number beyond the float range, are refused: the command then changes
// nothing and returns false. On success the readouts show what was taken, the map is
// drawn again and gets the keyboard back.

// Enter in the Z box: the typed number becomes the current Z, the height that new lines
// and labels take and that the height filter and the height fade centre on.
bool setCurrentZFromText(Editor& ed, std::string_view text);

// The current Z from the selected records: the median of their heights, where a line
// gives its start z and its end z and a label its z (of an even count, the mean of the two
// in the middle). The median, not the mean, so that one stray record at another height
// (a ramp, a label left at 0) does not move the level off the floor the rest lie on. With
// nothing selected a message says so and the Z stays.
void takeZFromSelection(Editor& ed);

// Enter in the X or the Y box: the view pans, at the same scale, so that the map point
// the two boxes give lies at the centre of the map area.
bool goToTypedLocation(Editor& ed, std::string_view xText, std::string_view yText);

}  // namespace cartovane
