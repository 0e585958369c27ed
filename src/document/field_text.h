#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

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
// `end`), or nullptr with the reason in `error` when the field is refused.
const char* scanNumberField(const char* p, const char* end, float& out, FieldError& error);
const char* scanByteField(const char* p, const char* end, std::uint8_t& out, FieldError& error);
const char* scanShortField(const char* p, const char* end, std::int16_t& out, FieldError& error);

// Reads the number at the start of a typed answer, as the input boxes do: blanks are
// ignored wherever they stand, an optional sign, digits, "." and an exponent (E or D) up to
// the first character that cannot continue the number; "&H" and "&O" read hexadecimal and
// octal whole numbers. An answer that does not start with a number reads as 0.
double readLeadingNumber(std::string_view text);

}  // namespace cartovane
