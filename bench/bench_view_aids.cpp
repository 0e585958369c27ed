// What the View menu's aids cost a frame: a real zone (all four layers of butcher) drawn
// through the QImage surface with the aids off, with the grid, with fade by height (every
// record's colour worked out anew, so the colour runs break up), and with both.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/artwork.h"
#include "app/qimage_surface.h"
#include "document/map_file.h"
#include "editor/editor.h"
#include "view/renderer.h"

namespace cartovane {
namespace {

const QSize kPixels(1000, 700);

// Scale and offset that put the lines inside the surface.
void fitView(Editor& ed) {
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (const MapLine& l : ed.doc.lines)
    for (const MapVertex& v : {l.start, l.end}) {
      minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
      minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
  const float w = kPixels.width() * kTwipsPerPixel, h = kPixels.height() * kTwipsPerPixel;
  const float scale = 0.95f * std::min(w / std::max(maxX - minX, 1.0f), h / std::max(maxY - minY, 1.0f));
  ed.view.currentScale = scale;
  ed.view.projectAll(ed.doc);
  ed.view.offsetX = 0.025f * w - minX * scale;
  ed.view.offsetY = 0.025f * h - minY * scale;
}

struct Scene {
  Editor ed;
  QImageSurface surface{kPixels};

  Scene(bool grid, bool fade) {
    ed.surface = &surface;
    ed.underlay = std::make_unique<QtPicture>(parchmentImage());
    for (const char* name : {"butcher.txt", "butcher_1.txt", "butcher_2.txt", "butcher_3.txt"}) {
      const std::string path = std::string(CARTOVANE_SHARED_MAPS) + "/" + name;
      if (!readMapRows(ed.doc, path, 0)) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::exit(1);
      }
    }
    fitView(ed);
    ed.view.currentZ = 100;  // a floor that leaves much of the zone faded
    ed.render.gridOn = grid;
    ed.render.fadeByHeight = fade;
  }
};

void runFrames(benchmark::State& state, bool grid, bool fade) {
  Scene scene(grid, fade);
  for (auto _ : state) {
    drawLines(scene.ed);
    benchmark::DoNotOptimize(scene.surface.image().constBits());
  }
  state.counters["records"] = static_cast<double>(scene.ed.doc.lineCount() + scene.ed.doc.labelCount());
}

void BM_Frame_AidsOff(benchmark::State& state) { runFrames(state, false, false); }
void BM_Frame_Grid(benchmark::State& state) { runFrames(state, true, false); }
void BM_Frame_FadeByHeight(benchmark::State& state) { runFrames(state, false, true); }
void BM_Frame_GridAndFade(benchmark::State& state) { runFrames(state, true, true); }

BENCHMARK(BM_Frame_AidsOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_Grid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_FadeByHeight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_GridAndFade)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cartovane

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
