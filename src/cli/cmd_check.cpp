#include <cstdio>

#include "cli/commands.h"
#include "document/map_file.h"

namespace cartovane::cli {

extern const char kCheckDetails[] =
    "Reads each file whole, as opening it in the editor would, and prints one line per file:\n"
    "the lines and labels read, or, on stderr, the row (counted from 1) and the reason of the\n"
    "first malformed row. The editor keeps the rows before that one and reads no further.\n"
    "\n"
    "Exit status: 0 every file reads, 1 a file does not, 2 bad arguments.\n";

// Reads every file as opening it as the base layer would, so a file that passes here
// opens in the editor whole.
int runCheck(const std::vector<std::string>& args) {
  const auto files = fileArguments("check", args);
  if (!files) return kExitUsage;
  int exitCode = kExitOk;
  for (const std::string& path : *files) {
    MapDocument doc;
    if (Status s = readMapRows(doc, path, 0); !s) {
      printFailure(s.message());
      exitCode = kExitFailed;
      continue;
    }
    std::printf("%s: %s, %s\n", shown(path).c_str(), counted(doc.lineCount(), "line").c_str(),
                counted(doc.labelCount(), "label").c_str());
  }
  return exitCode;
}

}  // namespace cartovane::cli
