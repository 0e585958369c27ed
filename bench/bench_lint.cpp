// Linting a large real map against reading it: the checks should cost little beyond the
// read itself (hashing for duplicates, sorting for the far fences), nothing quadratic.
#include <benchmark/benchmark.h>

#include <string>

#include "document/lint.h"
#include "document/map_file.h"

namespace cartovane {
namespace {

const std::string kTrakanon = std::string(CARTOVANE_SHARED_MAPS) + "/trakanon.txt";

const std::string& trakanonBytes() {
  static const std::string bytes = [] {
    std::string b;
    if (!readFileBytes(kTrakanon, b)) b.clear();
    return b;
  }();
  return bytes;
}

// The same bytes repeated, so the growth with size shows: a quadratic scan would not hide.
std::string repeated(int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += trakanonBytes();
  return out;
}

void BM_ReadTrakanon(benchmark::State& state) {
  const std::string bytes = repeated(int(state.range(0)));
  for (auto _ : state) {
    MapDocument doc;
    benchmark::DoNotOptimize(readMapRowsFromBuffer(doc, bytes, 0, "trakanon").ok());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_ReadTrakanon)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_LintTrakanon(benchmark::State& state) {
  const std::string bytes = repeated(int(state.range(0)));
  for (auto _ : state) {
    const LintReport report = lintMapText(bytes);
    benchmark::DoNotOptimize(report.findings.size());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_LintTrakanon)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// Labels close together, side x side of them on the fitted map, as in a town. Each label is
// compared with the labels its text reaches, found in the grid, so the time grows with the
// labels times how crowded they are; the 40000 labels of the largest case would be 800
// million pairs to compare one by one.
void BM_LintCrowdedLabels(benchmark::State& state) {
  std::string bytes = "L 0,0,0,4000,0,0,0,0,0\n";
  const int side = int(state.range(0));
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j)
      bytes += "P " + std::to_string(i * 4000 / side) + "," + std::to_string(j * 2800 / side) +
               ",0,0,0,0,2,Merchant_" + std::to_string((i * side + j) % 97) + "\n";
  for (auto _ : state) {
    const LintReport report = lintMapText(bytes);
    benchmark::DoNotOptimize(report.findings.size());
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * side * side);
}
BENCHMARK(BM_LintCrowdedLabels)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cartovane

BENCHMARK_MAIN();
