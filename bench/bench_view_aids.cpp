// What the View menu's aids cost a frame: a real zone (all four layers of butcher) drawn
// through the QImage surface with the aids off, with the grid, with fade by height (every
// record's colour worked out anew, so the colour runs break up), and with both.
#include <benchmark/benchmark.h>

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
#include "render_scenes.h"

namespace cartovane {
namespace {

using bench::fitView;
using bench::kPixels;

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
    drawFrame(scene.ed, scene.ed, scene.ed, scene.ed, scene.ed.controls);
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

int main(int argc, char** argv) { return cartovane::bench::runOffscreenBenchmarks(argc, argv); }
