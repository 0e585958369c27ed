// `cartovane-tool render` as a whole process against its floor process, render_floor (the
// same file read, fitted and painted with QPainter alone, labels by drawText, the PNG
// written the same way), the two run alternately in each iteration so that a machine
// busy with other work slows both alike. Both are timed from outside: the wall time from
// start to exit, and the CPU time of all their threads as the system counted it for the
// process. Counters, A being the floor and B the command:
//   A_ms, B_ms, B_over_A             wall time
//   A_cpu_ms, B_cpu_ms, B_cpu_over_A CPU time of all threads
// On the generated document (250,000 lines, 2,000 labels) and on a real zone; and, for a
// change, an older build's command against this one's on the real zone. Run it under
// taskset to hold the command to one or two CPUs: the children inherit the CPU set.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/map_file.h"
#include "render_scenes.h"

extern char** environ;

namespace cartovane {
namespace {

using Clock = std::chrono::steady_clock;

struct Cost {
  double wall = 0, cpu = 0;  // seconds
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// Runs the program to its end, its output to /dev/null; what it cost, or nothing when it failed.
bool runProcess(const std::vector<std::string>& args, Cost& cost) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const Clock::time_point t0 = Clock::now();
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  cost.wall += std::chrono::duration<double>(Clock::now() - t0).count();
  cost.cpu += seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder of its own for the benchmark's files, removed at the end.
struct Scratch {
  std::string dir;
  Scratch() {
    char name[] = "/tmp/cartovane-bench-XXXXXX";
    dir = mkdtemp(name) ? name : "/tmp";
  }
  ~Scratch() { std::system(("rm -rf '" + dir + "'").c_str()); }
};

// The programs built beside this one, or others named by CARTOVANE_TOOL and
// CARTOVANE_RENDER_FLOOR (to time a copy of an older build against the same floor).
std::string program(const char* variable, const char* built) {
  const char* named = std::getenv(variable);
  return named && *named ? named : built;
}

// A and B, each run to its end in turn.
void pairOfProcesses(benchmark::State& state, const std::vector<std::string>& first,
                     const std::vector<std::string>& command) {
  Cost a, b;
  for (auto _ : state) {
    if (!runProcess(first, a) || !runProcess(command, b)) {
      state.SkipWithError("a process failed");
      return;
    }
  }
  bench::reportPair(state, a.wall, b.wall, a.cpu, b.cpu);
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) state.counters["cpus"] = CPU_COUNT(&cpus);
}

std::vector<std::string> renderCommand(const std::string& tool, const std::string& map, const Scratch& scratch,
                                       const char* out) {
  return {tool, "render", map, "-o", scratch.dir + "/" + out};
}

void floorOverCommand(benchmark::State& state, const std::string& map, const Scratch& scratch) {
  const std::vector<std::string> floor = {program("CARTOVANE_RENDER_FLOOR", CARTOVANE_RENDER_FLOOR_PATH), map,
                                          scratch.dir + "/floor.png"};
  pairOfProcesses(state, floor,
                  renderCommand(program("CARTOVANE_TOOL", CARTOVANE_TOOL_PATH), map, scratch, "command.png"));
}

void BM_Process_GeneratedRenderOverFloor(benchmark::State& state) {
  const Scratch scratch;
  const std::string map = scratch.dir + "/generated.txt";
  {
    MapDocument doc;
    bench::generateMap(doc, bench::kGeneratedLines, bench::kGeneratedLabels);
    if (const Status st = writeLayerFile(doc, 0, map); !st.ok()) {
      state.SkipWithError(st.message().c_str());
      return;
    }
  }
  floorOverCommand(state, map, scratch);
}

void BM_Process_TrakanonRenderOverFloor(benchmark::State& state) {
  const Scratch scratch;
  floorOverCommand(state, CARTOVANE_SHARED_MAPS "/trakanon.txt", scratch);
}

// An older build's command (CARTOVANE_OLD_TOOL) as A against this one's: a change timed
// old and new in one run. Skipped when no older build is named.
void BM_Process_TrakanonRenderOverOld(benchmark::State& state) {
  const char* old = std::getenv("CARTOVANE_OLD_TOOL");
  if (!old || !*old) {
    state.SkipWithError("CARTOVANE_OLD_TOOL names no older cartovane-tool");
    return;
  }
  const Scratch scratch;
  const std::string map = CARTOVANE_SHARED_MAPS "/trakanon.txt";
  pairOfProcesses(state, renderCommand(old, map, scratch, "old.png"),
                  renderCommand(program("CARTOVANE_TOOL", CARTOVANE_TOOL_PATH), map, scratch, "command.png"));
}

BENCHMARK(BM_Process_GeneratedRenderOverFloor)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Process_TrakanonRenderOverFloor)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Process_TrakanonRenderOverOld)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cartovane

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
