/*
 * Pins down how the text of one map field becomes a float, a byte or a short, and how a freely
 * typed answer becomes a double. Field reading is strict: the whole field must be a number, and a
 * refusal says whether the text is no number or its value does not fit. The read functions return
 * that reason and leave their target alone on failure, while the parse functions give an empty
 * optional, and the refusal tables check both. Answer reading is lenient and has no failure
 * result. Besides the tables, a large generated set is compared bit for bit with std::from_chars.
 */
#include "document/field_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace cartovane {
namespace {

struct NumberCase {
  const char* field;
  float value;
};

TEST(FieldTextNumber, ReadsTheNumberShapesOfTheGrammar) {
  // std::from_chars by itself accepts neither a leading plus nor leading spaces, so "+3" and "
  // -220" check what the reader adds to it. The last row rounds to the largest finite float and
  // must not be taken for an overflow.
  const NumberCase cases[] = {
      {"5", 5},
      {"-2", -2},
      {"+3", 3},
      {"5.25", 5.25f},
      {".25", 0.25f},
      {"5.", 5},
      {"-.5", -0.5f},
      {"+.5", 0.5f},
      {"3e2", 300},
      {"3E2", 300},
      {"3e+2", 300},
      {"2.5E-1", 0.25f},
      {"1.234568E+07", 12345680.f},
      {"  1.5 ", 1.5f},
      {"1.5   ", 1.5f},
      {"   -220", -220},
      {"007", 7},
      {"0.1", 0.1f},  // the float nearest to 0.1, not a double rounded twice
      {"16777217", 16777216.f},  // halfway between two floats: to the even one
      {"1.401298E-45", 1.401298e-45f},
      {"1e-50", 0},  // below the smallest float: rounds to zero
      {"0.0000000000000000000000000000000000000000000000000000001", 0},
      {"3.4028234e38", 3.4028234e38f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const auto v = parseNumberField(c.field);
    // Has to be an ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(v.has_value());
    // Compares with ==, for which -0 and 0 are equal; the sign of a zero is covered by the next
    // test.
    EXPECT_EQ(*v, c.value);
  }
}

TEST(FieldTextNumber, AMinusZeroOrATinyNegativeKeepsItsSign) {
  EXPECT_TRUE(std::signbit(*parseNumberField("-0")));
  // std::from_chars reports a value too small and one too large with the same error code. The
  // reader must tell them apart: this one becomes a zero that keeps its minus, while 1e39 is out
  // of range.
  EXPECT_TRUE(std::signbit(*parseNumberField("-1e-60")));
  EXPECT_FALSE(std::signbit(*parseNumberField("1e-60")));
}

TEST(FieldTextNumber, RefusesEverythingElse) {
  struct Case {
    const char* field;
    FieldError error;
  };
  // The shape is judged before the size, so "1e39x" is no number although its digits overflow. The
  // long last value lies exactly halfway between the largest float and 2^128; the tie goes to the
  // even side, which is 2^128, so it does not fit.
  const Case cases[] = {
      {"", FieldError::notANumber},
      {"   ", FieldError::notANumber},
      {"abc", FieldError::notANumber},
      {".", FieldError::notANumber},
      {"-", FieldError::notANumber},
      {"- 5", FieldError::notANumber},  // no space between sign and digits
      {"+-5", FieldError::notANumber},
      {"--5", FieldError::notANumber},
      {"1.2.3", FieldError::notANumber},
      {"1 5", FieldError::notANumber},
      {"5x", FieldError::notANumber},
      {"1e", FieldError::notANumber},  // an exponent needs digits
      {"1e+", FieldError::notANumber},
      {"e5", FieldError::notANumber},
      {".e5", FieldError::notANumber},
      {"1d2", FieldError::notANumber},  // D is the input boxes' exponent, not the file's
      {"inf", FieldError::notANumber},
      {"-inf", FieldError::notANumber},
      {"nan", FieldError::notANumber},
      {"0x10", FieldError::notANumber},
      {"\t5", FieldError::notANumber},  // only spaces surround a field
      {"5\t", FieldError::notANumber},
      {"5\r", FieldError::notANumber},
      {"1,5", FieldError::notANumber},
      {"1e39", FieldError::outOfRange},
      {"-1e39", FieldError::outOfRange},
      {"1e39x", FieldError::notANumber},
      {"1e99999999999999999999", FieldError::outOfRange},
      {"340282356779733661637539395458142568448", FieldError::outOfRange},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    float out = 42;
    EXPECT_EQ(readNumberField(c.field, out), c.error);
    EXPECT_EQ(out, 42) << "the target is written only on success";
    EXPECT_FALSE(parseNumberField(c.field).has_value());
  }
}

// Short plain decimals are read without from_chars; whatever the route, the result must
// be the float from_chars gives. Random decimals of every length, and decimals at and
// around the halfway points between floats, where rounding goes wrong most easily.
TEST(FieldTextNumber, EveryDecimalReadsAsTheNearestFloat) {
  std::mt19937 rng(99);
  // Floats above 2^24 are 2 apart, so 16777217 ties between 16777216 and 16777218 and goes to the
  // even 16777216. With .000001 added it is past the middle and must give 16777218;
  // 16777216.999999 must still go down.
  std::vector<std::string> texts = {"16777217", "16777219", "33554434", "33554438", "0.5", "8388608.5",
                                    "8388609.5", "16777217.000001", "16777216.999999", "4294967808"};
  for (int i = 0; i < 100000; ++i) {
    std::string t = rng() % 4 == 0 ? "-" : "";
    const int whole = static_cast<int>(rng() % 10), fraction = static_cast<int>(rng() % 10);
    for (int d = 0; d < whole; ++d) t += static_cast<char>('0' + rng() % 10);
    // Without fraction digits the point is added half of the time, which yields texts such as
    // "5."; without whole digits the result looks like ".25".
    if (fraction || rng() % 2) t += '.';
    for (int d = 0; d < fraction; ++d) t += static_cast<char>('0' + rng() % 10);
    // Drops texts without a digit, such as "-." or an empty one.
    if (whole + fraction > 0) texts.push_back(t);
  }
  std::uniform_real_distribution<float> magnitude(-30, 30);
  for (int i = 0; i < 100000; ++i) {
    const float f = std::pow(10.0f, magnitude(rng));
    // Two neighbouring floats have a midpoint that needs one bit more than a float holds, so the
    // double stores it exactly.
    const double half = (static_cast<double>(f) + std::nextafter(f, 1e38f)) / 2;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(rng() % 16), half);
    texts.push_back(text);
    // Cutting the midpoint to 8 to 15 significant digits lands slightly above or below it, or
    // right on it. %g may switch to exponent form, and those texts are left out to keep the set to
    // plain decimals.
    std::snprintf(text, sizeof text, "%.*g", 8 + static_cast<int>(rng() % 8), half);
    if (std::strchr(text, 'e') == nullptr) texts.push_back(text);
  }
  for (const std::string& t : texts) {
    float expected = 0;
    const char* from = t.c_str();
    const auto r = std::from_chars(from, from + t.size(), expected);
    // Where from_chars fails or stops early there is no reference value to compare with.
    if (r.ec != std::errc() || r.ptr != from + t.size()) continue;
    const auto v = parseNumberField(t);
    ASSERT_TRUE(v.has_value()) << t;
    // Comparing the bits also tells -0 from 0, which == would let pass for a text like "-0.0".
    ASSERT_EQ(std::bit_cast<std::uint32_t>(*v), std::bit_cast<std::uint32_t>(expected)) << t;
  }
}

TEST(FieldTextWhole, ByteRoundsHalfToEvenWithinItsRange) {
  struct Case {
    const char* field;
    FieldError error;
    int value;
  };
  // The range applies to the rounded value: 255.4 becomes 255 and fits, while 255.5 ties to the
  // even 256 and is refused. Likewise -0.5 becomes 0, but -0.6 becomes -1. The eleven nines exceed
  // 32 bits and must be refused, not wrapped into range.
  const Case cases[] = {
      {"0", FieldError::none, 0},
      {"255", FieldError::none, 255},
      {" 128 ", FieldError::none, 128},
      {"2.5", FieldError::none, 2},
      {"3.5", FieldError::none, 4},
      {"254.5", FieldError::none, 254},
      {"255.4", FieldError::none, 255},
      {"-0.4", FieldError::none, 0},
      {"-0.5", FieldError::none, 0},
      {"1e2", FieldError::none, 100},
      {"+5", FieldError::none, 5},
      {"0000000255", FieldError::none, 255},
      {"12 34", FieldError::notANumber, 0},
      {"12,", FieldError::notANumber, 0},
      {"999999999", FieldError::outOfRange, 0},
      {"99999999999", FieldError::outOfRange, 0},
      {"255.5", FieldError::outOfRange, 0},
      {"256", FieldError::outOfRange, 0},
      {"-1", FieldError::outOfRange, 0},
      {"-0.6", FieldError::outOfRange, 0},
      {"1e39", FieldError::outOfRange, 0},
      {"red", FieldError::notANumber, 0},
      {"", FieldError::notANumber, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    std::uint8_t out = 7;
    EXPECT_EQ(readByteField(c.field, out), c.error);
    // A refused field must leave the 7 in place; the value column of such a row is not used.
    EXPECT_EQ(out, c.error == FieldError::none ? c.value : 7);
    EXPECT_EQ(parseByteField(c.field).has_value(), c.error == FieldError::none);
  }
}

TEST(FieldTextWhole, ShortRoundsHalfToEvenWithinSixteenBits) {
  struct Case {
    const char* field;
    FieldError error;
    int value;
  };
  // The two ends differ under the same rule: 32767.5 ties to the even 32768, which is too large,
  // while -32768.5 ties to -32768, which fits.
  const Case cases[] = {
      {"2", FieldError::none, 2},
      {"-3", FieldError::none, -3},
      {"1.5", FieldError::none, 2},
      {"-2.5", FieldError::none, -2},
      {"32767", FieldError::none, 32767},
      {"-32768", FieldError::none, -32768},
      {"32767.4", FieldError::none, 32767},
      {"-32768.5", FieldError::none, -32768},  // the even neighbour is in range
      {"32767.5", FieldError::outOfRange, 0},
      {"32768", FieldError::outOfRange, 0},
      {"-32769", FieldError::outOfRange, 0},
      {"-000032768", FieldError::none, -32768},
      {"big", FieldError::notANumber, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    std::int16_t out = 7;
    EXPECT_EQ(readShortField(c.field, out), c.error);
    EXPECT_EQ(out, c.error == FieldError::none ? c.value : 7);
    EXPECT_EQ(parseShortField(c.field).has_value(), c.error == FieldError::none);
  }
}

TEST(FieldTextAnswer, ReadsTheLeadingNumberOfATypedAnswer) {
  struct Case {
    const char* text;
    double value;
  };
  // Blanks are dropped first, then the longest number at the start counts: "2 e 2" becomes "2e2"
  // and gives 200, and "250,5" stops at the comma. The & prefixes work only at the start, so
  // "12&H1" is 12. Text without a number gives 0, which a caller cannot tell from a typed 0.
  const Case cases[] = {
      {"12.5 units", 12.5},
      {"1e3", 1000},
      {"1E3", 1000},
      {"1D2", 100},
      {"1d-2", 0.01},
      {"abc", 0},
      {"", 0},
      {"   ", 0},
      {" - 5", -5},  // blanks are ignored wherever they stand
      {"1 2 3", 123},
      {"\t4\n2", 42},
      {"+7", 7},
      {"-.5", -0.5},
      {"3.", 3},
      {".", 0},
      {"-", 0},
      {"2e", 2},  // an exponent without digits is not part of the number
      {"2e+", 2},
      {"2ex5", 2},
      {"2 e 2", 200},
      {"1.5.5", 1.5},
      {"250,5", 250},
      {"&H1F", 31},
      {"&h1f", 31},
      {"&H 1 F", 31},
      {"&HFFZ", 255},
      {"&O17", 15},
      {"&o8", 0},  // 8 is no octal digit
      {"&H", 0},
      {"&X12", 0},
      {"12&H1", 12},
      {"1e999", 0},  // no double holds it: no usable answer
      {"0.1", 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    // Exact equality on doubles: 0.1 read as a float and then widened would fail here.
    EXPECT_EQ(readLeadingNumber(c.text), c.value);
  }
}

}  // namespace
}  // namespace cartovane
