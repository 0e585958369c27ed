// The lines of a fitted frame drawn by our rasterizer, on one thread and in bands, beside
// their floor: the same lines painted with QPainter, one drawLines call per colour run, with
// nothing between. And the stereo frame beside the normal one, both through drawFrame.
#include <benchmark/benchmark.h>

#include <memory>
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

void linesFloor(benchmark::State& state, std::unique_ptr<Scene> scene) {
  const std::vector<Run> runs = runsOf(scene->ed);
  QImage image(kPixels, QImage::Format_RGB32);
  QPen pen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
  for (auto _ : state) {
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    for (const Run& r : runs) {
      pen.setColor(QColor(r.colour.red, r.colour.green, r.colour.blue));
      p.setPen(pen);
      p.drawLines(r.lines.data(), static_cast<int>(r.lines.size()));
    }
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["lines"] = static_cast<double>(scene->ed.doc.lineCount());
}

// `bands` 0: the surface's own choice, one per core up to 8.
void linesOurs(benchmark::State& state, std::unique_ptr<Scene> scene, int bands) {
  const std::vector<Run> runs = runsOf(scene->ed);
  QImageSurface& s = scene->surface;
  s.setOwnLineRaster(true, bands);
  s.setPenWidth(2);
  for (auto _ : state) {
    s.clear();
    for (const Run& r : runs) {
      s.setPenColour(r.colour);
      s.lines(r.segments);
    }
    benchmark::DoNotOptimize(s.image().constBits());
  }
  state.counters["lines"] = static_cast<double>(scene->ed.doc.lineCount());
  state.counters["bands"] = bands > 0 ? bands : RasterBands::defaultCount();
}

void frames(benchmark::State& state, std::unique_ptr<Scene> scene, bool stereo) {
  if (stereo) scene->stereo();
  for (auto _ : state) {
    drawFrame(scene->ed);
    benchmark::DoNotOptimize(scene->surface.image().constBits());
  }
}

void BM_LinesFloor_Generated(benchmark::State& s) { linesFloor(s, generated(0)); }
void BM_LinesOneThread_Generated(benchmark::State& s) { linesOurs(s, generated(0), 1); }
void BM_LinesBands_Generated(benchmark::State& s) { linesOurs(s, generated(0), 0); }
void BM_LinesFloor_Trakanon(benchmark::State& s) { linesFloor(s, trakanon(false)); }
void BM_LinesOneThread_Trakanon(benchmark::State& s) { linesOurs(s, trakanon(false), 1); }
void BM_LinesBands_Trakanon(benchmark::State& s) { linesOurs(s, trakanon(false), 0); }

// The stereo frame against the normal frame it is held to (at most 1.4 times).
void BM_FrameNormal_Generated(benchmark::State& s) { frames(s, generated(), false); }
void BM_FrameStereo_Generated(benchmark::State& s) { frames(s, generated(), true); }
void BM_FrameNormal_Trakanon(benchmark::State& s) { frames(s, trakanon(false), false); }
void BM_FrameStereo_Trakanon(benchmark::State& s) { frames(s, trakanon(false), true); }

BENCHMARK(BM_LinesFloor_Generated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesOneThread_Generated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesBands_Generated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesFloor_Trakanon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesOneThread_Trakanon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesBands_Trakanon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameNormal_Generated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameStereo_Generated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameNormal_Trakanon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameStereo_Trakanon)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cartovane

int main(int argc, char** argv) { return cartovane::bench::runOffscreenBenchmarks(argc, argv); }
