/*
 * Runs the lint rules over each file and prints the findings, a summary per file and one exit
 * status for the whole run. runLint gets the paths from fileArguments, lets lintMapFile fill a
 * fresh LintReport, prints its findings in stored order and hands the report to printSummary. A
 * file for which lintMapFile returns a failed Status gets a message on stderr and no summary.
 */
#include <cstdio>

#include "cli/commands.h"
#include "document/lint.h"

namespace cartovane::cli {

// The help states 10 spreads and 100 map units as plain text, so a changed constant stops the
// build here instead of leaving the help wrong.
static_assert(kFarSpreads == 10 && kMinFarSpread == 100, "the help text below states the far rule");

extern const char kLintDetails[] =
    "Reads each file as the editor would and prints one line per finding, \"FILE:ROW: message\"\n"
    "(rows counted from 1, as in the file), then a summary line for the file. Findings:\n"
    "  - a line whose two ends are equal in x, y and z (zero length);\n"
    "  - a line whose ends differ only in z: it has no length in plan view, a dot;\n"
    "  - a line with the same ends, either way round, and the same colour as an earlier line:\n"
    "    the later row is reported and names the earlier one;\n"
    "  - a label with an empty text;\n"
    "  - a coordinate far outside the rest of the file. For x, y and z separately, Q1 and Q3\n"
    "    are the 25th and 75th percentiles of every value of the file (line ends and label\n"
    "    points) and the spread is Q3 - Q1, but at least 100 map units; a value below\n"
    "    Q1 - 10 spreads or above Q3 + 10 spreads is far;\n"
    "  - a malformed row, with the reason 'check' gives; the rest of that file is not checked,\n"
    "    and nor are its coordinates for being far out.\n"
    "\n"
    "Exit status: 0 every file is clean, 1 something was found, 2 bad arguments or a file\n"
    "that could not be read.\n";

namespace {

// Differs from the counted() of commands.h by its third argument, which is how the compiler tells
// them apart. Only 1 takes the singular: "1 finding", but "0 findings".
std::string counted(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Picks one of three endings: clean, checked to the end with findings, or stopped early. The last
// one reads findings.back(), which needs a non-empty list, so a report with `complete` false must
// hold at least one finding.
void printSummary(const std::string& path, const LintReport& report) {
  const std::string records = counted(report.lineCount, "line", "lines") + ", " +
                              counted(report.labelCount, "label", "labels");
  if (report.clean()) {
    std::printf("%s: clean (%s)\n", shown(path).c_str(), records.c_str());
  } else if (report.complete) {
    std::printf("%s: %s (%s)\n", shown(path).c_str(),
                counted(long(report.findings.size()), "finding", "findings").c_str(),
                records.c_str());
  } else {
    // Nothing after the malformed row is checked, so it is the last finding.
    std::printf("%s: %s (%s read; stopped at the malformed row %ld)\n", shown(path).c_str(),
                counted(long(report.findings.size()), "finding", "findings").c_str(),
                records.c_str(), report.findings.back().row);
  }
}

}  // namespace

int runLint(const std::vector<std::string>& args) {
  const auto files = fileArguments("lint", args);
  if (!files) return kExitUsage;
  // Both flags stay set once raised, so a later clean file cannot hide an earlier result. With one
  // clean file, one with findings and one unreadable, the status is 2.
  bool found = false, unreadable = false;
  for (const std::string& path : *files) {
    LintReport report;
    if (Status s = lintMapFile(path, report); !s) {
      printFailure(s.message());
      unreadable = true;
      continue;
    }
    for (const LintFinding& f : report.findings)
      std::printf("%s:%ld: %s\n", shown(path).c_str(), f.row, shown(f.message).c_str());
    printSummary(path, report);
    found = found || !report.clean();
  }
  // 1 is taken by findings, so a file that cannot be read shares 2 with bad arguments.
  if (unreadable) return kExitUsage;
  return found ? kExitFailed : kExitOk;
}

}  // namespace cartovane::cli
