#include "document/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "document/field_text.h"

namespace cartovane {
namespace {

TEST(NumberText, WritesTheShortestFormOfSevenDigits) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {1000.5f, "1000.5"},
      {-220, "-220"},
      {3.25f, "3.25"},
      {0.125f, "0.125"},
      {-0.5f, "-0.5"},
      {2, "2"},
      {1234.5678f, "1234.568"},
      {-3209.6035f, "-3209.604"},
      {0.1f, "0.1"},
      {100, "100"},
      {123456.7f, "123456.7"},
      {9999999, "9999999"},
      {0.0001f, "0.0001"},
      {-0.00015f, "-0.00015"},
      {0, "0"},
      {-0.0f, "0"},
      {1e7f, "1E+07"},
      {12345678.f, "1.234568E+07"},
      {-123456789.f, "-1.234568E+08"},
      {0.00001f, "1E-05"},
      {-3e-5f, "-3E-05"},
      {1.5e-20f, "1.5E-20"},
      {1e-45f, "1.401298E-45"},
      {std::numeric_limits<float>::max(), "3.402823E+38"},
      // What cannot be read back is never written.
      {std::numeric_limits<float>::infinity(), "3.402823E+38"},
      {-std::numeric_limits<float>::infinity(), "-3.402823E+38"},
      {std::numeric_limits<float>::quiet_NaN(), "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(numberText(c.value), c.text);
  }
}

TEST(NumberText, AppendsToWhatIsThere) {
  std::string s = "L ";
  appendNumberText(s, 1.5f);
  s += ',';
  appendNumberText(s, -2);
  EXPECT_EQ(s, "L 1.5,-2");
}

// The value a text of seven significant digits stands for, worked out by the C library
// rather than by the code under test.
float roundedToSevenDigits(float v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6e", static_cast<double>(v));
  return std::strtof(text, nullptr);
}

int significantDigits(const std::string& text) {
  int digits = 0;
  bool leadingZeros = true;
  for (char c : text) {
    if (c == 'E') break;
    if (c < '0' || c > '9') continue;
    if (c != '0') leadingZeros = false;
    if (!leadingZeros) ++digits;
  }
  return digits;
}

// Random floats of every magnitude, as bit patterns, and values of the size map
// coordinates have: each text is well formed and reads back as the value rounded to
// seven significant digits.
TEST(NumberText, EveryValueReadsBackAsItsSevenDigitRounding) {
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<std::uint32_t> bits;
  std::uniform_real_distribution<float> mapSized(-20000.f, 20000.f);
  for (int i = 0; i < 200000; ++i) {
    float v;
    if (i % 2) {
      const std::uint32_t b = bits(rng);
      std::memcpy(&v, &b, sizeof v);
      if (!std::isfinite(v)) continue;
    } else {
      v = mapSized(rng);
    }
    const std::string text = numberText(v);
    const auto back = parseNumberField(text);
    ASSERT_TRUE(back.has_value()) << text;
    ASSERT_EQ(*back, v == 0 ? 0.0f : roundedToSevenDigits(v)) << text << " for " << v;
    ASSERT_LE(significantDigits(text), 7) << text;
    ASSERT_TRUE(text[0] != '+' && text[0] != '.' && text.find("-.") == std::string::npos) << text;
    ASSERT_EQ(text.find('e'), std::string::npos) << text;
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
      const char last = text[std::min(text.find('E'), text.size()) - 1];
      ASSERT_TRUE(last != '0' && last != '.') << "trailing zero or bare point in " << text;
    }
    const float magnitude = std::fabs(*back);
    const bool exponentForm = text.find('E') != std::string::npos;
    ASSERT_EQ(exponentForm, magnitude >= 1e7f || (magnitude != 0 && magnitude < 0.0001f)) << text;
  }
}

}  // namespace
}  // namespace cartovane
