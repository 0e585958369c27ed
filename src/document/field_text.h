#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

namespace cartovane {

// The field grammar of a map row: optional spaces, optional sign, digits with an
// optional fraction (".25" and "5." are numbers), optional exponent, optional spaces.
// The value is rounded to the nearest float. nullopt when the field is not a number.
std::optional<float> parseNumberField(std::string_view field);
// A number rounded half to even, within 0..255.
std::optional<std::uint8_t> parseByteField(std::string_view field);
// A number rounded half to even, within the signed 16-bit range.
std::optional<std::int16_t> parseShortField(std::string_view field);

// The same three readers, saying why a field was refused. `out` is set only on success.
enum class FieldError { none, notANumber, outOfRange };
FieldError readNumberField(std::string_view field, float& out);
FieldError readByteField(std::string_view field, std::uint8_t& out);
FieldError readShortField(std::string_view field, std::int16_t& out);

// The same readers over a field that starts at `p` and runs to the next "," or to `end`,
// so that a row is read in one pass. They return where the field ends (at its "," or at
// `end`), or nullptr with the reason in `error` when the field is refused. Defined below:
// a map file is read through them field by field, so they are inline.
inline const char* scanNumberField(const char* p, const char* end, float& out, FieldError& error);
inline const char* scanByteField(const char* p, const char* end, std::uint8_t& out, FieldError& error);
inline const char* scanShortField(const char* p, const char* end, std::int16_t& out, FieldError& error);

// Reads the number at the start of a typed answer, as the input boxes do: blanks are
// ignored wherever they stand, an optional sign, digits, "." and an exponent (E or D) up to
// the first character that cannot continue the number; "&H" and "&O" read hexadecimal and
// octal whole numbers. An answer that does not start with a number reads as 0.
double readLeadingNumber(std::string_view text);

namespace field_detail {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

inline const char* refuse(FieldError& error, FieldError why) {
  error = why;
  return nullptr;
}

// After a number only spaces may follow, up to the "," that ends the field.
inline const char* fieldEnd(const char* p, const char* end, FieldError& error) {
  while (p != end && *p == ' ') ++p;
  if (p != end && *p != ',') return refuse(error, FieldError::notANumber);
  return p;
}

// The rare paths, out of line: a number beyond the float range either way, and a whole
// number written with a sign, a fraction or an exponent.
const char* outOfRangeNumber(const char* digits, const char* numberEnd, const char* end,
                             bool negative, float& out, FieldError& error);
const char* roundedWholeField(const char* p, const char* end, float lowest, float highest,
                              float& out, FieldError& error);

// Map files are full of short plain decimals such as "-3209.6035". Such a number, w/10^k
// with w below 10^15, is divided exactly rounded in double precision (both operands are
// exact doubles), and the float nearest that double is the float nearest the number
// unless the double lies exactly halfway between two floats, where rounding twice could
// break the tie the wrong way; those, and every longer number or one with an exponent,
// return nullptr for from_chars to read. `p` is past the sign; the result is where the
// number ends.
inline const char* shortDecimal(const char* p, const char* end, bool negative, float& out) {
  static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::uint64_t w = 0;
  int digits = 0, fraction = 0;
  for (; p != end && isDigit(*p) && digits <= 15; ++p, ++digits) w = w * 10 + static_cast<unsigned>(*p - '0');
  if (p != end && *p == '.') {
    for (++p; p != end && isDigit(*p) && digits <= 15; ++p, ++digits, ++fraction)
      w = w * 10 + static_cast<unsigned>(*p - '0');
  }
  if (digits == 0 || digits > 15 || (p != end && (isDigit(*p) || *p == 'e' || *p == 'E'))) return nullptr;
  if (w == 0) {
    out = negative ? -0.0f : 0.0f;
    return p;
  }
  const double d = static_cast<double>(w) / kTens[fraction];
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  // The 29 bits a float does not keep are exactly one half of its last place.
  if ((bits & 0x1FFFFFFF) == 0x10000000) return nullptr;
  const float f = static_cast<float>(d);
  out = negative ? -f : f;
  return p;
}

}  // namespace field_detail

inline const char* scanNumberField(const char* p, const char* end, float& out, FieldError& error) {
  using namespace field_detail;
  while (p != end && *p == ' ') ++p;

  // from_chars takes a "-" but not a "+", and it would also take "inf" and "nan"; after
  // the sign only a digit or the point may start a number of ours. From there on its
  // grammar is ours exactly, and it stops at the first character that cannot continue
  // the number, after which only spaces may stand in the field.
  const char* signStart = p;
  const bool negative = p != end && *p == '-';
  if (p != end && (*p == '+' || *p == '-')) ++p;
  if (p == end || !(isDigit(*p) || *p == '.')) return refuse(error, FieldError::notANumber);

  float value = 0;
  if (const char* numberEnd = shortDecimal(p, end, negative, value)) {
    const char* after = fieldEnd(numberEnd, end, error);
    if (after) out = value;
    return after;
  }
  const auto [numberEnd, ec] =
      std::from_chars(negative ? signStart : p, end, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) return outOfRangeNumber(p, numberEnd, end, negative, out, error);
  if (ec != std::errc()) return refuse(error, FieldError::notANumber);
  const char* after = fieldEnd(numberEnd, end, error);
  if (after) out = value;
  return after;
}

// Colours and sizes are nearly always plain unsigned whole numbers, read here directly:
// for them this gives what reading a float and rounding it would. Six digits decide the
// range of any 16-bit type; longer numbers and every other form take the general path.
template <typename Int>
inline const char* scanWholeField(const char* p, const char* end, Int& out, FieldError& error) {
  using namespace field_detail;
  const char* q = p;
  while (q != end && *q == ' ') ++q;
  if (q != end && isDigit(*q)) {
    unsigned value = static_cast<unsigned>(*q++ - '0');
    while (q != end && isDigit(*q) && value < 100000) value = value * 10 + static_cast<unsigned>(*q++ - '0');
    if (q == end || *q == ',' || *q == ' ') {
      const char* after = fieldEnd(q, end, error);
      if (!after) return nullptr;
      if (value > static_cast<unsigned>(std::numeric_limits<Int>::max())) return refuse(error, FieldError::outOfRange);
      out = static_cast<Int>(value);
      return after;
    }
  }
  float whole = 0;
  const char* after = roundedWholeField(p, end, static_cast<float>(std::numeric_limits<Int>::min()),
                                        static_cast<float>(std::numeric_limits<Int>::max()), whole, error);
  if (after) out = static_cast<Int>(whole);
  return after;
}

inline const char* scanByteField(const char* p, const char* end, std::uint8_t& out, FieldError& error) {
  return scanWholeField(p, end, out, error);
}

inline const char* scanShortField(const char* p, const char* end, std::int16_t& out, FieldError& error) {
  return scanWholeField(p, end, out, error);
}

}  // namespace cartovane
