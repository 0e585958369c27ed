// A calibrated 1920 x 1080 screenshot under the map against the parchment, frame by frame
// while the map pans or zooms, timed alternately in the same iteration so that a machine
// busy with other work slows both alike. B_over_A is the calibrated frame's time over the
// parchment frame's, to hold against its bound of 1.3:
//   TrakanonPanCalibratedOverParchment    trakanon, fitted, panned a few pixels each frame
//   TrakanonZoomCalibratedOverParchment   trakanon, zoomed in and out between 0.5 and 4 times
//                                         the fitted scale, about the centre
// and the same two frames without the records (Empty...), where the picture is all there is.
// The _cpu counters are the same with the CPU time of all the process's threads.
#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/artwork.h"
#include "app/qimage_surface.h"
#include "document/map_document.h"
#include "document/map_file.h"
#include "render/renderer.h"
#include "render_scenes.h"

namespace cartovane {
namespace {

using Clock = std::chrono::steady_clock;
using bench::processCpuSeconds;
using bench::reportPair;


const QSize kPixels(1000, 700);

// A screenshot of the in-game map: noise, so that no copy or scaling can take a short cut
// over runs of one colour.
QImage screenshot() {
  QImage image(1920, 1080, QImage::Format_RGB32);
  std::uint32_t state = 12345;
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      state = state * 1664525u + 1013904223u;
      row[x] = 0xff000000u | (state >> 8);
    }
  }
  return image;
}

struct Bounds {
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
};

Bounds boundsOf(const MapDocument& doc) {
  Bounds b;
  for (const MapLine& l : doc.lines())
    for (const MapVertex& v : {l.start, l.end}) {
      b.minX = std::min(b.minX, v.x), b.maxX = std::max(b.maxX, v.x);
      b.minY = std::min(b.minY, v.y), b.maxY = std::max(b.maxY, v.y);
    }
  if (b.minX > b.maxX) b = {-3000, -2000, 3000, 2000};
  return b;
}

struct Scene {
  MapDocument doc;
  QImageSurface surface{kPixels};
  View view;
  RenderOptions options;
  FrameCache cache;
  QtPicture parchment{parchmentImage()};
  QtPicture shot{screenshot()};
  std::vector<PlacedPicture> placed;
  bool calibrated = false;

  Scene(bool withZone, bool calibrated) : calibrated(calibrated) {
    if (withZone) {
      const Status st = readMapRows(doc, CARTOVANE_SHARED_MAPS "/trakanon.txt", 0);
      if (!st.ok()) {
        std::fprintf(stderr, "%s\n", st.message().c_str());
        std::exit(1);
      }
    }
    const Bounds b = boundsOf(doc);
    const float w = kPixels.width() * kTwipsPerPixel, h = kPixels.height() * kTwipsPerPixel;
    const float scale = 0.95f * std::min(w / (b.maxX - b.minX), h / (b.maxY - b.minY));
    view.currentScale = scale;
    view.offsetX = 0.025f * w - b.minX * scale;
    view.offsetY = 0.025f * h - b.minY * scale;
    // The screenshot covers the zone, as a calibration from two of its corners lays it.
    AffineMap toMap;
    toMap.xx = (b.maxX - b.minX) / shot.width();
    toMap.yy = (b.maxY - b.minY) / shot.height();
    toMap.x0 = b.minX;
    toMap.y0 = b.minY;
    placed.push_back({&shot, toMap, 1});
  }

  void frame() {
    const Pictures pictures = calibrated ? Pictures(nullptr, nullptr, placed) : Pictures(&parchment);
    renderFrame(doc, view, options, pictures, Overlays(), surface, cache);
    benchmark::DoNotOptimize(surface.image().constBits());
  }
};

// The view scaled by `factor` about the surface's centre.
void zoomAboutCentre(View& v, float factor) {
  const float cx = kPixels.width() * kTwipsPerPixel / 2, cy = kPixels.height() * kTwipsPerPixel / 2;
  v.offsetX = cx - (cx - v.offsetX) * factor;
  v.offsetY = cy - (cy - v.offsetY) * factor;
  v.currentScale *= factor;
}

// Each frame moves the view on: a pan of a few pixels back and forth, or a zoom step of a
// tenth in or out, turning between half and four times the fitted scale.
std::function<void(View&)> panning() {
  return [step = 0](View& v) mutable {
    const float d = (step++ % 16 < 8 ? 3 : -3) * kTwipsPerPixel;
    v.adjustOffset(d, -d);
  };
}

std::function<void(View&)> zooming(float fitted) {
  return [fitted, in = true](View& v) mutable {
    if (v.currentScale > 4 * fitted) in = false;
    if (v.currentScale < 0.5f * fitted) in = true;
    zoomAboutCentre(v, in ? 1.1f : 1 / 1.1f);
  };
}

void runPair(benchmark::State& state, bool withZone, bool zoom) {
  Scene parchment(withZone, false), calibrated(withZone, true);
  auto moveA = zoom ? zooming(parchment.view.currentScale) : panning();
  auto moveB = zoom ? zooming(calibrated.view.currentScale) : panning();
  double a = 0, b = 0, aCpu = 0, bCpu = 0;
  for (auto _ : state) {
    moveA(parchment.view);
    moveB(calibrated.view);
    const double c0 = processCpuSeconds();
    const Clock::time_point t0 = Clock::now();
    parchment.frame();
    const Clock::time_point t1 = Clock::now();
    const double c1 = processCpuSeconds();
    calibrated.frame();
    const Clock::time_point t2 = Clock::now();
    const double c2 = processCpuSeconds();
    a += std::chrono::duration<double>(t1 - t0).count();
    b += std::chrono::duration<double>(t2 - t1).count();
    aCpu += c1 - c0;
    bCpu += c2 - c1;
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
  }
  reportPair(state, a, b, aCpu, bCpu);
}

void BM_Pair_TrakanonPanCalibratedOverParchment(benchmark::State& state) { runPair(state, true, false); }
void BM_Pair_TrakanonZoomCalibratedOverParchment(benchmark::State& state) { runPair(state, true, true); }
void BM_Pair_EmptyPanCalibratedOverParchment(benchmark::State& state) { runPair(state, false, false); }
void BM_Pair_EmptyZoomCalibratedOverParchment(benchmark::State& state) { runPair(state, false, true); }

BENCHMARK(BM_Pair_TrakanonPanCalibratedOverParchment)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pair_TrakanonZoomCalibratedOverParchment)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pair_EmptyPanCalibratedOverParchment)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pair_EmptyZoomCalibratedOverParchment)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cartovane

int main(int argc, char** argv) { return cartovane::bench::runOffscreenBenchmarks(argc, argv); }
