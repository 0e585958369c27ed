#include "document/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace cartovane {

void appendNumberText(std::string& out, float value) {
  // Whatever is written must read back: a file row with "nan" or "inf" would stop the
  // reader at that row and hide everything after it. Zero of either sign is "0".
  if (std::isnan(value) || value == 0) {
    out += '0';
    return;
  }
  if (std::isinf(value))
    value = std::copysign(std::numeric_limits<float>::max(), value);

  // The general form with seven significant digits is exactly the shape wanted: fixed
  // notation without trailing zeros from 1e-4 up to below 1e7, exponent form outside.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::general, 7);
  for (char* p = buffer; p != result.ptr; ++p)
    if (*p == 'e') *p = 'E';
  out.append(buffer, result.ptr);
}

std::string numberText(float value) {
  std::string s;
  appendNumberText(s, value);
  return s;
}

}  // namespace cartovane
