/*
 * Measures each map file and prints what it holds: record counts, coordinate ranges and colours by
 * use. runInfo takes the paths from fileArguments and reads each into layer 0 of a fresh
 * MapDocument; printInfo then walks the lines and the labels once, filling a Box and a colour
 * table before it prints. A file that does not read is reported on stderr and the loop goes on to
 * the next.
 */
#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>

#include "cli/commands.h"
#include "document/map_file.h"
#include "document/number_text.h"

namespace cartovane::cli {

extern const char kInfoDetails[] =
    "Prints for each file the lines and labels, the smallest and largest x, y and z of all\n"
    "line ends and label points, and each colour used with its lines and labels, most used\n"
    "first.\n"
    "\n"
    "Exit status: 0 every file reads, 1 a file does not, 2 bad arguments.\n";

namespace {

// Starts inside out, low at +infinity and high at -infinity, so the first number replaces both:
// after add(5) the range is 5 to 5. A NaN compares false with everything, and std::min and
// std::max then return their first argument, the old bound.
struct Extent {
  float low = std::numeric_limits<float>::infinity();
  float high = -std::numeric_limits<float>::infinity();
  void add(float v) {
    low = std::min(low, v);
    high = std::max(high, v);
  }
  bool empty() const { return low > high; }
};

struct Box {
  Extent x, y, z;
  void add(const MapVertex& v) {
    x.add(v.x);
    y.add(v.y);
    z.add(v.z);
  }
};

struct ColourUse {
  int lines = 0;
  int labels = 0;
};

// Colours are keyed by their packed value so the map orders them red, green, blue.
int packed(Rgb c) { return c.red << 16 | c.green << 8 | c.blue; }

void printExtent(const char* axis, const Extent& e) {
  if (e.empty())
    std::printf("  %s: none\n", axis);
  else
    std::printf("  %s: %s to %s\n", axis, numberText(e.low).c_str(), numberText(e.high).c_str());
}

void printInfo(const std::string& path, const MapDocument& doc) {
  Box box;
  std::map<int, ColourUse> colours;
  for (const MapLine& l : doc.lines()) {
    box.add(l.start);
    box.add(l.end);
    // operator[] creates a missing entry with both counts at 0, so a new colour needs no separate
    // insert.
    ++colours[packed(l.colour())].lines;
  }
  for (const MapLabel& p : doc.labels()) {
    box.add(p.position);
    ++colours[packed(p.colour())].labels;
  }

  std::printf("%s\n  lines: %d\n  labels: %d\n", shown(path).c_str(), doc.lineCount(), doc.labelCount());
  printExtent("x", box.x);
  printExtent("y", box.y);
  printExtent("z", box.z);

  // Most used first; ties in colour order, so the listing is the same on every run.
  std::vector<std::pair<int, ColourUse>> byUse(colours.begin(), colours.end());
  std::stable_sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) {
    return a.second.lines + a.second.labels > b.second.lines + b.second.labels;
  });
  std::printf("  colours: %zu\n", byUse.size());
  for (const auto& [key, use] : byUse) {
    // Undoes packed(): 255,128,0 is stored as 16744448 and comes apart into the same three
    // numbers. The column is 11 wide, the length of "255,255,255".
    const std::string rgb = std::to_string(key >> 16) + "," + std::to_string(key >> 8 & 255) +
                            "," + std::to_string(key & 255);
    std::printf("    %-11s %s, %s\n", rgb.c_str(), counted(use.lines, "line").c_str(),
                counted(use.labels, "label").c_str());
  }
}

}  // namespace

int runInfo(const std::vector<std::string>& args) {
  const auto files = fileArguments("info", args);
  if (!files) return kExitUsage;
  int exitCode = kExitOk;
  bool first = true;
  for (const std::string& path : *files) {
    MapDocument doc;
    if (Status s = readMapRows(doc, path, 0); !s) {
      printFailure(s.message());
      exitCode = kExitFailed;
      continue;
    }
    // The blank line separates printed reports, so a leading file that fails leaves no gap.
    if (!first) std::printf("\n");
    first = false;
    printInfo(path, doc);
  }
  return exitCode;
}

}  // namespace cartovane::cli
