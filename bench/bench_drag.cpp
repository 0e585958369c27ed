// A right-button drag of the view as the window draws it: the mouse moves, the main loop
// draws a frame, 16 ms after the frame before. The map swings to and fro by up to 300
// pixels, so that its lines keep crossing the picture's edges, as they do whenever a large
// map is dragged. timeFrames' counters give the median and the 95th percentile of the
// frames and the CPU time of all threads.
//   Drag_Generated, Drag_Trakanon        a plain drag, each alone
//   DragStereo_Generated, _Trakanon      a stereo drag alone, for profiling one kind of
//                                        frame at a time
//   Pair_DragStereoOverPlain_*            the same drag of two scenes, plain and stereo, a
//                                        frame of each in turn 16 ms apart: the stereo
//                                        drag's p95 over the plain one's (B over A)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "editor/editor.h"
#include "editor/map_input.h"
#include "editor/shell.h"
#include "render_scenes.h"

namespace cartovane {
namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

// Holds the right button down over the middle of the surface and moves it about there.
struct Drag {
  Editor& ed;
  int step = 0;
  const SurfacePoint centre{kPixels.width() * kTwipsPerPixel / 2, kPixels.height() * kTwipsPerPixel / 2};

  explicit Drag(Scene& scene) : ed(scene.ed) {
    ed.frames.skipUnchanged = true;  // as the main loop draws
    beginRunning(ed);
    mapPress(ed, MouseButton::right, {}, centre);
  }
  ~Drag() { mapRelease(ed, MouseButton::right, {}, centre); }

  void frame() {
    ++step;
    const float reach = 300 * kTwipsPerPixel;
    const SurfacePoint at{centre.x + reach * std::sin(static_cast<float>(step) * 0.21f),
                          centre.y + 0.5f * reach * std::sin(static_cast<float>(step) * 0.13f)};
    mapMove(ed, MouseButton::right, {}, at);
    runFrame(ed);
  }
};

void drag(benchmark::State& state, std::unique_ptr<Scene> scene) {
  Drag d(*scene);
  timeFrames(state, [&] {
    d.frame();
    benchmark::DoNotOptimize(scene->surface.image().constBits());
  }, kFrameInterval);
  state.counters["lines"] = static_cast<double>(scene->ed.doc.lineCount());
}

// Plain and stereo dragged alike, a frame of each in turn, every frame 16 ms after the one
// before; each side's frames timed alone.
void stereoOverPlain(benchmark::State& state, std::unique_ptr<Scene> plain, std::unique_ptr<Scene> stereo) {
  stereo->stereo();
  Drag a(*plain), b(*stereo);
  std::vector<double> wa, wb;
  double cpuA = 0, cpuB = 0;
  Clock::time_point next = Clock::now();
  const auto timed = [&](Drag& d, Scene& s, std::vector<double>& walls, double& cpu) {
    const double c0 = processCpuSeconds();
    std::this_thread::sleep_until(next);
    const Clock::time_point t0 = Clock::now();
    d.frame();
    benchmark::DoNotOptimize(s.surface.image().constBits());
    const double w = std::chrono::duration<double>(Clock::now() - t0).count();
    next = t0 + kFrameInterval;
    walls.push_back(w);
    cpu += processCpuSeconds() - c0;  // the gap before the frame included
    return w;
  };
  for (auto _ : state) {
    const double w = timed(a, *plain, wa, cpuA) + timed(b, *stereo, wb, cpuB);
    state.SetIterationTime(w);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["A_p50_ms"] = percentile(wa, 0.5) * 1e3;
  state.counters["A_p95_ms"] = percentile(wa, 0.95) * 1e3;
  state.counters["B_p50_ms"] = percentile(wb, 0.5) * 1e3;
  state.counters["B_p95_ms"] = percentile(wb, 0.95) * 1e3;
  state.counters["B_over_A_p95"] = percentile(wb, 0.95) / percentile(wa, 0.95);
  state.counters["A_cpu_ms"] = cpuA / n * 1e3;
  state.counters["B_cpu_ms"] = cpuB / n * 1e3;
}

void BM_Drag_Generated(benchmark::State& s) { drag(s, generated()); }
void BM_Drag_Trakanon(benchmark::State& s) { drag(s, trakanon(true)); }
void BM_DragStereo_Generated(benchmark::State& s) {
  auto scene = generated();
  scene->stereo();
  drag(s, std::move(scene));
}
void BM_DragStereo_Trakanon(benchmark::State& s) {
  auto scene = trakanon(true);
  scene->stereo();
  drag(s, std::move(scene));
}
void BM_Pair_DragStereoOverPlain_Generated(benchmark::State& s) { stereoOverPlain(s, generated(), generated()); }
void BM_Pair_DragStereoOverPlain_Trakanon(benchmark::State& s) {
  stereoOverPlain(s, trakanon(true), trakanon(true));
}

BENCHMARK(BM_Drag_Generated)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Drag_Trakanon)->UseManualTime()->Iterations(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStereo_Generated)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStereo_Trakanon)->UseManualTime()->Iterations(240)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pair_DragStereoOverPlain_Generated)->UseManualTime()->Iterations(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pair_DragStereoOverPlain_Trakanon)->UseManualTime()->Iterations(160)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cartovane

int main(int argc, char** argv) { return cartovane::bench::runOffscreenBenchmarks(argc, argv); }
