#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "document/status.h"
#include "document/viewer_checks.h"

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
  duplicateLabel,     // the same text as an earlier label near it (label_checks.h)
  overlappingLabels,  // a text that covers an earlier label's on the fitted map
  viewers,        // a form some viewer reads otherwise (viewer_checks.h), when asked for
};

struct LintFinding {
  long row = 0;  // 1-based row of the file as read (a line feed ends a row); 0 for the file
  LintKind kind = LintKind::malformedRow;
  std::string message;  // without the file name and the row
  ViewerSet viewers = 0;  // the viewers a finding of kind `viewers` affects
};

struct LintReport {
  std::vector<LintFinding> findings;  // in row order
  int lineCount = 0;                  // records read, up to a malformed row
  int labelCount = 0;
  bool complete = true;  // false when a malformed row ended the checks
  long malformedRow = 0;  // that row
  bool clean() const { return findings.empty(); }
};

// The far-coordinate rule, for each axis on its own over every x (y, z) of the file's line
// ends and label points: take the box from the 25th to the 75th percentile (linear
// interpolation between the sorted values) and its spread, the interquartile range, but at
// least kMinFarSpread map units so that a small or flat file does not flag everything. A
// value more than kFarSpreads spreads below the 25th or above the 75th percentile is far.
inline constexpr double kFarSpreads = 10;
inline constexpr double kMinFarSpread = 100;

struct LintOptions {
  // Also every row in a form some viewer reads otherwise; these checks go on past a
  // malformed row, as some viewers do.
  bool viewers = false;
  // The layer the file is of its zone (1 to 3), when it was given with the zone's base
  // file; 0 for a base file or a file of no zone. With `viewers`, a layer file that some
  // viewer does not read is a finding of the whole file (row 0).
  MapLayer zoneLayer = 0;
};

// Checks the bytes of one map file; a UTF-8 byte-order mark in front is no part of its
// first row.
LintReport lintMapText(std::string_view bytes, const LintOptions& options = {});
// Checks one file. Fails, with the path and the system's reason, only when the file cannot
// be read; what is wrong inside the file is in `report`.
Status lintMapFile(const std::string& path, LintReport& report, const LintOptions& options = {});

}  // namespace cartovane
