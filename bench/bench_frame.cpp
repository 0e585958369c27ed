// Each frame budget as a ratio of two frames, B over A, timed alternately in the same
// iteration so that a machine busy with other work slows both alike. The counters give
// each frame's mean time in milliseconds and B_over_A, to hold against its bound, and the
// CPU time of all threads for each (A_cpu_ms, B_cpu_ms, B_cpu_over_A); "Apart": frames
// 16 ms apart, as the window draws them.
//   TrakanonFrameOverFloor              trakanon's full redraw against QPainter alone   <= 1.2
//   GeneratedFrameOverFloor             the same for 250,000 lines and 2,000 labels
//   GeneratedZoomed4OverFitted          four times the fitted scale about the centre   <= 0.35
//   GeneratedUnchangedOverFull          a frame nothing changed against a full redraw  <= 0.02
//   GeneratedPulseStepOverFull          a still selection's pulse step against a full redraw
//                                       (no bound here: the idle window is measured itself)
//   TrakanonStereoOverPlain, GeneratedStereoOverPlain   the stereo pair                 <= 2.2
//   GeneratedLabelsOverLinesOnly        2,000 labels over 250,000 lines                 <= 1.25
//   TrakanonBandsOverOneThreadApart, GeneratedBandsOverOneThreadApart   the bands against
//                                       the calling thread alone, frames 16 ms apart: on 1
//                                       and 2 CPUs <= 1.0 in wall time, <= 1.1 in CPU time
// and, for the stereo pair, what QPainter alone needs for it: line by line, red then cyan,
// as the renderer must paint it, and in two runs (every red image, then every cyan one,
// which is not that picture), each against the plain floor, and the stereo frame against
// the first of them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <thread>

#include "editor/editor.h"
#include "editor/shell.h"
#include "render_scenes.h"

namespace cartovane {
namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

// A_cpu_ms and B_cpu_ms: the CPU time of all threads from the end of the frame before to
// the end of this one, so that a thread still awake after a frame is counted. `apart`:
// each frame starts that long after the one before, as the window draws them.
void runPair(benchmark::State& state, const std::function<void()>& frameA,
             const std::function<void()>& frameB, std::chrono::microseconds apart = {}) {
  double a = 0, b = 0, cpuA = 0, cpuB = 0;
  Clock::time_point next = Clock::now();
  const auto timed = [&](const std::function<void()>& frame, double& wall, double& cpu) {
    const double c0 = processCpuSeconds();
    if (apart.count() > 0) std::this_thread::sleep_until(next);
    const Clock::time_point t0 = Clock::now();
    frame();
    const double w = std::chrono::duration<double>(Clock::now() - t0).count();
    next = t0 + apart;
    wall += w;
    cpu += processCpuSeconds() - c0;
    return w;
  };
  for (auto _ : state) {
    const double w = timed(frameA, a, cpuA) + timed(frameB, b, cpuB);
    state.SetIterationTime(w);
  }
  reportPair(state, a, b, cpuA, cpuB);
}

std::function<void()> frameOf(Scene& scene) {
  return [&scene] {
    drawFrame(scene.ed, scene.ed, scene.ed, scene.ed, scene.ed.controls);
    benchmark::DoNotOptimize(scene.surface.image().constBits());
  };
}

std::function<void()> floorOf(const Floor& floor, QImage& image) {
  return [&floor, &image] {
    floor.paint(image);
    benchmark::DoNotOptimize(image.constBits());
  };
}

void BM_Pair_TrakanonFrameOverFloor(benchmark::State& state) {
  auto scene = trakanon(false);
  const Floor floor(scene->ed);
  QImage image(kPixels, QImage::Format_RGB32);
  runPair(state, floorOf(floor, image), frameOf(*scene));
}

// The same, frames 16 ms apart.
void BM_Pair_TrakanonFrameOverFloorApart(benchmark::State& state) {
  auto scene = trakanon(false);
  const Floor floor(scene->ed);
  QImage image(kPixels, QImage::Format_RGB32);
  runPair(state, floorOf(floor, image), frameOf(*scene), kFrameInterval);
}

// The generated document's full frame, labels and all, against the floor's.
void generatedOverFloor(benchmark::State& state, std::chrono::microseconds apart) {
  auto scene = generated();
  const Floor floor(scene->ed);
  QImage image(kPixels, QImage::Format_RGB32);
  runPair(state, floorOf(floor, image), frameOf(*scene), apart);
}
void BM_Pair_GeneratedFrameOverFloor(benchmark::State& state) { generatedOverFloor(state, {}); }
void BM_Pair_GeneratedFrameOverFloorApart(benchmark::State& state) { generatedOverFloor(state, kFrameInterval); }

void BM_Pair_GeneratedZoomed4OverFitted(benchmark::State& state) {
  auto fitted = generated();
  auto zoomed = generated();
  zoomAboutCentre(zoomed->ed, 4);
  runPair(state, frameOf(*fitted), frameOf(*zoomed));
}

void BM_Pair_GeneratedUnchangedOverFull(benchmark::State& state) {
  auto full = generated();
  auto unchanged = generated();
  unchanged->ed.frames.skipUnchanged = true;
  drawFrame(unchanged->ed, unchanged->ed, unchanged->ed, unchanged->ed, unchanged->ed.controls);
  runPair(state, frameOf(*full), frameOf(*unchanged));
  state.counters["drawn_again"] = static_cast<double>(unchanged->ed.frames.framesDrawn - 1);
}

// Every record selected and left still: the main loop's frame, which steps the pulse,
// against a full redraw of the same selection. Once each level of the pulse is drawn, a
// step takes the frame kept for its level.
void selectEverything(Editor& ed) {
  for (std::size_t i = 0; i < ed.doc.lines().size(); ++i) ed.doc.setLineSelected(i, true);
  for (std::size_t i = 0; i < ed.doc.labels().size(); ++i) ed.doc.setLabelSelected(i, true);
}
void BM_Pair_GeneratedPulseStepOverFull(benchmark::State& state) {
  auto full = generated();
  auto still = generated();
  selectEverything(full->ed);
  selectEverything(still->ed);
  still->ed.frames.skipUnchanged = true;
  beginRunning(still->ed);
  for (int i = 0; i < 12; ++i) runFrame(still->ed);
  const std::uint64_t drawn = still->ed.frames.framesDrawn;
  runPair(state, frameOf(*full), [&] {
    runFrame(still->ed);
    benchmark::DoNotOptimize(still->surface.image().constBits());
  });
  state.counters["drawn_again"] = static_cast<double>(still->ed.frames.framesDrawn - drawn);
}

// The same frame drawn by the calling thread alone (A) and in the surface's own bands (B),
// 16 ms apart as the window draws them: B may use more of the CPUs, so the CPU time of
// all threads is what tells whether the bands pay.
void bandsOverOneThread(benchmark::State& state, std::unique_ptr<Scene> alone, std::unique_ptr<Scene> banded) {
  alone->surface.setOwnLineRaster(true, 1);
  runPair(state, frameOf(*alone), frameOf(*banded), kFrameInterval);
  state.counters["threads"] = RasterBands::defaultCount();
}
void BM_Pair_TrakanonBandsOverOneThreadApart(benchmark::State& state) {
  bandsOverOneThread(state, trakanon(false), trakanon(false));
}
void BM_Pair_GeneratedBandsOverOneThreadApart(benchmark::State& state) {
  bandsOverOneThread(state, generated(), generated());
}

void stereoOverPlain(benchmark::State& state, std::unique_ptr<Scene> plain,
                     std::unique_ptr<Scene> stereo) {
  stereo->stereo();
  runPair(state, frameOf(*plain), frameOf(*stereo));
}
void BM_Pair_TrakanonStereoOverPlain(benchmark::State& state) {
  stereoOverPlain(state, trakanon(false), trakanon(false));
}
void BM_Pair_GeneratedStereoOverPlain(benchmark::State& state) {
  stereoOverPlain(state, generated(0), generated(0));
}

// One scene, its labels switched off for frame A.
void BM_Pair_GeneratedLabelsOverLinesOnly(benchmark::State& state) {
  auto scene = generated();
  Editor& ed = scene->ed;
  runPair(
      state,
      [&] {
        ed.render.showLabels = false;
        frameOf (*scene)();
      },
      [&] {
        ed.render.showLabels = true;
        frameOf (*scene)();
      });
}

void stereoFloorOverFloor(benchmark::State& state, bool inRuns) {
  auto scene = trakanon(false);
  const Floor floor(scene->ed);
  const StereoFloor stereo(scene->ed);
  QImage image(kPixels, QImage::Format_RGB32);
  runPair(state, floorOf(floor, image), [&] {
    stereo.paint(image, inRuns);
    benchmark::DoNotOptimize(image.constBits());
  });
}
void BM_Pair_TrakanonStereoFloorOverFloor(benchmark::State& state) {
  stereoFloorOverFloor(state, false);
}
void BM_Pair_TrakanonStereoInTwoRunsFloorOverFloor(benchmark::State& state) {
  stereoFloorOverFloor(state, true);
}

void BM_Pair_TrakanonStereoOverStereoFloor(benchmark::State& state) {
  auto scene = trakanon(false);
  scene->stereo();
  const StereoFloor floor(scene->ed);
  QImage image(kPixels, QImage::Format_RGB32);
  runPair(
      state,
      [&] {
        floor.paint(image, false);
        benchmark::DoNotOptimize(image.constBits());
      },
      frameOf(*scene));
}

BENCHMARK(BM_Pair_TrakanonFrameOverFloor)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pair_TrakanonFrameOverFloorApart)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pair_GeneratedFrameOverFloor)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pair_GeneratedFrameOverFloorApart)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pair_GeneratedZoomed4OverFitted)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pair_GeneratedUnchangedOverFull)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pair_GeneratedPulseStepOverFull)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pair_TrakanonBandsOverOneThreadApart)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pair_GeneratedBandsOverOneThreadApart)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pair_TrakanonStereoOverPlain)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pair_GeneratedStereoOverPlain)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pair_GeneratedLabelsOverLinesOnly)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pair_TrakanonStereoFloorOverFloor)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pair_TrakanonStereoOverStereoFloor)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pair_TrakanonStereoInTwoRunsFloorOverFloor)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cartovane

int main(int argc, char** argv) { return cartovane::bench::runOffscreenBenchmarks(argc, argv); }
