#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/map_document.h"
#include "document/status.h"

namespace cartovane {

// The programs besides the game that show a map file, each reading it its own way. What
// each does with a form is known from running its reading code on made-up files; the
// checks below hold those facts, nothing more.
enum class Viewer : std::uint8_t { nParse, zeal, eqTool, showEq };
inline constexpr int kViewerCount = 4;
const char* viewerName(Viewer viewer);

// A set of viewers, one bit each (bit 0 nParse).
using ViewerSet = std::uint8_t;
inline constexpr ViewerSet viewerBit(Viewer v) { return static_cast<ViewerSet>(1u << static_cast<int>(v)); }
inline constexpr ViewerSet kEveryViewer = (1u << kViewerCount) - 1;

// A form of a row (or of a file) that some viewer reads otherwise than the others do.
enum class ViewerForm : std::uint8_t {
  byteOrderMark,       // a UTF-8 mark before the first row
  lowerCaseLetter,     // "l 1,2,..." or "p ..."
  spaceBeforeLetter,   // " L 1,2,..."
  noSpaceAfterLetter,  // "L1,2,..."
  tabAfterLetter,      // "L<tab>1,2,..."
  colourNotWhole,      // "255.0", "256", "-1"
  sizeNotWhole,        // a label size "2.5", "two" or missing
  badField,            // a coordinate that is not a number, or too few fields
  beyond16Bits,        // a coordinate outside -32767 to 32767 (1e+20 among them)
  commaInLabel,        // "P ...,2,East, docks"
  emptyLabel,          // "P ...,2,"
  trailingComma,       // "L ...,0,0,"
  nonAsciiLabel,       // letters outside ASCII in a label
  longLabel,           // more than kZealLabelLength characters
  quoteInLabel,        // '"' in a label
  backslashInLabel,    // '\' in a label
  unreadLayerFile,     // a zone's layer file that some viewer does not read
};

inline constexpr std::size_t kZealLabelLength = 20;

struct ViewerFinding {
  long row = 0;  // 1-based row of the file (a line feed ends a row); 0 for the whole file
  ViewerForm form = ViewerForm::badField;
  ViewerSet viewers = 0;  // the viewers it affects
  // Whether normalizeForViewers writes the row in a form every viewer reads alike without
  // changing what the map holds.
  bool fixable = false;
  std::string message;  // without the file name and the row
};

// Every row of a map file in a form some viewer reads otherwise, in row order. `rows` are
// the file's bytes after a byte-order mark, if it had one (`byteOrderMark`). Every row is
// checked, also after one the editor cannot read: the viewers read on, or stop, each in
// its own way.
std::vector<ViewerFinding> checkRowsForViewers(std::string_view rows, bool byteOrderMark);

// A zone's layer file, as layer `layer` (1 to 3) of its zone, holding `records` records:
// the finding when some viewer does not read that layer's file.
std::vector<ViewerFinding> checkLayerFileForViewers(MapLayer layer, int records);

// The file in the form every viewer reads alike, wherever that keeps what the map holds:
// no byte-order mark; "L " and "P " in upper case with one space, at the start of the row;
// no trailing comma and no spaces after the last field; colours and sizes as whole
// numbers. Every other byte stays as it was, row ends and the text of coordinates among
// them. A row that cannot be so written (a field nothing can read) is kept as it was; what
// a rewritten row still holds that some viewer reads otherwise (a comma in a label,
// letters outside ASCII, a far coordinate) stays too.
struct ViewerText {
  std::string text;
  std::vector<ViewerFinding> kept;  // the findings of the text written, in row order
  long rowsRewritten = 0;
};
// `rows` are the file's bytes after a byte-order mark, which the text leaves out.
ViewerText normalizeForViewers(std::string_view rows);
// Reads the map file `input` (as readFileBytes does), writes it to `output` in that form,
// replacing it whole, and says in `result` what was done. The message names the file that
// could not be read or written, and why.
Status normalizeFileForViewers(const std::string& input, const std::string& output, ViewerText& result);

}  // namespace cartovane
