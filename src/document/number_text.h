#pragma once

#include <string>

namespace cartovane {

// The one way a coordinate becomes text (files, new records, readouts): at most seven
// significant digits rounded to nearest, no trailing zeros, "0." before fractions, "."
// whatever the locale; an exponent form (1.234568E+07) for magnitudes of 1e7 or more and
// non-zero magnitudes below 1e-4, which the field reader accepts.
std::string numberText(float value);
void appendNumberText(std::string& out, float value);

}  // namespace cartovane
