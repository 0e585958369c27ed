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

std::string escapedText(std::string_view text, NonAscii nonAscii) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\0') {
      out += "\\0";
    } else if ((c < 0x20 && c != '\n') || c == 0x7F || (c >= 0x80 && nonAscii == NonAscii::escape)) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace cartovane
