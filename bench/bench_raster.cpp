// The lines of a fitted frame drawn by our rasterizer, on one thread and in bands, beside
// their floor: the same lines painted with QPainter, one drawLines call per colour run, with
// nothing between; back to back and 16 ms apart as the window draws them, each with the
// CPU time of all threads (timeFrames' counters), and one thread against the bands frame
// by frame in one run (Pair_BandsOverOneThread). And the stereo frame beside the normal
// one, both through drawFrame of the same scene in the same view on the same surface,
// alone and timed alternately in one iteration (StereoOverNormal), so that a machine busy
// with other work slows both alike.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "editor/editor.h"
#include "render_scenes.h"

namespace cartovane {
namespace {

using namespace bench;

struct Run {
  Rgb colour;
  std::vector<SurfaceSegment> segments;  // twips, for the surface
  std::vector<QLineF> lines;             // pixels, for the floor
};

// The document's lines in runs of one colour, placed by the fitted view.
std::vector<Run> runsOf(const Editor& ed) {
  std::vector<Run> runs;
  for (const MapLine& l : ed.doc.lines()) {
    if (runs.empty() || runs.back().colour != l.colour()) runs.push_back({l.colour(), {}, {}});
    const SurfacePoint a = ed.view.toSurface(l.start), b = ed.view.toSurface(l.end);
    runs.back().segments.push_back({a.x, a.y, b.x, b.y});
    runs.back().lines.emplace_back(a.x / kTwipsPerPixel, a.y / kTwipsPerPixel, b.x / kTwipsPerPixel,
                                   b.y / kTwipsPerPixel);
  }
  return runs;
}

void linesFloor(benchmark::State& state, std::unique_ptr<Scene> scene, std::chrono::microseconds apart = {}) {
  const std::vector<Run> runs = runsOf(scene->ed);
  QImage image(kPixels, QImage::Format_RGB32);
  QPen pen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
  timeFrames(state, [&] {
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    for (const Run& r : runs) {
      pen.setColor(QColor(r.colour.red, r.colour.green, r.colour.blue));
      p.setPen(pen);
      p.drawLines(r.lines.data(), static_cast<int>(r.lines.size()));
    }
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }, apart);
  state.counters["lines"] = static_cast<double>(scene->ed.doc.lineCount());
}

// A frame of the runs on our rasterizer.
void drawRuns(QImageSurface& s, const std::vector<Run>& runs) {
  s.clear();
  for (const Run& r : runs) {
    s.setPenColour(r.colour);
    s.lines(r.segments);
  }
  benchmark::DoNotOptimize(s.image().constBits());
}

// `bands` 0: the surface's own choice, one per CPU the process may use, up to 8.
void linesOurs(benchmark::State& state, std::unique_ptr<Scene> scene, int bands,
               std::chrono::microseconds apart = {}) {
  const std::vector<Run> runs = runsOf(scene->ed);
  QImageSurface& s = scene->surface;
  s.setOwnLineRaster(true, bands);
  s.setPenWidth(2);
  timeFrames(state, [&] { drawRuns(s, runs); }, apart);
  state.counters["lines"] = static_cast<double>(scene->ed.doc.lineCount());
  state.counters["bands"] = bands > 0 ? bands : RasterBands::defaultCount();
}

// One thread (A) and the surface's own bands (B), a frame of each in turn, each frame timed
// alone with the CPU time of all threads over it, so that a machine busy with other work
// weighs on both alike: B_cpu_over_A is what sharing the frame costs in CPU time. The two
// scenes together are more than the processor's caches hold, so both draw from memory.
void bandsOverOneThread(benchmark::State& state, std::chrono::microseconds apart = {}) {
  using Clock = std::chrono::steady_clock;
  const std::unique_ptr<Scene> a = generated(0), b = generated(0);
  const std::vector<Run> runs = runsOf(a->ed);
  a->surface.setOwnLineRaster(true, 1);
  b->surface.setOwnLineRaster(true, 0);
  for (QImageSurface* s : {&a->surface, &b->surface}) {
    s->setPenWidth(2);
    drawRuns(*s, runs);  // the memory each frame needs, had before the first is timed
  }
  double aWall = 0, bWall = 0, aCpu = 0, bCpu = 0;
  Clock::time_point next = Clock::now();
  const auto frame = [&](QImageSurface& s, double& wall, double& cpu) {
    if (apart.count() > 0) std::this_thread::sleep_until(next);
    const double c0 = processCpuSeconds();
    const Clock::time_point t0 = Clock::now();
    drawRuns(s, runs);
    const double w = std::chrono::duration<double>(Clock::now() - t0).count();
    cpu += processCpuSeconds() - c0;
    wall += w;
    next = t0 + apart;
    return w;
  };
  for (auto _ : state) state.SetIterationTime(frame(a->surface, aWall, aCpu) + frame(b->surface, bWall, bCpu));
  reportPair(state, aWall, bWall, aCpu, bCpu);
  state.counters["bands"] = RasterBands::defaultCount();
}

void frames(benchmark::State& state, std::unique_ptr<Scene> scene, bool stereo) {
  if (stereo) scene->stereo();
  timeFrames(state, [&] {
    drawFrame(scene->ed, scene->ed, scene->ed, scene->ed, scene->ed.controls);
    benchmark::DoNotOptimize(scene->surface.image().constBits());
  });
}

// One scene switched between normal and stereo at every frame, each frame timed on its own:
// the same records, view, surface and threads for both.
void stereoOverNormal(benchmark::State& state, std::unique_ptr<Scene> scene) {
  using Clock = std::chrono::steady_clock;
  const auto frame = [&](bool stereo) {
    scene->ed.render.stereo = stereo;
    scene->surface.setBackgroundColour(stereo ? kBlack : kWhite);
    const Clock::time_point t0 = Clock::now();
    drawFrame(scene->ed, scene->ed, scene->ed, scene->ed, scene->ed.controls);
    benchmark::DoNotOptimize(scene->surface.image().constBits());
    return std::chrono::duration<double>(Clock::now() - t0).count();
  };
  double normal = 0, stereo = 0;
  for (auto _ : state) {
    const double n = frame(false), s = frame(true);
    normal += n;
    stereo += s;
    state.SetIterationTime(n + s);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["normal_ms"] = normal / n * 1e3;
  state.counters["stereo_ms"] = stereo / n * 1e3;
  state.counters["stereo_over_normal"] = stereo / normal;
}

// The pool's own cost: waking its threads for strips that draw nothing.
void BM_PoolRoundTrip(benchmark::State& state) {
  RasterBands pool;
  const std::function<void(int)> nothing = [](int strip) { benchmark::DoNotOptimize(strip); };
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) pool.run(24, threads, nothing);
  state.counters["threads"] = threads;
}

// The calling thread's own part of the lines: queued, then dropped by a clear, never drawn.
void queueOnly(benchmark::State& state, std::unique_ptr<Scene> scene) {
  const std::vector<Run> runs = runsOf(scene->ed);
  QImageSurface& s = scene->surface;
  s.setPenWidth(2);
  for (auto _ : state) {
    s.clear();
    for (const Run& r : runs) {
      s.setPenColour(r.colour);
      s.lines(r.segments);
    }
    s.clear();
  }
}
void BM_QueueOnly_Trakanon(benchmark::State& s) { queueOnly(s, trakanon(false)); }
void BM_QueueOnly_Generated(benchmark::State& s) { queueOnly(s, generated(0)); }
BENCHMARK(BM_QueueOnly_Trakanon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueueOnly_Generated)->Unit(benchmark::kMillisecond);
void BM_LinesFloor_Generated(benchmark::State& s) { linesFloor(s, generated(0)); }
void BM_LinesOneThread_Generated(benchmark::State& s) { linesOurs(s, generated(0), 1); }
void BM_LinesBands_Generated(benchmark::State& s) { linesOurs(s, generated(0), 0); }
void BM_LinesFloor_Trakanon(benchmark::State& s) { linesFloor(s, trakanon(false)); }
void BM_LinesOneThread_Trakanon(benchmark::State& s) { linesOurs(s, trakanon(false), 1); }
void BM_LinesBands_Trakanon(benchmark::State& s) { linesOurs(s, trakanon(false), 0); }
// The same, frames 16 ms apart as the window draws them.
void BM_LinesFloorApart_Generated(benchmark::State& s) { linesFloor(s, generated(0), kFrameInterval); }
void BM_LinesOneThreadApart_Generated(benchmark::State& s) { linesOurs(s, generated(0), 1, kFrameInterval); }
void BM_LinesBandsApart_Generated(benchmark::State& s) { linesOurs(s, generated(0), 0, kFrameInterval); }
void BM_LinesFloorApart_Trakanon(benchmark::State& s) { linesFloor(s, trakanon(false), kFrameInterval); }
void BM_LinesOneThreadApart_Trakanon(benchmark::State& s) { linesOurs(s, trakanon(false), 1, kFrameInterval); }
void BM_LinesBandsApart_Trakanon(benchmark::State& s) { linesOurs(s, trakanon(false), 0, kFrameInterval); }
void BM_Pair_BandsOverOneThread_Generated(benchmark::State& s) { bandsOverOneThread(s); }
void BM_Pair_BandsOverOneThreadApart_Generated(benchmark::State& s) { bandsOverOneThread(s, kFrameInterval); }

// The stereo frame against the normal frame it is held to (at most 1.4 times).
void BM_FrameNormal_Generated(benchmark::State& s) { frames(s, generated(), false); }
void BM_FrameStereo_Generated(benchmark::State& s) { frames(s, generated(), true); }
void BM_FrameNormal_Trakanon(benchmark::State& s) { frames(s, trakanon(false), false); }
void BM_FrameStereo_Trakanon(benchmark::State& s) { frames(s, trakanon(false), true); }

void BM_StereoOverNormal_Generated(benchmark::State& s) { stereoOverNormal(s, generated()); }
void BM_StereoOverNormal_Trakanon(benchmark::State& s) { stereoOverNormal(s, trakanon(false)); }

BENCHMARK(BM_LinesFloor_Generated)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesOneThread_Generated)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesBands_Generated)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesFloor_Trakanon)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesOneThread_Trakanon)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesBands_Trakanon)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesFloorApart_Generated)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesOneThreadApart_Generated)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesBandsApart_Generated)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesFloorApart_Trakanon)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesOneThreadApart_Trakanon)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesBandsApart_Trakanon)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pair_BandsOverOneThread_Generated)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pair_BandsOverOneThreadApart_Generated)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameNormal_Generated)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameStereo_Generated)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameNormal_Trakanon)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameStereo_Trakanon)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StereoOverNormal_Generated)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StereoOverNormal_Trakanon)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoolRoundTrip)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cartovane

int main(int argc, char** argv) { return cartovane::bench::runOffscreenBenchmarks(argc, argv); }
