/*
 * Finds the rows of a map file that other map viewers would misread and rewrites those it can.
 * recordRow splits a row into prefix and fields, or says it is no record; RowCheck takes that,
 * appends its findings while it is constructed, and can then give the row rewritten.
 * checkRowsForViewers keeps the findings; normalizeForViewers keeps the rewritten rows and then
 * runs checkRowsForViewers over its own output to list what remains. normalizeFileForViewers puts
 * that between reading one file and replacing another. Fields are views into the row's bytes, so
 * those bytes must outlive the check.
 */
#include "document/viewer_checks.h"

#include <array>
#include <optional>

#include "document/field_text.h"
#include "document/file_replace.h"
#include "document/map_file.h"
#include "document/map_text.h"

namespace cartovane {

namespace {

constexpr ViewerSet kNParse = viewerBit(Viewer::nParse);
constexpr ViewerSet kZeal = viewerBit(Viewer::zeal);
constexpr ViewerSet kEqTool = viewerBit(Viewer::eqTool);
constexpr ViewerSet kShowEq = viewerBit(Viewer::showEq);

// "nParse, Zeal", in the order of Viewer; "every viewer" for all of them.
std::string namesOf(ViewerSet set) {
  // The full set is tested first because the loop below would spell it out name by name.
  if (set == kEveryViewer) return "every viewer";
  std::string names;
  // Walks the enumerators by number, so Viewer must run from 0 to kViewerCount - 1 without gaps.
  for (int v = 0; v < kViewerCount; ++v) {
    if (!(set & viewerBit(Viewer(v)))) continue;
    if (!names.empty()) names += ", ";
    names += viewerName(Viewer(v));
  }
  return names;
}


// A tab counts as a blank only before and after the row's letter. core() strips spaces alone, so a
// tab beside a number makes wholeNumber refuse the field.
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The field without the spaces the reader allows around it.
std::string_view core(std::string_view field) {
  const std::size_t first = field.find_first_not_of(' ');
  // A field of spaces alone gives an empty view, which callers test for as "nothing here".
  if (first == std::string_view::npos) return {};
  return field.substr(first, field.find_last_not_of(' ') - first + 1);
}

// Digits alone, with a "-" in front when `signed`: what every viewer reads as the number
// the editor reads. `low`..`high` bounds the value.
bool wholeNumber(std::string_view field, bool withSign, long low, long high) {
  // " 12 " passes as 12 and "007" as 7, while "+5", "1.0" and an empty field fail. "-5" passes
  // only with withSign.
  std::string_view digits = core(field);
  bool negative = false;
  if (withSign && !digits.empty() && digits[0] == '-') {
    negative = true;
    digits.remove_prefix(1);
  }
  if (digits.empty()) return false;
  long value = 0;
  for (char c : digits) {
    if (!isDigit(c)) return false;
    value = value * 10 + (c - '0');
    // The value is at most 100000 before a digit is added, so it never goes past 1000009, which
    // fits a 32-bit long. Bounds passed as low and high must stay within 100000 of zero for this
    // cut to be right.
    if (value > 100000) return false;  // past any bound, and no overflow
  }
  if (negative) value = -value;
  return value >= low && value <= high;
}

// Whether the bytes are UTF-8: every byte above 127 in a sequence of a lead byte and as
// many continuation bytes as it announces. Latin-1 letters seldom form one.
bool validUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) continue;
    // A stray continuation byte (0x80 to 0xBF), 0xC0, 0xC1 and anything above 0xF4 cannot lead a
    // sequence. They give 0, which the next test turns into a failure.
    const std::size_t more = c >= 0xC2 && c <= 0xDF   ? 1
                             : (c & 0xF0) == 0xE0     ? 2
                             : c >= 0xF0 && c <= 0xF4 ? 3
                                                      : 0;
    // The last continuation byte is at i + more, so that index must be inside the text. A text of
    // three bytes ending in 0xC3 has i = 2 and more = 1, and 3 >= 3 refuses it before the loop
    // reads past the end.
    if (more == 0 || i + more >= text.size()) return false;
    for (std::size_t k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    // Skips the continuation bytes just checked; the loop's own ++i then steps over the lead byte.
    i += more;
  }
  return true;
}

bool hasNonAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// In the order of the fields in a row, so that index i names field i + 1 in messages: a bad third
// field of a line is "field 3 (z1)".
constexpr const char* kLineFieldNames[] = {"x1", "y1", "z1", "x2", "y2", "z2", "red", "green", "blue"};
constexpr const char* kLabelFieldNames[] = {"x", "y", "z", "red", "green", "blue", "size", "text"};
constexpr float kLargest16Bits = 32767;

// A row that some reader takes for a record: "L", "l", "P" or "p", perhaps after blanks,
// then blanks or none, then the fields. Without the blank after the letter, the fields
// must start with a number, so that a row of text ("Lake shore") is no record; with it,
// the editor reads the row as a record whatever follows.
struct RecordRow {
  bool line = false;
  std::size_t lead = 0;  // blanks before the letter
  char letter = 'L';
  std::string_view separator;  // the blanks after it
  // Split at each comma, even those inside a label's text, so a label with commas has more than
  // eight fields. Views into the row, not copies.
  std::vector<std::string_view> fields;
};

std::optional<RecordRow> recordRow(std::string_view text) {
  RecordRow r;
  while (r.lead < text.size() && isBlank(text[r.lead])) ++r.lead;
  if (r.lead == text.size()) return std::nullopt;
  r.letter = text[r.lead];
  if (r.letter != 'L' && r.letter != 'l' && r.letter != 'P' && r.letter != 'p') return std::nullopt;
  r.line = r.letter == 'L' || r.letter == 'l';
  std::string_view rest = text.substr(r.lead + 1);
  std::size_t blanks = 0;
  while (blanks < rest.size() && isBlank(rest[blanks])) ++blanks;
  r.separator = rest.substr(0, blanks);
  rest.remove_prefix(blanks);
  // The one prefix that needs no number after it: a capital letter in the first column followed by
  // a space. "L shore" is thus a record with bad fields, while "l shore" and " L shore" are not
  // records.
  const bool editorsRecord =
      r.lead == 0 && (r.letter == 'L' || r.letter == 'P') && !r.separator.empty() && r.separator[0] == ' ';
  // Looks past one sign and one point for a digit, so "L10", "p -3" and "P-.5" count as starting
  // with a number and "L-" does not.
  std::string_view number = rest;
  if (!number.empty() && (number[0] == '-' || number[0] == '+')) number.remove_prefix(1);
  if (!number.empty() && number[0] == '.') number.remove_prefix(1);
  const bool numberFollows = !number.empty() && isDigit(number[0]);
  if (!editorsRecord && !numberFollows) return std::nullopt;
  // Gives at least one field, and an empty last one after a trailing comma: "1,2," becomes "1",
  // "2" and "". checkFields relies on that empty field to see the comma.
  for (;;) {
    const std::size_t comma = rest.find(',');
    r.fields.push_back(rest.substr(0, comma));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return r;
}

// The findings of one record row and, where it can be had, the row in the form every
// viewer reads alike.
class RowCheck {
 public:
  // fields_ is a copy, because checkFields may drop its last entry while the caller's record stays
  // as it was. The prefix is checked first, so its findings come before those of the fields.
  RowCheck(long row, const RecordRow& r, std::vector<ViewerFinding>& findings)
      : row_(row), r_(r), findings_(findings), fields_(r.fields) {
    checkPrefix();
    checkFields();
  }

  // The row rewritten, or nullopt when a field that nothing can read keeps it as it was.
  std::optional<std::string> rewritten() const {
    // One unreadable field keeps the whole row, so a row is never half rewritten.
    if (unreadable_) return std::nullopt;
    // The prefix is built afresh as a capital letter and one space, which drops leading blanks,
    // tabs and extra spaces: " l  1,2" begins "L 1,2". Extra spaces have no finding of their own,
    // so a row can change without one.
    std::string out(1, r_.line ? 'L' : 'P');
    out += ' ';
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (i) out += ',';
      std::string_view field = fields_[i];
      // Trailing spaces of the row go. For a field of spaces alone find_last_not_of gives npos,
      // and npos + 1 wraps to 0, so the field becomes empty.
      if (i + 1 == fields_.size()) field = field.substr(0, field.find_last_not_of(' ') + 1);
      if (const auto whole = wholeOf(i)) {
        // The spaces around the number stay where they were.
        const std::size_t start = field.find_first_not_of(' ');
        const std::size_t end = field.find_last_not_of(' ') + 1;
        out.append(field.substr(0, start));
        out += *whole;
        out.append(field.substr(end));
      } else {
        out.append(field);
      }
    }
    return out;
  }

 private:
  void add(ViewerForm form, ViewerSet viewers, bool fixable, std::string message) {
    findings_.push_back({row_, form, viewers, fixable, std::move(message)});
  }

  void checkPrefix() {
    if (r_.lead > 0)
      add(ViewerForm::spaceBeforeLetter, kEveryViewer, true,
          "space before the row's letter: row refused by every viewer");
    if (r_.letter == 'l' || r_.letter == 'p')
      add(ViewerForm::lowerCaseLetter, kZeal | kEqTool | kShowEq, true,
          std::string("row letter \"") + r_.letter + "\" in lower case: row refused by " +
              namesOf(kZeal | kEqTool | kShowEq));
    const std::string letter(1, r_.line ? 'L' : 'P');
    const std::string effects = ": first digit lost by ShowEQ; row refused by EQTool";
    // Several plain spaces are no finding; a tab anywhere among the blanks is.
    if (r_.separator.empty())
      add(ViewerForm::noSpaceAfterLetter, kShowEq | kEqTool, true,
          "no space after \"" + letter + "\"" + effects);
    else if (r_.separator.find('\t') != std::string_view::npos)
      add(ViewerForm::tabAfterLetter, kShowEq | kEqTool, true, "tab after \"" + letter + "\"" + effects);
  }

  void checkFields() {
    const std::size_t needed = r_.line ? 9 : 8;
    const char* const* names = r_.line ? kLineFieldNames : kLabelFieldNames;
    // Only a field beyond the needed count can be a trailing comma's. A label row whose eighth
    // field is empty keeps it, and checkText reports an empty label instead. Dropping it here also
    // keeps "Camp," from counting as a label with a comma.
    if (fields_.size() > needed && core(fields_.back()).empty()) {
      fields_.pop_back();
      add(ViewerForm::trailingComma, kShowEq, true, "trailing comma: row refused by ShowEQ");
    }
    if (fields_.size() < needed) {
      unreadable_ = true;
      // Seven fields with no number in the seventh, as in "P 1,2,3,0,0,0,Camp", mean that the text
      // stands where the size belongs, so the missing size is named rather than the count.
      if (!r_.line && fields_.size() == 7 && !parseNumberField(fields_[6])) {
        sizeFinding("label size missing");
      } else {
        add(ViewerForm::badField, kNParse, false,
            "too few fields: " + std::string(r_.line ? "a line" : "a label") + " needs " +
                std::to_string(needed) + ", this one has " + std::to_string(fields_.size()) + nParseStops());
      }
      // The checks below index up to field 9 of a line and field 8 of a label, so a short row must
      // not reach them.
      return;
    }

    const std::size_t coordinates = r_.line ? 6 : 3;
    bool farNamed = false;
    for (std::size_t i = 0; i < coordinates; ++i) {
      float value = 0;
      // Only the first unreadable coordinate is named, but the colours and, for a label, the size
      // and text are still checked after the break.
      if (readNumberField(fields_[i], value) != FieldError::none) {
        unreadable_ = true;
        add(ViewerForm::badField, kNParse, false,
            "field " + std::to_string(i + 1) + " (" + names[i] +
                ") is not a number: " + inQuotes(core(fields_[i])) + nParseStops());
        break;
      }
      // Written as a negated range so that a NaN would count as outside too. One finding a row is
      // enough, and the row may still be rewritten, with this coordinate left as it is.
      if (!farNamed && !(value >= -kLargest16Bits && value <= kLargest16Bits)) {
        farNamed = true;
        add(ViewerForm::beyond16Bits, kShowEq | kZeal | kNParse, false,
            "coordinate " + inQuotes(core(fields_[i])) +
                " is outside -32767 to 32767: ShowEQ wraps it to 16 bits, Zeal fails to build "
                "the map, nParse hangs");
      }
    }

    // One finding names the first colour that is not a whole number; every one of them is
    // rewritten, or the row is kept.
    const std::size_t colours = coordinates;
    std::optional<std::size_t> first;
    for (std::size_t i = colours; i < colours + 3; ++i) {
      if (wholeNumber(fields_[i], false, 0, 255)) continue;
      if (!first) first = i;
      // The replacement is the value the editor's own reader gives the field, so rewriting does
      // not change what the editor sees.
      std::uint8_t value = 0;
      if (readByteField(fields_[i], value) == FieldError::none)
        whole_[i] = std::to_string(value);
      else
        unreadable_ = true;
    }
    // Added after the loop, when it is known whether each of the three colours could be read: one
    // that could not makes the finding unfixable, even if the colour it quotes could be.
    if (first)
      add(ViewerForm::colourNotWhole, kEveryViewer, !unreadable_,
          "colour " + inQuotes(core(fields_[*first])) +
              " is not a whole number 0 to 255: misread by every viewer, or the map not loaded");

    if (r_.line) return;
    // The bounds are those of the 16-bit integer that readShortField fills.
    if (!wholeNumber(fields_[6], true, -32768, 32767)) {
      std::int16_t value = 0;
      if (readShortField(fields_[6], value) == FieldError::none)
        whole_[6] = std::to_string(value);
      else
        unreadable_ = true;
      sizeFinding(core(fields_[6]).empty()
                      ? std::string("label size missing")
                      : "label size " + inQuotes(core(fields_[6])) + " is not a whole number",
                  !whole_[6].empty());
    }
    checkText();
  }

  void sizeFinding(const std::string& what, bool fixable = false) {
    add(ViewerForm::sizeNotWhole, kNParse | kZeal | kEqTool | kShowEq, fixable,
        what + ": the whole map not loaded by nParse, Zeal; row refused by EQTool, ShowEQ");
  }

  static std::string nParseStops() {
    return ": nParse stops loading the map here, and keeps the one it showed before";
  }

  void checkText() {
    // Field 8 ends at the first comma, so for "Camp,east" this is "Camp", the part the comma
    // finding quotes as what is left.
    const std::string text = spacesToUnderscores(fields_[7]);
    if (fields_.size() > 8)
      add(ViewerForm::commaInLabel, kNParse | kZeal | kEqTool | kShowEq, false,
          "label has a comma: cut at " + inQuotes(text) + " by nParse, Zeal, EQTool; refused by ShowEQ");
    if (text.empty()) {
      // Nothing below applies to an empty text. A comma finding made above still stands beside
      // this one.
      add(ViewerForm::emptyLabel, kEqTool, false, "empty label: row dropped by EQTool");
      return;
    }
    if (hasNonAscii(text)) {
      if (validUtf8(text))
        add(ViewerForm::nonAsciiLabel, kNParse | kZeal, false,
            "label has letters outside ASCII, written as UTF-8: garbled by nParse, Zeal, which read the "
            "system's code page");
      else
        add(ViewerForm::nonAsciiLabel, kEqTool | kShowEq, false,
            "label has letters outside ASCII, not written as UTF-8: shown as replacement characters by "
            "EQTool, ShowEQ, which read UTF-8");
    }
    if (text.size() > kZealLabelLength)
      add(ViewerForm::longLabel, kZeal, false,
          "label longer than " + std::to_string(kZealLabelLength) + " characters: Zeal shows " +
              inQuotes(std::string_view(text).substr(0, kZealLabelLength)));
    if (text.find('"') != std::string::npos)
      add(ViewerForm::quoteInLabel, kZeal, false, "label has '\"': removed by Zeal");
    if (text.find('\\') != std::string::npos)
      add(ViewerForm::backslashInLabel, kZeal, false, "label has '\\': read as an escape by Zeal's build");
  }

  // Null means that the field is written as it stands. The bound matters because a label with
  // commas can have more fields than whole_ has places.
  const std::string* wholeOf(std::size_t i) const {
    return i < whole_.size() && !whole_[i].empty() ? &whole_[i] : nullptr;
  }

  long row_;
  // The caller's record, not a copy: it must outlive this object.
  const RecordRow& r_;
  std::vector<ViewerFinding>& findings_;
  std::vector<std::string_view> fields_;  // without a trailing comma's empty field
  std::array<std::string, 9> whole_;      // the whole number a colour or size is rewritten as
  // Once set it stays set, and rewritten() gives nothing.
  bool unreadable_ = false;
};

}  // namespace

const char* viewerName(Viewer viewer) {
  switch (viewer) {
    case Viewer::nParse:
      return "nParse";
    case Viewer::zeal:
      return "Zeal";
    case Viewer::eqTool:
      return "EQTool";
    case Viewer::showEq:
      return "ShowEQ";
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

// `rows` is the text after any byte-order mark; the caller says through byteOrderMark whether
// there was one. That finding is put on row 1, ahead of those of the rows.
std::vector<ViewerFinding> checkRowsForViewers(std::string_view rows, bool byteOrderMark) {
  std::vector<ViewerFinding> findings;
  if (byteOrderMark)
    findings.push_back({1, ViewerForm::byteOrderMark, kNParse | kZeal, true,
                        "UTF-8 byte-order mark before the first row: row refused by nParse, Zeal"});
  forEachFileRow(rows, [&](long row, std::size_t, std::string_view text) {
    if (const auto record = recordRow(text)) RowCheck(row, *record, findings);
    return true;
  });
  return findings;
}

std::vector<ViewerFinding> checkLayerFileForViewers(MapLayer layer, int records) {
  // Layers 0 and 1 and a layer without records have nothing to report. The finding made otherwise
  // carries row 0, as it is about the file and not one of its rows.
  if (layer < 2 || layer >= kLayerCount || records == 0) return {};
  return {{0, ViewerForm::unreadLayerFile, kZeal, false,
           "layer file _" + std::to_string(layer) +
               ": not read by Zeal, which reads only the base file and _1 (the game reads _1 to _3)"}};
}

ViewerText normalizeForViewers(std::string_view rows) {
  ViewerText result;
  result.text.reserve(rows.size());
  // Findings about the input rows are thrown away; the list exists because RowCheck needs one to
  // append to.
  std::vector<ViewerFinding> scratch;
  forEachFileRow(rows, [&](long row, std::size_t offset, std::string_view text) {
    // The row end as the file has it: CR LF, LF, CR, or none after the last row.
    const std::size_t end = offset + text.size();
    std::size_t endLength = 0;
    // For "L 1\r\nP 2" the first row ends at 3, where "\r" is followed by "\n", so two bytes are
    // taken. A lone "\r" or "\n" takes one.
    if (end < rows.size())
      endLength = rows[end] == '\r' && end + 1 < rows.size() && rows[end + 1] == '\n' ? 2 : 1;
    const std::string_view rowEnd = rows.substr(end, endLength);
    std::optional<std::string> now;
    if (const auto record = recordRow(text)) {
      scratch.clear();
      now = RowCheck(row, *record, scratch).rewritten();
    }
    // A row already in the common form comes back byte for byte the same and is not counted as
    // rewritten.
    if (now && *now != text) {
      result.text += *now;
      ++result.rowsRewritten;
    } else {
      result.text.append(text);
    }
    // Copied as found for kept and rewritten rows alike, so a file with mixed row ends keeps them
    // and row numbers in `kept` match the input's.
    result.text.append(rowEnd);
    return true;
  });
  // Checked on the new text, so what rewriting cured is gone and only what it could not change is
  // listed.
  result.kept = checkRowsForViewers(result.text, false);
  return result;
}

// The input is read in full and the new text complete before the output is touched, so a failed
// read or memory running out leaves the output alone.
Status normalizeFileForViewers(const std::string& input, const std::string& output, ViewerText& result) {
  std::string bytes;
  if (Status s = readFileBytes(input, bytes); !s) return s;
  if (Status s = makingRecords(input, bytes.size(),
                               [&] {
                                 result = normalizeForViewers(bytes);
                                 return Status::success();
                               });
      !s)
    return s;
  // The result holds its own text, so the input bytes can go before the write. Assigning an empty
  // string, unlike clear(), is meant to give the memory back as well.
  bytes = std::string();
  return replaceFile(output, [&](int fd) { return writeAllBytes(fd, result.text); });
}

}  // namespace cartovane
