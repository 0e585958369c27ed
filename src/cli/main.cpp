/*
 * Command-line front end: a table maps each command name to its run function and help texts.
 * runTool settles the help and version words first, then looks the name up, answers a help request
 * from the table, and otherwise hands the remaining arguments to the command, whose result becomes
 * the exit status. The functions outside the unnamed namespace are shared helpers for argument
 * checks and messages.
 */
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "document/map_text.h"

namespace cartovane::cli {

namespace {

// Each command lives in its own cmd_<name>.cpp; a new one needs a line here only.
constexpr Command kCommands[] = {
    {"check", "FILE...", "read map files as the editor would and report the first malformed row",
     runCheck, kCheckDetails},
    {"info", "FILE...", "show counts, the bounding box and the colours used of map files",
     runInfo, kInfoDetails},
    {"normalize", "FILE -o OUT [--for-viewers]",
     "read a map file and write it back as the editor saves it (CR LF rows, no spaces)",
     runNormalize, kNormalizeDetails},
    {"lint", "[--viewers] [--zone BASE] FILE...",
     "report faulty lines and labels, far-out points, and what the viewers would misread",
     runLint, kLintDetails},
    {"diff", "[--tolerance U] OLD NEW | --zone OLDBASE NEWBASE",
     "show the lines and labels added, removed and changed between two versions of a map", runDiff,
     kDiffDetails},
#ifndef CARTOVANE_WITHOUT_RENDER
    {"render", "FILE... -o OUT.png [--size WxH] [--underlay PICTURE]...", "draw map files as the editor shows them, to a PNG",
     runRender, kRenderDetails},
#endif
};

#ifdef CARTOVANE_WITHOUT_RENDER
// Has no closing period: usageError prints it as it stands, while printUsage adds the period
// itself.
constexpr char kNoRender[] = "'render' is not in this build: it draws with Qt, which this build is made without";
#endif

// Matches the whole name, case included. The pointer leads into the constant table, so it stays
// valid for the whole run; nullptr means no such command.
const Command* findCommand(std::string_view name) {
  for (const Command& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

void printUsage(std::FILE* out) {
  std::fprintf(out,
               "Usage: cartovane-tool COMMAND [ARGS...]\n"
               "       cartovane-tool --help | --version\n"
               "\n"
               "Works on EverQuest zone map files without opening the editor.\n"
               "\n"
               "Commands:\n");
  // Names are padded to ten columns ("normalize" takes nine); a longer one would push its summary
  // out of line.
  for (const Command& c : kCommands) std::fprintf(out, "  %-10s %s\n", c.name, c.summary);
  std::fprintf(out,
               "\n"
               "Run 'cartovane-tool COMMAND --help' for the arguments of a command.\n"
               "Exit status: 0 success, 2 bad arguments; each command's help gives the rest.\n");
#ifdef CARTOVANE_WITHOUT_RENDER
  std::fprintf(out, "\n%s.\n", kNoRender);
#endif
}

}  // namespace

// Returns the exit status so that a caller can report and leave in one statement. An empty
// `command` means the fault lies before any command was chosen, so the hint points to the general
// help.
int usageError(std::string_view command, std::string_view message) {
  std::fprintf(stderr, "cartovane-tool: %s\n", shown(message).c_str());
  if (command.empty())
    std::fprintf(stderr, "Run 'cartovane-tool --help' for the list of commands.\n");
  else
    std::fprintf(stderr, "Run 'cartovane-tool %.*s --help' for its arguments.\n",
                 int(command.size()), command.data());
  return kExitUsage;
}

// On nullopt the error has already been printed. A lone "-" counts as a file name, and so does
// anything after the first "--": "a -- -b" gives "a" and "-b".
std::optional<std::vector<std::string>> fileArguments(std::string_view command,
                                                      const std::vector<std::string>& args) {
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (const std::string& a : args) {
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
      usageError(command, "unknown option '" + a + "'");
      return std::nullopt;
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) {
    usageError(command, "no map file given");
    return std::nullopt;
  }
  return files;
}

std::string shown(std::string_view text) { return escapedText(text, NonAscii::keepUtf8, LineFeed::escape); }

void printFailure(std::string_view message) { std::fprintf(stderr, "%s\n", shown(message).c_str()); }

// Just appends an "s": 1 gives "1 line", 0 gives "0 lines". A noun with an irregular plural does
// not fit.
std::string counted(int n, const char* noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

bool wantsHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    // Words after "--" are file names, so a file called "--help" can still be given.
    if (a == "--") return false;
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

void printCommandHelp(std::string_view command) {
  const Command* c = findCommand(command);
  if (!c) return;
  std::printf("Usage: cartovane-tool %s %s\n\n%s\n", c->name, c->synopsis, c->summary);
  // Printed without an added line end, so the text must bring its own.
  if (c->details) std::printf("\n%s", c->details);
}

int runTool(int argc, char** argv) {
  if (argc < 2) {
    printUsage(stderr);
    return kExitUsage;
  }
  const std::string_view first = argv[1];
  // Tested before the table, so a command named "help" could not be reached.
  if (first == "--help" || first == "-h" || first == "help") {
    printUsage(stdout);
    return kExitOk;
  }
  if (first == "--version") {
    std::puts("cartovane-tool " CARTOVANE_VERSION);
    return kExitOk;
  }
  const Command* command = findCommand(first);
#ifdef CARTOVANE_WITHOUT_RENDER
  // Must come before the general check below, which would call "render" unknown.
  if (!command && first == "render") return usageError("", kNoRender);
#endif
  if (!command) return usageError("", "unknown command '" + std::string(first) + "'");
  // Skips the program name and the command; with argc 2 the range is empty.
  const std::vector<std::string> args(argv + 2, argv + argc);
  // Help wins before the command sees its arguments, even if others among them are wrong.
  if (wantsHelp(args)) {
    printCommandHelp(command->name);
    return kExitOk;
  }
  return command->run(args);
}

}  // namespace cartovane::cli

// On Windows the program starts at wmain (main_windows.cpp), which hands the words on in
// UTF-8.
#ifndef _WIN32
int main(int argc, char** argv) { return cartovane::cli::runTool(argc, argv); }
#endif
