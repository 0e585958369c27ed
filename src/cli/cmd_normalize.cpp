/*
 * Rewrites one map file in the form the editor saves. runNormalize sorts its arguments into one
 * input and one output, reads the input into layer 0 of a document and writes that same layer out.
 * Every argument error returns before a file is opened, and a failed read returns before the
 * write.
 */
#include <cstdio>

#include "cli/commands.h"
#include "document/map_file.h"

namespace cartovane::cli {

extern const char kNormalizeDetails[] =
    "Reads FILE into the base layer and writes it to OUT as saving all layers does: lines\n"
    "then labels, fields joined by \",\" without spaces, numbers of at most seven significant\n"
    "digits, CR LF row ends. OUT is replaced whole or not at all, and may be FILE itself.\n"
    "A FILE that does not read whole is not written.\n"
    "\n"
    "Options: -o OUT, --output OUT, --output=OUT\n"
    "Exit status: 0 written, 1 FILE does not read or OUT cannot be written, 2 bad arguments.\n";

// Reads a file into the base layer and writes that layer as saving it would. A file that
// does not read whole is not written: the output could be the input itself.
int runNormalize(const std::vector<std::string>& args) {
  std::string input, output;
  bool haveOutput = false, optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only the first "--" ends the options; a second one is taken as a file name.
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (a == "-o" || a == "--output")) {
      // The next word is taken as the name whatever it looks like, even with a leading dash. When
      // the option is repeated, the last name wins.
      if (i + 1 == args.size()) return usageError("normalize", "'" + a + "' needs a file name");
      output = args[++i];
      haveOutput = true;
    } else if (!optionsEnded && a.rfind("--output=", 0) == 0) {
      // 9 is the length of "--output=", so "--output=a.txt" gives "a.txt".
      output = a.substr(9);
      haveOutput = true;
    } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
      // A lone "-" is one character long, so it falls through and counts as a file name.
      return usageError("normalize", "unknown option '" + a + "'");
    } else if (!input.empty()) {
      return usageError("normalize", "only one map file can be normalized at a time");
    } else {
      input = a;
    }
  }
  if (input.empty()) return usageError("normalize", "no map file given");
  // The second test refuses an empty name, as "--output=" gives.
  if (!haveOutput || output.empty()) return usageError("normalize", "no output file given (-o OUT)");

  MapDocument doc;
  if (Status s = readMapRows(doc, input, 0); !s) {
    printFailure(s.message());
    printFailure(output + ": not written");
    return kExitFailed;
  }
  if (Status s = writeLayerFile(doc, 0, output); !s) {
    printFailure(s.message());
    return kExitFailed;
  }
  std::printf("%s: %s, %s written to %s\n", shown(input).c_str(), counted(doc.lineCount(), "line").c_str(),
              counted(doc.labelCount(), "label").c_str(), shown(output).c_str());
  return kExitOk;
}

}  // namespace cartovane::cli
