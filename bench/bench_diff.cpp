// Comparing two versions of a map: the real maps against their normalized copies (every
// record pairs in the first round), and a large map against itself with every line moved
// a little (every record goes to the grid), which should grow with the records, not with
// their pairs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/map_diff.h"
#include "document/map_file.h"

namespace cartovane {
namespace {

// A folder of its own, removed with what it holds when the program ends.
struct ScratchFolder {
  std::string path = (std::filesystem::temp_directory_path() / "cartovane-bench-XXXXXX").string();
  bool made = ::mkdtemp(path.data()) != nullptr;
  ~ScratchFolder() {
    std::error_code ec;
    if (made) std::filesystem::remove_all(path, ec);
  }
};

// Each real map beside its normalized copy, written once.
const std::vector<std::pair<std::string, std::string>>& corpusPairs() {
  static const ScratchFolder scratch;
  static const std::vector<std::pair<std::string, std::string>> pairs = [] {
    std::vector<std::pair<std::string, std::string>> out;
    if (!scratch.made) return out;
    const std::string& folder = scratch.path;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(CARTOVANE_SHARED_MAPS, ec)) {
      if (e.path().extension() != ".txt") continue;
      MapDocument doc;
      const std::string copy = folder + "/" + e.path().filename().string();
      if (readMapRows(doc, e.path().string(), 0) && writeLayerFile(doc, 0, copy))
        out.emplace_back(e.path().string(), copy);
    }
    return out;
  }();
  return pairs;
}

void BM_DiffCorpusWithNormalizedCopies(benchmark::State& state) {
  const auto& pairs = corpusPairs();
  if (pairs.empty()) {
    state.SkipWithError("no real maps in " CARTOVANE_SHARED_MAPS);
    return;
  }
  for (auto _ : state) {
    int differences = 0;
    for (const auto& [original, copy] : pairs) {
      std::vector<FileDiff> compared;
      if (!diffFiles(original, copy, kDefaultDiffTolerance, compared).empty())
        state.SkipWithError("unreadable");
      for (const FileDiff& f : compared) differences += int(f.diff.differences.size());
    }
    if (differences != 0) state.SkipWithError("a normalized copy differs");
    benchmark::DoNotOptimize(differences);
  }
}
BENCHMARK(BM_DiffCorpusWithNormalizedCopies)->Unit(benchmark::kMillisecond);

// trakanon's records `times` over, each copy shifted far from the others, and the same
// with every line end moved by 0.2 map units.
void BM_DiffEveryLineMoved(benchmark::State& state) {
  MapDocument doc;
  if (!readMapRows(doc, std::string(CARTOVANE_SHARED_MAPS) + "/trakanon.txt", 0)) {
    state.SkipWithError("no trakanon.txt in " CARTOVANE_SHARED_MAPS);
    return;
  }
  MapRecords old, moved;
  for (int copy = 0; copy < state.range(0); ++copy) {
    const float shift = 20000.0f * float(copy);
    for (MapLine l : doc.lines()) {
      l.start.x += shift;
      l.end.x += shift;
      old.lines.push_back(l);
      l.start.y += 0.2f;
      l.end.z -= 0.2f;
      moved.lines.push_back(l);
    }
  }
  for (auto _ : state) {
    const MapDiff diff = diffRecords(old, moved);
    if (diff.changed != int(old.lines.size())) state.SkipWithError("not every line paired");
    benchmark::DoNotOptimize(diff.changed);
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(old.lines.size()));
}
BENCHMARK(BM_DiffEveryLineMoved)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cartovane

BENCHMARK_MAIN();
