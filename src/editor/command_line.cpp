/*
 * Turns the program's arguments into an action and a list of files, supplies the texts for help
 * and version, and hands the start files to the editor. Parsing yields plain data and needs no
 * Editor; openStartFiles takes the file list once there is one. It completes relative names and
 * passes all the paths in a single call, because which layer a file goes to can depend on the
 * others named with it.
 */
#include "editor/command_line.h"

#include <filesystem>

#include "editor/editor.h"
#include "editor/open_map.h"

namespace cartovane {

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    // optionsEnded is tested first, so after "--" even "--help" or a second "--" is a file. The
    // size test lets "-" and an empty argument through as files.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      line.files.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      // Returning here drops the files and any error gathered so far: "a.txt -x --help" gives help
      // with both empty.
      return {CommandLine::Action::help, {}, {}};
    } else if (arg == "--version" || arg == "-v") {
      return {CommandLine::Action::version, {}, {}};
    } else if (line.action != CommandLine::Action::error) {
      // The first unknown option is the one reported, but a later --help still answers.
      line.action = CommandLine::Action::error;
      line.error = "cartovane: unknown option '" + arg + "'\nTry 'cartovane --help' for more information.\n";
    }
  }
  // The loop went on collecting files after the unknown option while it looked for a later --help;
  // an error result carries none of them.
  if (line.action == CommandLine::Action::error) line.files.clear();
  return line;
}

std::string commandLineHelp() {
  return "Usage: cartovane [OPTION]... [FILE]...\n"
         "Edit EverQuest zone map files.\n"
         "\n"
         "Each FILE is loaded once the window is up, as if the files had been dropped on\n"
         "the map together. A zone's layer file named with its base file, in the same\n"
         "folder (zone_2.txt with zone.txt, in any letter case), goes to its layer and the\n"
         "base file to the base layer; every other FILE goes to the first free layer left,\n"
         "one without a file or records. So \"cartovane trakanon.txt trakanon_2.txt\"\n"
         "opens them into the base layer and Layer 2, and \"cartovane a.txt b.txt\" into\n"
         "the base layer and Layer 1. The base layer is active afterwards when it got a\n"
         "FILE. A FILE for which no layer is free is not opened and is named in a message\n"
         "box; a FILE that cannot be opened is reported there too and takes no layer.\n"
         "To open a zone's base file and its layer files in one go, use File,\n"
         "\"Open EQ Map File\", \"Whole Zone...\".\n"
         "\n"
         "Options:\n"
         "  -h, --help     show this help and exit\n"
         "  -v, --version  show the version and exit\n"
         "  --             every later argument is a FILE, even one starting with \"-\"\n"
         "\n"
         "Exit status: 0 when the editor ends normally and after --help or --version,\n"
         "2 for an unknown option.\n";
}

std::string versionLine() { return std::string("cartovane ") + CARTOVANE_VERSION + "\n"; }

void openStartFiles(Editor& ed, const std::vector<std::string>& files,
                    const std::string& workingFolder) {
  if (files.empty()) return;
  std::vector<std::string> paths;
  paths.reserve(files.size());
  for (const std::string& file : files) {
    std::filesystem::path path(file);
    if (path.is_relative()) path = std::filesystem::path(workingFolder) / path;
    // Works on the text alone, so the file need not exist: "../a.txt" from "/maps/old" becomes
    // "/maps/a.txt".
    paths.push_back(path.lexically_normal().string());
  }
  openDroppedFiles(ed, ed, ed, ed, ed.controls, paths);
}

}  // namespace cartovane
