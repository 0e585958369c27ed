#pragma once

#include <string>
#include <vector>

namespace cartovane {
struct Editor;

// What the editor's own arguments ask for. Every argument is the editor's: the toolkit's
// options are not taken (its environment variables still work).
struct CommandLine {
  enum class Action { run, help, version, error };
  Action action = Action::run;
  std::vector<std::string> files;  // in the order given
  std::string error;               // for Action::error, a line for the terminal
};

// `args` without the program name. "--help"/"-h" and "--version"/"-v" win over files;
// "--" makes every later argument a file, so a map whose name starts with "-" can be
// opened; "-" alone is a file name.
CommandLine parseCommandLine(const std::vector<std::string>& args);

std::string commandLineHelp();
std::string versionLine();  // "cartovane 2.2.0" and a line end

// The files named at start, loaded as if they had been dropped on the map, with relative
// names taken from `workingFolder`, so that the layers and the remembered map folder hold
// names that still work after the program's folder has changed.
void openStartFiles(Editor& ed, const std::vector<std::string>& files,
                    const std::string& workingFolder);

}  // namespace cartovane
