#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "document/status.h"

namespace cartovane {

// The largest map file that is read. The largest zones known are under a megabyte; a file
// a thousand times that size is not a map, and reading it (with the records it would
// make, about its own size again) could take the memory the other layers need.
inline constexpr std::uint64_t kLargestMapFile = std::uint64_t{512} << 20;
// The UTF-8 byte-order mark a Windows editor may put in front of the first row.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Checks that the bytes of a map file (named `name` in messages) are text the reader
// understands, and sets `rows` to the part that holds the rows:
//   - a UTF-8 byte-order mark at the start is not part of the first row and is left out;
//   - UTF-16 and UTF-32 text, known by its byte-order mark or by NUL bytes at every other
//     (or every fourth) position, is refused with what to do about it: read byte by byte,
//     it would be no rows at all, and saving it would leave an empty file;
//   - a file with bytes other than blanks but no "L " or "P " row at all is refused as not
//     a map file, so that a wrong file is not taken for an empty layer.
// An empty or blank file is an empty map.
Status checkMapText(std::string_view bytes, const std::string& name, std::string_view& rows);

// The failures of a file too large for a map, of memory running out while its bytes are
// read, and while its records are made (the rows before stay in the document).
Status tooLargeToRead(const std::string& name, std::uint64_t size);
Status noMemoryToRead(const std::string& name, std::uint64_t size);
Status noMemoryForRecords(const std::string& name, std::uint64_t size);

// Runs `make`, which makes the records of the `size` bytes of file `name` and gives its
// Status. Memory that runs out on the way is noMemoryForRecords: a message for the user,
// not the end of the program and of the other files and layers it holds.
template <typename Make>
Status makingRecords(const std::string& name, std::uint64_t size, Make&& make) {
  try {
    return make();
  } catch (const std::bad_alloc&) {
    return noMemoryForRecords(name, size);
  }
}

// How bytes quoted in a message are shown: control characters as escapes (\r, \t, \0,
// \x1B), so that a carriage return does not send a terminal's cursor back and a NUL does
// not cut the message. A line feed stays a line break unless asked: a "FILE:ROW: ..." line
// of a terminal must stay one line whatever the file is called. Bytes above 127 are kept,
// or kept only where they make UTF-8 characters, which a terminal shows as they are, and
// shown as \xE9 elsewhere (a Latin-1 label byte is broken UTF-8 to a terminal); the
// control characters of UTF-8 (U+0080 to U+009F) are escaped byte by byte then too.
enum class NonAscii { keep, keepUtf8 };
enum class LineFeed { keep, escape };
std::string escapedText(std::string_view text, NonAscii nonAscii, LineFeed lineFeed = LineFeed::keep);

// `text` between double quotes, as messages name what they refuse.
std::string inQuotes(std::string_view text);

}  // namespace cartovane
