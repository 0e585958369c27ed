/*
 * Checks map files for questionable rows and prints the findings, a summary per file and, with
 * --viewers, a count per viewer. takeOptions first pulls out the options that only lint knows;
 * what remains goes through the shared fileArguments, and the files of each zone are added behind
 * those. Each file is then linted on its own with its layer, and the result feeds flags and
 * counters that outlive the loop. The exit status comes from those flags at the end, so one
 * unreadable file does not keep the others from being checked.
 */
#include <cstdio>

#include "cli/commands.h"
#include "document/label_checks.h"
#include "document/lint.h"
#include "document/zone_files.h"

namespace cartovane::cli {

static_assert(kFarSpreads == 10 && kMinFarSpread == 100, "the help text below states the far rule");
static_assert(kSameLabelDistance == 50 && kFitWidth == 1000 && kFitHeight == 700,
              "the help text below states the label rules");

extern const char kLintDetails[] =
    "Reads each file as the editor would and prints one line per finding, \"FILE:ROW: message\"\n"
    "(rows counted from 1, as in the file), then a summary line for the file. Findings:\n"
    "  - a line whose two ends are equal in x, y and z (zero length);\n"
    "  - a line whose ends differ only in z: it has no length in plan view, a dot;\n"
    "  - a line with the same ends, either way round, and the same colour as an earlier line:\n"
    "    the later row is reported and names the earlier one;\n"
    "  - a label with an empty text;\n"
    "  - a label with the same text as an earlier label within 50 map units (in x, y and z);\n"
    "  - a label whose text overlaps an earlier label's on the map fitted to 1000x700 pixels,\n"
    "    the size 'render' draws;\n"
    "  - a coordinate far outside the rest of the file. For x, y and z separately, Q1 and Q3\n"
    "    are the 25th and 75th percentiles of every value of the file (line ends and label\n"
    "    points) and the spread is Q3 - Q1, but at least 100 map units; a value below\n"
    "    Q1 - 10 spreads or above Q3 + 10 spreads is far;\n"
    "  - a malformed row, with the reason 'check' gives; the rest of that file is not checked,\n"
    "    and nor are its coordinates for being far out.\n"
    "\n"
    "--viewers also reports every row in a form that some of the programs players show maps\n"
    "in (nParse, Zeal, EQTool, ShowEQ) refuse, cut or misread, naming them and what they do,\n"
    "over the whole file, past a malformed row too; a last line counts the findings per\n"
    "viewer. A zone's layer file given with its base file, or found by --zone BASE (which\n"
    "checks BASE and its layer files), is a finding when a viewer does not read that layer.\n"
    "'normalize --for-viewers' rewrites what can be rewritten without changing the map.\n"
    "\n"
    "Options: --viewers, --zone BASE (more than once for more zones)\n"
    "Exit status: 0 every file is clean, 1 something was found, 2 bad arguments or a file\n"
    "that could not be read.\n";

namespace {

// Gives "1 line" but "0 lines" and "3 lines". Inside this unnamed namespace it hides the
// two-argument counted of commands.h, so calls made here must name both forms.
std::string counted(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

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
    // Nothing after the malformed row is checked but for the viewers.
    std::printf("%s: %s (%s read; stopped at the malformed row %ld)\n", shown(path).c_str(),
                counted(long(report.findings.size()), "finding", "findings").c_str(),
                records.c_str(), report.malformedRow);
  }
}

// --viewers and --zone BASE come out of `args`; what is left is for fileArguments.
bool takeOptions(std::vector<std::string>& args, bool& viewers, std::vector<std::string>& zones) {
  std::vector<std::string> rest;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || a == "--") {
      optionsEnded = true;
      // The "--" is kept along with what follows it, so that fileArguments learns too that the
      // options have ended: "-- --viewers" asks for a file named --viewers.
      rest.push_back(a);
    } else if (a == "--viewers") {
      viewers = true;
    } else if (a == "--zone") {
      if (i + 1 == args.size()) {
        usageError("lint", "'--zone' needs a base file");
        // usageError has printed the message; its status is dropped here, as runLint turns false
        // into kExitUsage itself.
        return false;
      }
      zones.push_back(args[++i]);
    } else if (a.rfind("--zone=", 0) == 0) {
      zones.push_back(a.substr(7));
    } else {
      // Unknown options pass through as well; fileArguments is the one to refuse them.
      rest.push_back(a);
    }
  }
  // Replaced only after the loop, which reads `args` through references.
  args = std::move(rest);
  return true;
}

}  // namespace

int runLint(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments, zones;
  bool viewers = false;
  if (!takeOptions(args, viewers, zones)) return kExitUsage;
  std::vector<std::string> files;
  // With nothing but --zone given, fileArguments is skipped, since an empty list of files is a
  // usage error to it. With neither files nor zones it is called for just that error.
  if (!args.empty() || zones.empty()) {
    const auto given = fileArguments("lint", args);
    if (!given) return kExitUsage;
    files = *given;
  }
  for (const std::string& base : zones)
    for (const std::string& path : findZoneFiles(base))
      if (!path.empty()) files.push_back(path);
  // layers[i] belongs to files[i], so the layers are worked out once the list is complete. A file
  // added or moved after this would be linted with another file's layer, or index past the end.
  const std::vector<MapLayer> layers = zoneLayersAmong(files);

  bool found = false, unreadable = false, checked = false;
  long perViewer[kViewerCount] = {};
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i];
    LintReport report;
    if (Status s = lintMapFile(path, report, {viewers, layers[i]}); !s) {
      printFailure(s.message());
      unreadable = true;
      continue;
    }
    for (const LintFinding& f : report.findings) {
      // Row 0 marks a finding that has no row to point at, so the file name stands alone.
      if (f.row == 0)
        std::printf("%s: %s\n", shown(path).c_str(), shown(f.message).c_str());
      else
        std::printf("%s:%ld: %s\n", shown(path).c_str(), f.row, shown(f.message).c_str());
      // Adds 1 for each viewer whose bit is set. A finding that concerns two viewers counts for
      // both, so the counts together can exceed the number of findings.
      for (int v = 0; v < kViewerCount; ++v) perViewer[v] += (f.viewers & viewerBit(Viewer(v))) != 0;
    }
    printSummary(path, report);
    found = found || !report.clean();
    checked = true;
  }
  // `checked` keeps a line of zeros from being printed when not one file could be read.
  if (viewers && checked) {
    std::string counts;
    for (int v = 0; v < kViewerCount; ++v)
      counts += std::string(v ? ", " : "") + viewerName(Viewer(v)) + " " + std::to_string(perViewer[v]);
    std::printf("findings per viewer: %s\n", counts.c_str());
  }
  // 1 is taken by findings, so a file that cannot be read shares 2 with bad arguments.
  if (unreadable) return kExitUsage;
  return found ? kExitFailed : kExitOk;
}

}  // namespace cartovane::cli
