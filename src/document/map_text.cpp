#include "document/map_text.h"

#include <algorithm>

#include "document/map_file.h"

namespace cartovane {

namespace {

using namespace std::string_view_literals;

// How many bytes a character takes in wide text; 0 for text read byte by byte.
int wideUnitByMark(std::string_view b) {
  // UTF-32 LE's mark begins with UTF-16 LE's, so it is looked for first.
  if (b.starts_with("\xFF\xFE\0\0"sv) || b.starts_with("\0\0\xFE\xFF"sv)) return 4;
  if (b.starts_with("\xFF\xFE"sv) || b.starts_with("\xFE\xFF"sv)) return 2;
  return 0;
}

// True when, in the first units of `b`, every byte but the one at `textAt` of each unit is
// NUL and some byte at `textAt` is not: ASCII text in wide characters. A map row is ASCII
// up to its label, so the start of the file is enough to tell.
bool nulsAroundText(std::string_view b, std::size_t unit, std::size_t textAt) {
  const std::size_t sample = std::min<std::size_t>(b.size(), 256) / unit * unit;
  if (sample == 0) return false;
  bool text = false;
  for (std::size_t i = 0; i < sample; ++i) {
    if (i % unit == textAt)
      text = text || b[i] != '\0';
    else if (b[i] != '\0')
      return false;
  }
  return text;
}

int wideUnitByNuls(std::string_view b) {
  if (nulsAroundText(b, 4, 0) || nulsAroundText(b, 4, 3)) return 4;
  if (nulsAroundText(b, 2, 0) || nulsAroundText(b, 2, 1)) return 2;
  return 0;
}

bool blank(std::string_view b) {
  return b.find_first_not_of(" \t\r\n"sv) == std::string_view::npos;
}

// The length of the UTF-8 character `b` starts with, 0 when it starts with none: a stray
// continuation byte, a cut sequence, an overlong form, a surrogate or a code point past
// U+10FFFF.
std::size_t utf8CharacterSize(std::string_view b) {
  const auto at = [&b](std::size_t i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0u; };
  const unsigned lead = at(0);
  std::size_t n = 0;
  unsigned low = 0x80, high = 0xBF;  // the range of the byte after the lead
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at(1) < low || at(1) > high) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (at(k) < 0x80 || at(k) > 0xBF) return 0;
  return n;
}

// "3 MB (3145728 bytes)": the rounded figure to read, the exact one to check.
std::string sizeText(std::uint64_t bytes) {
  return std::to_string(bytes >> 20) + " MB (" + std::to_string(bytes) + " bytes)";
}

}  // namespace

Status tooLargeToRead(const std::string& name, std::uint64_t size) {
  return Status::failure(name + ": not read: the file is " + sizeText(size) +
                         ", larger than any map file can be (" + sizeText(kLargestMapFile) + ")");
}

Status noMemoryToRead(const std::string& name, std::uint64_t size) {
  return Status::failure(name + ": not read: there is not enough memory for the " +
                         sizeText(size) + " of the file");
}

Status noMemoryForRecords(const std::string& name, std::uint64_t size) {
  return Status::failure(name + ": not read whole: there is not enough memory for the records of the " +
                         sizeText(size) + " of the file");
}

Status checkMapText(std::string_view bytes, const std::string& name, std::string_view& rows) {
  rows = {};
  int unit = wideUnitByMark(bytes);
  if (unit == 0) unit = wideUnitByNuls(bytes);
  if (unit != 0)
    return Status::failure(name + ": cannot read: the file is " + (unit == 2 ? "UTF-16" : "UTF-32") +
                           " text, and map files are read as ANSI (Latin-1) or UTF-8. Save it "
                           "as ANSI or UTF-8 in a text editor and open it again.");
  if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
  if (!blank(bytes)) {
    bool anyRow = false;
    forEachMapRow(bytes, [&](long, bool, std::string_view) {
      anyRow = true;
      return false;  // one row is enough
    });
    if (!anyRow)
      return Status::failure(name + ": not a map file: no row in it starts with \"L \" or \"P \"");
  }
  rows = bytes;
  return Status::success();
}

// Appended piece by piece: GCC 12 warns, in optimized builds, of overlapping copies in
// "\"" + std::string(...) (a false -Wrestrict).
std::string inQuotes(std::string_view text) {
  std::string out = "\"";
  out += text;
  out += '"';
  return out;
}

std::string escapedText(std::string_view text, NonAscii nonAscii, LineFeed lineFeed) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  const auto escapeByte = [&out](unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80 && nonAscii == NonAscii::keepUtf8) {
      const std::size_t n = utf8CharacterSize(text.substr(i));
      if (n == 0) {
        escapeByte(c);
        continue;
      }
      // U+0080 to U+009F (C2 80 to C2 9F) are controls a terminal may act on.
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (c == 0xC2 && next < 0xA0) {
        escapeByte(c);
        escapeByte(next);
      } else {
        out.append(text.substr(i, n));
      }
      i += n - 1;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\0') {
      out += "\\0";
    } else if (c == '\n') {
      out += lineFeed == LineFeed::keep ? "\n" : "\\n";
    } else if (c < 0x20 || c == 0x7F) {
      escapeByte(c);
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace cartovane
