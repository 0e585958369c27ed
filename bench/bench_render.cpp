// Frame time of drawFrame through the real QImage surface, against a floor: the same
// records painted straight into a QImage with QPainter, one drawLines call per colour run.
// Beside it, what the frame saves: a zoomed-in frame leaves out what lies beyond the
// surface and an unchanged frame is not drawn again. bench_frame holds each frame budget
// as a ratio of two frames timed side by side.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "editor/editor.h"
#include "render_scenes.h"

namespace cartovane {
namespace {

using namespace bench;

void runFrames(benchmark::State& state, Scene& scene) {
  for (auto _ : state) {
    drawFrame(scene.ed, scene.ed, scene.ed, scene.ed, scene.ed.controls);
    benchmark::DoNotOptimize(scene.surface.image().constBits());
  }
  state.counters["lines"] = static_cast<double>(scene.ed.doc.lineCount());
}

void runFloor(benchmark::State& state, Scene& scene) {
  const Floor floor(scene.ed);
  QImage image(kPixels, QImage::Format_RGB32);
  for (auto _ : state) {
    floor.paint(image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["lines"] = static_cast<double>(scene.ed.doc.lineCount());
}

void BM_DrawFrame_Trakanon(benchmark::State& state) {
  auto scene = trakanon(false);
  runFrames(state, *scene);
}
void BM_Floor_Trakanon(benchmark::State& state) {
  auto scene = trakanon(false);
  runFloor(state, *scene);
}
// The frame as the window draws it at start: parchment under the map.
void BM_DrawFrame_TrakanonOnParchment(benchmark::State& state) {
  auto scene = trakanon(true);
  runFrames(state, *scene);
}
// Stereo draws every line twice, red and cyan (bench_frame holds it against its floors).
void BM_DrawFrame_TrakanonStereo(benchmark::State& state) {
  auto scene = trakanon(false);
  scene->stereo();
  runFrames(state, *scene);
}
// 250,000 lines and 2,000 labels at the fitted view, against BM_Floor_Generated.
void BM_DrawFrame_Generated(benchmark::State& state) {
  auto scene = generated();
  runFrames(state, *scene);
}
void BM_Floor_Generated(benchmark::State& state) {
  auto scene = generated();
  runFloor(state, *scene);
}
// Four times the fitted scale about the centre: a sixteenth of the map is in sight.
void BM_DrawFrame_GeneratedZoomed4(benchmark::State& state) {
  auto scene = generated();
  zoomAboutCentre(scene->ed, 4);
  runFrames(state, *scene);
}
// The same, drawing everything the surface must clip away.
void BM_DrawFrame_GeneratedZoomed4Unculled(benchmark::State& state) {
  auto scene = generated();
  zoomAboutCentre(scene->ed, 4);
  scene->ed.frames.cullOutside = false;
  runFrames(state, *scene);
}
// A main-loop frame that nothing changed: it only finds that out.
void BM_DrawFrame_GeneratedUnchanged(benchmark::State& state) {
  auto scene = generated();
  scene->ed.frames.skipUnchanged = true;
  drawFrame(scene->ed, scene->ed, scene->ed, scene->ed, scene->ed.controls);
  runFrames(state, *scene);
  state.counters["skipped"] = static_cast<double>(scene->ed.frames.framesSkipped);
}
// Lines only: the base that the labels and the stereo pair are measured against.
void BM_DrawFrame_GeneratedNoLabels(benchmark::State& state) {
  auto scene = generated(0);
  runFrames(state, *scene);
}
// The 2,000 labels alone, the lines switched off.
void BM_DrawFrame_GeneratedLabelsOnly(benchmark::State& state) {
  auto scene = generated();
  scene->ed.render.showLines = false;
  runFrames(state, *scene);
}
// The labels of all zones at once (about 4,900) alone, zoomed in and out between two
// scales whose labels take different font sizes, one frame at each in turn: what a user
// zooming back and forth over a large document pays for the labels. The labels stand in
// the middle quarter of the map, so that both views show them all.
void BM_DrawFrame_5000LabelsZoomingBetweenTwoSizes(benchmark::State& state) {
  auto scene = generated(0);
  Editor& ed = scene->ed;
  MapDocument labels;
  generateMap(labels, 0, 5000);
  {
    UnobservedChanges unobserved(ed.doc);
    for (MapLabel p : labels.labels()) {
      p.position.x *= 0.25f;
      p.position.y *= 0.25f;
      ed.doc.addLabel(std::move(p));
    }
  }
  ed.render.showLines = false;
  const View fitted = ed.view;
  View zoomed = fitted;
  std::swap(ed.view, zoomed);
  zoomAboutCentre(ed, 4);  // labels of floor(scale / 10) + 10 points: 10 and 11 here
  std::swap(ed.view, zoomed);
  bool in = false;
  for (auto _ : state) {
    ed.view = in ? zoomed : fitted;
    in = !in;
    drawFrame(ed, ed, ed, ed, ed.controls);
    benchmark::DoNotOptimize(scene->surface.image().constBits());
  }
  state.counters["points_fitted"] = std::floor(fitted.currentScale / 10) + 10;
  state.counters["points_zoomed"] = std::floor(zoomed.currentScale / 10) + 10;
}
// Trakanon's lines with the generated map's 2,000 labels over them, against
// BM_DrawFrame_Trakanon.
void BM_DrawFrame_TrakanonWith2000Labels(benchmark::State& state) {
  auto scene = trakanon(false);
  MapDocument labels;
  generateMap(labels, 0, kGeneratedLabels);
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (const MapLine& l : scene->ed.doc.lines()) {
    minX = std::min(minX, l.start.x), maxX = std::max(maxX, l.start.x);
    minY = std::min(minY, l.start.y), maxY = std::max(maxY, l.start.y);
  }
  // Spread over the zone rather than over the generated map's extent.
  UnobservedChanges unobserved(scene->ed.doc);
  for (MapLabel p : labels.labels()) {
    p.position.x = minX + (p.position.x + 2000) / 4000 * (maxX - minX);
    p.position.y = minY + (p.position.y + 1500) / 3000 * (maxY - minY);
    scene->ed.doc.addLabel(std::move(p));
  }
  runFrames(state, *scene);
}

BENCHMARK(BM_DrawFrame_Trakanon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_Trakanon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrame_TrakanonOnParchment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrame_TrakanonStereo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrame_TrakanonWith2000Labels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrame_Generated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_Generated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrame_GeneratedZoomed4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrame_GeneratedZoomed4Unculled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrame_GeneratedUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrame_GeneratedNoLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrame_GeneratedLabelsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrame_5000LabelsZoomingBetweenTwoSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cartovane

int main(int argc, char** argv) { return cartovane::bench::runOffscreenBenchmarks(argc, argv); }
