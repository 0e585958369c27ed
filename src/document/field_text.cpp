#include "document/field_text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace cartovane {

namespace {

using field_detail::isDigit;

// `p`..`e` is a well-formed number without sign that from_chars found out of range:
// true when it was too small rather than too large.
bool magnitudeIsBelowOne(const char* p, const char* e) {
  bool seenPoint = false, seenNonZero = false;
  long intDigits = 0, fracZeros = 0;
  for (; p != e && (isDigit(*p) || *p == '.'); ++p) {
    if (*p == '.') {
      seenPoint = true;
    } else if (!seenNonZero && *p == '0') {
      if (seenPoint) ++fracZeros;
    } else {
      seenNonZero = true;
      if (!seenPoint) ++intDigits;
    }
  }
  // Decimal position of the first non-zero digit: 1 for units, 0 for tenths, -1 for
  // hundredths; the value is below one when that position plus the exponent is <= 0.
  const long leading = intDigits > 0 ? intDigits : -fracZeros;
  long exponent = 0;
  if (p != e) {  // the exponent
    ++p;
    bool negative = false;
    if (p != e && (*p == '+' || *p == '-')) negative = *p++ == '-';
    for (; p != e; ++p) exponent = std::min(exponent * 10 + (*p - '0'), LONG_MAX / 100);
    if (negative) exponent = -exponent;
  }
  return leading + exponent <= 0;
}

// A whole field: the scan must end at the end of the text, not at a comma inside it.
template <typename T, typename Scan>
FieldError readWhole(std::string_view field, T& out, Scan scan) {
  FieldError error = FieldError::none;
  T value{};
  const char* end = field.data() + field.size();
  const char* stop = scan(field.data(), end, value, error);
  if (!stop) return error;
  if (stop != end) return FieldError::notANumber;
  out = value;
  return FieldError::none;
}

}  // namespace

namespace field_detail {

// from_chars reports both overflow and underflow as out of range. An underflow is a
// legitimate number that rounds to zero; only an overflow makes the field unusable.
const char* outOfRangeNumber(const char* digits, const char* numberEnd, const char* end,
                             bool negative, float& out, FieldError& error) {
  const char* after = fieldEnd(numberEnd, end, error);
  if (!after) return nullptr;
  if (!magnitudeIsBelowOne(digits, numberEnd)) return refuse(error, FieldError::outOfRange);
  out = negative ? -0.0f : 0.0f;
  return after;
}

const char* roundedWholeField(const char* p, const char* end, float lowest, float highest,
                              float& out, FieldError& error) {
  float number = 0;
  const char* after = scanNumberField(p, end, number, error);
  if (!after) return nullptr;
  // The default rounding mode rounds a half to the even neighbour (2.5 -> 2, 3.5 -> 4).
  const float whole = std::nearbyint(number);
  if (!(whole >= lowest && whole <= highest)) return refuse(error, FieldError::outOfRange);
  out = whole;
  return after;
}

}  // namespace field_detail

FieldError readNumberField(std::string_view field, float& out) {
  return readWhole(field, out, scanNumberField);
}

FieldError readByteField(std::string_view field, std::uint8_t& out) {
  return readWhole(field, out, scanByteField);
}

FieldError readShortField(std::string_view field, std::int16_t& out) {
  return readWhole(field, out, scanShortField);
}

std::optional<float> parseNumberField(std::string_view field) {
  float v = 0;
  if (readNumberField(field, v) != FieldError::none) return std::nullopt;
  return v;
}

std::optional<std::uint8_t> parseByteField(std::string_view field) {
  std::uint8_t v = 0;
  if (readByteField(field, v) != FieldError::none) return std::nullopt;
  return v;
}

std::optional<std::int16_t> parseShortField(std::string_view field) {
  std::int16_t v = 0;
  if (readShortField(field, v) != FieldError::none) return std::nullopt;
  return v;
}

namespace {

// A cursor over a typed answer that steps over blanks wherever they stand.
class AnswerCursor {
 public:
  explicit AnswerCursor(std::string_view text) : text_(text) { skipBlanks(); }
  bool atEnd() const { return pos_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  char upperPeek() const {
    const char c = peek();
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  void next() {
    ++pos_;
    skipBlanks();
  }
  std::size_t mark() const { return pos_; }
  void reset(std::size_t mark) { pos_ = mark; }

 private:
  void skipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n'))
      ++pos_;
  }
  std::string_view text_;
  std::size_t pos_ = 0;
};

int digitValue(char upper, int base) {
  int v = 99;
  if (upper >= '0' && upper <= '9') v = upper - '0';
  if (upper >= 'A' && upper <= 'F') v = upper - 'A' + 10;
  return v < base ? v : -1;
}

double readRadixWhole(AnswerCursor& c, int base) {
  double value = 0;
  for (int d; (d = digitValue(c.upperPeek(), base)) >= 0; c.next()) value = value * base + d;
  return value;
}

}  // namespace

double readLeadingNumber(std::string_view text) {
  AnswerCursor c(text);
  if (c.peek() == '&') {
    c.next();
    const char kind = c.upperPeek();
    if (kind != 'H' && kind != 'O') return 0;
    c.next();
    return readRadixWhole(c, kind == 'H' ? 16 : 8);
  }

  // Gather the number without its blanks, then let from_chars do the rounding.
  std::string number;
  if (c.peek() == '-' || c.peek() == '+') {
    if (c.peek() == '-') number += '-';
    c.next();
  }
  bool anyDigit = false;
  for (; isDigit(c.peek()); c.next()) number += c.peek(), anyDigit = true;
  if (c.peek() == '.') {
    number += '.';
    c.next();
    for (; isDigit(c.peek()); c.next()) number += c.peek(), anyDigit = true;
  }
  if (!anyDigit) return 0;

  // An exponent counts only when digits follow it; "2e" is 2.
  const std::size_t beforeExponent = c.mark();
  if (c.upperPeek() == 'E' || c.upperPeek() == 'D') {
    std::string exponent = "e";
    c.next();
    if (c.peek() == '-' || c.peek() == '+') {
      exponent += c.peek();
      c.next();
    }
    bool expDigit = false;
    for (; isDigit(c.peek()); c.next()) exponent += c.peek(), expDigit = true;
    if (expDigit)
      number += exponent;
    else
      c.reset(beforeExponent);
  }

  double value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // Too large (or too small) for a double: no usable answer, which callers treat as 0.
  if (ec != std::errc() || end != number.data() + number.size()) return 0;
  return value;
}

}  // namespace cartovane
