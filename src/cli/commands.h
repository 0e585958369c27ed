#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cartovane::cli {

// Exit statuses shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // a file could not be read or written
inline constexpr int kExitUsage = 2;   // the command line itself was wrong

// One command of the tool. `args` are the words after the command's name. A command
// writes its report to stdout and every failure to stderr.
struct Command {
  const char* name;
  const char* synopsis;  // the arguments, as shown in the usage text
  const char* summary;   // one line
  int (*run)(const std::vector<std::string>& args);
  const char* details = nullptr;  // more of the command's --help, or none
};

int runCheck(const std::vector<std::string>& args);
extern const char kCheckDetails[];
int runInfo(const std::vector<std::string>& args);
extern const char kInfoDetails[];
int runNormalize(const std::vector<std::string>& args);
extern const char kNormalizeDetails[];
int runLint(const std::vector<std::string>& args);
int runDiff(const std::vector<std::string>& args);
extern const char kDiffDetails[];
int runRender(const std::vector<std::string>& args);
extern const char kLintDetails[];
extern const char kRenderDetails[];

// Prints "cartovane-tool: <message>" and a pointer to the command's help to stderr;
// returns kExitUsage.
int usageError(std::string_view command, std::string_view message);
// The file arguments of a command that takes only files ("--" ends the options). nullopt,
// after a usage error has been printed, when there is none or an option is unknown.
std::optional<std::vector<std::string>> fileArguments(std::string_view command,
                                                      const std::vector<std::string>& args);
// Text from files and file names as the terminal shows it: UTF-8 characters as they are,
// control characters (the line feed too) and bytes that are not UTF-8 escaped (\r, \n,
// \0, \xE9), so that none of them moves the cursor or breaks or cuts the line.
std::string shown(std::string_view text);
// Prints a message to stderr, shown as above, on one line.
void printFailure(std::string_view message);
// "1 line", "3 lines".
std::string counted(int n, const char* noun);
// True when `args` asks for the command's help.
bool wantsHelp(const std::vector<std::string>& args);
// Prints the usage of one command to stdout.
void printCommandHelp(std::string_view command);
// The whole tool, given the program's words (its name first) in UTF-8; the exit status.
int runTool(int argc, char** argv);

}  // namespace cartovane::cli
