// hitTestSelect walks every line and label on each mouse move of a Pointer drag, so its
// cost on a very large document bounds how smooth that drag can be.
#include <benchmark/benchmark.h>

#include <random>
#include <utility>
#include <vector>

#include "editor/editor.h"
#include "interaction/selection.h"

namespace {

using namespace cartovane;

// Short segments of every direction scattered over a zone-sized area, like a dense map,
// plus labels on all four layers.
void fillDocument(Editor& ed, int lineCount, int labelCount) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<float> where(-6000, 6000);
  std::uniform_real_distribution<float> step(-60, 60);
  std::uniform_real_distribution<float> height(-300, 300);
  // A document to search, not an edit to undo: the history is not told.
  UnobservedChanges unobserved(ed.doc);
  ed.doc.reserveLines(static_cast<std::size_t>(lineCount));
  for (int i = 0; i < lineCount; ++i) {
    MapLine l;
    l.start = {where(rng), where(rng), height(rng)};
    l.end = {l.start.x + step(rng), l.start.y + step(rng), l.start.z};
    l.layer = static_cast<std::int16_t>(rng() % kLayerCount);
    ed.doc.addLine(l);
  }
  for (int i = 0; i < labelCount; ++i) {
    MapLabel p;
    p.position = {where(rng), where(rng), height(rng)};
    p.text = "Label";
    p.layer = static_cast<std::int16_t>(rng() % kLayerCount);
    ed.doc.addLabel(std::move(p));
  }
}

// Surface points over the same map area at any scale.
std::vector<SurfacePoint> dragPath(int count, float scale) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> where(-6000 * scale, 6000 * scale);
  std::vector<SurfacePoint> path(count);
  for (SurfacePoint& p : path) p = {where(rng), where(rng)};
  return path;
}

void BM_HitTestSelect(benchmark::State& state) {
  Editor ed;
  fillDocument(ed, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  ed.render.heightFilterOn = state.range(2) != 0;
  // Every layer shown, so that no line is turned away for its layer alone.
  ed.render.layerVisible.fill(true);
  // Twips per map unit: at 1 this zone fills a window about 800 pixels wide, as a large
  // zone does when fitted; at 30 the least tolerance in map units applies.
  ed.view.currentScale = static_cast<float>(state.range(3));
  const std::vector<SurfacePoint> path = dragPath(64, ed.view.currentScale);
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    const SurfacePoint p = path[i++ % path.size()];
    hits += hitTestSelect(ed.doc, ed.view, ed.render, p, 0, false) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["lines"] = static_cast<double>(ed.doc.lineCount());
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_HitTestSelect)
    ->ArgNames({"lines", "labels", "heightFilter", "scale"})
    ->Args({150'000, 0, 0, 1})  // below the size that is walked in parts
    ->Args({1'000'000, 0, 0, 1})
    ->Args({1'000'000, 100'000, 0, 1})
    ->Args({1'000'000, 100'000, 1, 1})
    ->Args({150'000, 0, 0, 30})
    ->Args({1'000'000, 100'000, 0, 30})
    ->UseRealTime()  // very large documents are walked on several threads
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
