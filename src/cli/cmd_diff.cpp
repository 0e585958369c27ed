/*
 * Parses the arguments of diff, has the document code compare two map files or two zones, and
 * prints what came out. The arguments are read to the end before any comparison starts, so a bad
 * option costs no reading. Both kinds of comparison fill the same list of FileDiff, which one loop
 * prints and sums up. Differences and the summary go to stdout; a failed comparison prints its
 * reasons to stderr and no differences at all.
 */
#include <charconv>
#include <cmath>
#include <cstdio>

#include "cli/commands.h"
#include "document/map_diff.h"

namespace cartovane::cli {

static_assert(kDefaultDiffTolerance == 0.5f, "the help text below states the tolerance");

extern const char kDiffDetails[] =
    "Compares two versions of a map file record by record, whatever the order of the rows,\n"
    "the direction of the lines and the digits of the numbers, and prints one row per\n"
    "difference, the records in Cartovane's number form:\n"
    "  + ROW             in NEW only\n"
    "  - ROW             in OLD only\n"
    "  ~ OLDROW -> NEWROW  the same record moved within the tolerance, recoloured, or a\n"
    "                    label's text or size changed\n"
    "then a summary line, \"3 added, 2 removed, 1 changed\". Records the same as Cartovane\n"
    "writes them match first. Then a line matches one whose ends each lie within the\n"
    "tolerance of its own, and a label one whose point does, one of the same text first.\n"
    "With --zone the two base files' zones are compared layer by layer (zone.txt, then\n"
    "zone_1.txt to zone_3.txt beside it; a file one zone lacks has no records), each layer's\n"
    "rows after a line \"@ LAYER: OLDFILE -> NEWFILE\".\n"
    "\n"
    "Options: --tolerance U (map units, 0.5 unless given; --tolerance=U), --zone\n"
    "Exit status: 0 the same, 1 different, 2 bad arguments or a file that does not read whole.\n";

namespace {

// The whole text has to be one number: "0.5x" stops at the x, so `end` falls short of the text's
// end and it is refused. from_chars also accepts "inf" and "nan", which isfinite turns away. `out`
// may already have changed when false is returned, so the caller has to give up then.
bool readTolerance(const std::string& text, float& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out) && out >= 0;
}

}  // namespace

int runDiff(const std::vector<std::string>& args) {
  float tolerance = kDefaultDiffTolerance;
  bool zones = false, optionsEnded = false;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && a == "--zone") {
      zones = true;
    } else if (!optionsEnded && (a == "--tolerance" || a.rfind("--tolerance=", 0) == 0)) {
      std::string value;
      if (a == "--tolerance") {
        if (i + 1 == args.size()) return usageError("diff", "'--tolerance' needs a number of map units");
        // The next word is the value whatever it looks like, so "--tolerance -1" reaches
        // readTolerance and is refused as negative, not as an unknown option.
        value = args[++i];
      } else {
        value = a.substr(12);
      }
      if (!readTolerance(value, tolerance))
        return usageError("diff", "the tolerance must be a number of map units, 0 or more: '" + value + "'");
    } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
      return usageError("diff", "unknown option '" + a + "'");
    } else {
      // A lone "-" and everything after "--" end up here as file names.
      files.push_back(a);
    }
  }
  if (files.size() != 2)
    return usageError("diff", zones ? "two base files are needed, OLDBASE and NEWBASE"
                                    : "two map files are needed, OLD and NEW");

  std::vector<FileDiff> compared;
  const std::vector<Status> failures = zones ? diffZones(files[0], files[1], tolerance, compared)
                                             : diffFiles(files[0], files[1], tolerance, compared);
  for (const Status& s : failures) printFailure(s.message());
  // Status 2 and not 1, which for this command means that the files were read and differ.
  if (!failures.empty()) return kExitUsage;
  int added = 0, removed = 0, changed = 0;
  for (const FileDiff& f : compared) {
    if (zones && !f.diff.same())
      std::printf("@ %s: %s -> %s\n", layerDefaultName(f.layer).c_str(),
                  shown(f.oldPath.empty() ? "(no file)" : f.oldPath).c_str(),
                  shown(f.newPath.empty() ? "(no file)" : f.newPath).c_str());
    for (const MapDifference& d : f.diff.differences)
      std::printf("%s\n", shown(differenceText(f.old, f.now, d)).c_str());
    added += f.diff.added;
    removed += f.diff.removed;
    changed += f.diff.changed;
  }
  std::printf("%s\n", diffSummary(added, removed, changed).c_str());
  // The sum is taken before the `?`: 3 added, 2 removed and 1 changed make 6 and so status 1,
  // while three zeros give 0.
  return added + removed + changed ? kExitFailed : kExitOk;
}

}  // namespace cartovane::cli
