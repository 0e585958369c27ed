#include <cstdio>

#include "cli/commands.h"
#include "document/map_file.h"

namespace cartovane::cli {

// Reads every file as opening it as the base layer would, so a file that passes here
// opens in the editor whole.
int runCheck(const std::vector<std::string>& args) {
  const auto files = fileArguments("check", args);
  if (!files) return kExitUsage;
  int exitCode = kExitOk;
  for (const std::string& path : *files) {
    MapDocument doc;
    if (Status s = readMapRows(doc, path, 0); !s) {
      std::fprintf(stderr, "%s\n", s.message().c_str());
      exitCode = kExitFailed;
      continue;
    }
    std::printf("%s: %s, %s\n", path.c_str(), counted(doc.lineCount(), "line").c_str(),
                counted(doc.labelCount(), "label").c_str());
  }
  return exitCode;
}

}  // namespace cartovane::cli
