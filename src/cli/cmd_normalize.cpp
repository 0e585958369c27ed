/*
 * Rewrites one map file in a settled form, by one of two routes. The plain route parses the file
 * into a MapDocument and writes its base layer out, so a file that does not read whole ends the
 * run before anything is written. With --for-viewers no document is built here:
 * normalizeFileForViewers does the work from file to file and reports what it left alone. Both
 * routes need one input and an output name, which are checked before either starts.
 */
#include <cstdio>

#include "cli/commands.h"
#include "document/map_file.h"
#include "document/viewer_checks.h"

namespace cartovane::cli {

extern const char kNormalizeDetails[] =
    "Reads FILE into the base layer and writes it to OUT as saving all layers does: lines\n"
    "then labels, fields joined by \",\" without spaces, numbers of at most seven significant\n"
    "digits, CR LF row ends. OUT is replaced whole or not at all, and may be FILE itself.\n"
    "A FILE that does not read whole is not written.\n"
    "\n"
    "With --for-viewers the file is written instead in the form every viewer (nParse, Zeal,\n"
    "EQTool, ShowEQ) reads alike, wherever the map stays the same: no byte-order mark, \"L \" and\n"
    "\"P \" in upper case with one space at the start of the row, no trailing comma or spaces,\n"
    "colours and sizes as whole numbers. Everything else stays as it was: the numbers' digits,\n"
    "comments, row ends, and what cannot be rewritten without changing the map (a comma in a\n"
    "label, letters outside ASCII, a coordinate beyond -32767 to 32767, a field nothing reads),\n"
    "which is reported as 'lint --viewers' reports it. A FILE with a field nothing reads is\n"
    "written too, since none of its rows is lost.\n"
    "\n"
    "Options: -o OUT, --output OUT, --output=OUT, --for-viewers\n"
    "Exit status: 0 written, 1 FILE does not read or OUT cannot be written, 2 bad arguments.\n";

namespace {

// Every row is kept or rewritten, none is lost: a file that does not read whole is written
// too, its rows that nothing reads kept as they were.
int normalizeForViewers(const std::string& input, const std::string& output) {
  ViewerText result;
  if (Status s = normalizeFileForViewers(input, output, result); !s) {
    printFailure(s.message());
    return kExitFailed;
  }
  // The findings are listed under OUT, where the rows they speak of now stand, and not under FILE.
  for (const ViewerFinding& f : result.kept)
    std::printf("%s:%ld: %s\n", shown(output).c_str(), f.row, shown(f.message).c_str());
  std::printf("%s: %s rewritten for the viewers, %s left as they are, written to %s\n", shown(input).c_str(),
              counted(int(result.rowsRewritten), "row").c_str(), counted(int(result.kept.size()), "finding").c_str(),
              shown(output).c_str());
  // Findings that were left in place do not fail the run: the file has been written, so the status
  // is 0.
  return kExitOk;
}

}  // namespace

// Reads a file into the base layer and writes that layer as saving it would. A file that
// does not read whole is not written: the output could be the input itself.
int runNormalize(const std::vector<std::string>& args) {
  std::string input, output;
  bool haveOutput = false, optionsEnded = false, forViewers = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (a == "-o" || a == "--output")) {
      if (i + 1 == args.size()) return usageError("normalize", "'" + a + "' needs a file name");
      // A repeated output option replaces the earlier name, so the last one counts.
      output = args[++i];
      haveOutput = true;
    } else if (!optionsEnded && a.rfind("--output=", 0) == 0) {
      // "--output=" is 9 characters long, so "--output=a.txt" gives "a.txt".
      output = a.substr(9);
      haveOutput = true;
    } else if (!optionsEnded && a == "--for-viewers") {
      forViewers = true;
    } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
      return usageError("normalize", "unknown option '" + a + "'");
    } else if (!input.empty()) {
      // A second file is refused instead of replacing the first, so a forgotten -o in "normalize
      // a.txt b.txt" does not go unnoticed.
      return usageError("normalize", "only one map file can be normalized at a time");
    } else {
      input = a;
    }
  }
  if (input.empty()) return usageError("normalize", "no map file given");
  // "--output=" with nothing behind it sets haveOutput but leaves the name empty, so the name is
  // tested too.
  if (!haveOutput || output.empty()) return usageError("normalize", "no output file given (-o OUT)");

  if (forViewers) return normalizeForViewers(input, output);

  MapDocument doc;
  if (Status s = readMapRows(doc, input, 0); !s) {
    // The rows before a malformed one may already be in `doc`, so going on would write a shortened
    // map.
    printFailure(s.message());
    printFailure(output + ": not written");
    return kExitFailed;
  }
  // The reading is over by now, which is what lets OUT be FILE itself.
  if (Status s = writeLayerFile(doc, 0, output); !s) {
    printFailure(s.message());
    return kExitFailed;
  }
  std::printf("%s: %s, %s written to %s\n", shown(input).c_str(), counted(doc.lineCount(), "line").c_str(),
              counted(doc.labelCount(), "label").c_str(), shown(output).c_str());
  return kExitOk;
}

}  // namespace cartovane::cli
