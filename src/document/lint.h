#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "document/status.h"

namespace cartovane {

// What a map maker would want to fix in a map file. Rows are read as the editor reads
// them; a malformed row ends the checks of the file.
enum class LintKind {
  malformedRow,   // the reader's reason; nothing after it is checked
  zeroLength,     // both ends equal in x, y and z
  noPlanLength,   // both ends equal in x and y, different in z: a point in plan view
  duplicateLine,  // same ends (in either direction) and same colour as an earlier line
  emptyLabel,     // a label whose text is empty
  farCoordinate,  // a coordinate far outside the rest of the file (see below)
};

struct LintFinding {
  long row = 0;  // 1-based row of the file as read (a line feed ends a row)
  LintKind kind = LintKind::malformedRow;
  std::string message;  // without the file name and the row
};

struct LintReport {
  std::vector<LintFinding> findings;  // in row order
  int lineCount = 0;                  // records read, up to a malformed row
  int labelCount = 0;
  bool complete = true;  // false when a malformed row ended the checks
  bool clean() const { return findings.empty(); }
};

// The far-coordinate rule, for each axis on its own over every x (y, z) of the file's line
// ends and label points: take the box from the 25th to the 75th percentile (linear
// interpolation between the sorted values) and its spread, the interquartile range, but at
// least kMinFarSpread map units so that a small or flat file does not flag everything. A
// value more than kFarSpreads spreads below the 25th or above the 75th percentile is far.
inline constexpr double kFarSpreads = 10;
inline constexpr double kMinFarSpread = 100;

// Checks the bytes of one map file.
LintReport lintMapText(std::string_view bytes);
// Checks one file. Fails, with the path and the system's reason, only when the file cannot
// be read; what is wrong inside the file is in `report`.
Status lintMapFile(const std::string& path, LintReport& report);

}  // namespace cartovane
