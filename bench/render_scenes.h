// Scenes and floors shared by the frame benchmarks: the real QImage surface showing
// trakanon or a generated map of 250,000 lines at 1000 x 700 pixels, and the same records
// painted straight into a QImage with QPainter, with nothing between them.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Tests that draw these scenes define CARTOVANE_SCENES_ONLY: they do not link the
// benchmark library.
#ifndef CARTOVANE_SCENES_ONLY
#include <benchmark/benchmark.h>
#endif

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>

#include "app/artwork.h"
#include "app/qimage_surface.h"
#include "document/map_file.h"
#include "editor/display_options.h"
#include "editor/editor.h"

namespace cartovane::bench {

inline const QSize kPixels(1000, 700);

#ifndef CARTOVANE_SCENES_ONLY
// The CPU time of every thread of this process so far, from the process's own clock: the
// drawing threads count too, waiting awake or drawing, which Google Benchmark's CPU column
// (the calling thread's alone) leaves out.
inline double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A pair's figures, A and B each summed over the iterations: their mean wall and CPU
// time in milliseconds and B over A, for the bound a pair is held against.
inline void reportPair(benchmark::State& state, double aWall, double bWall, double aCpu, double bCpu) {
  const double n = static_cast<double>(state.iterations());
  state.counters["A_ms"] = aWall / n * 1e3;
  state.counters["B_ms"] = bWall / n * 1e3;
  state.counters["B_over_A"] = bWall / aWall;
  state.counters["A_cpu_ms"] = aCpu / n * 1e3;
  state.counters["B_cpu_ms"] = bCpu / n * 1e3;
  state.counters["B_cpu_over_A"] = bCpu / aCpu;
}

inline double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  const auto k = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
  return values[k];
}

// Times `frame` once per iteration, alone (for UseManualTime), back to back or each
// starting `apart` after the one before, as the window draws them: there the drawing
// threads have gone to sleep when a frame begins. Counters: p50_ms and p95_ms of the
// frames, cpu_ms, the CPU time of all threads per frame over the whole run (the gaps
// included, where a thread still awake burns it), and cpu_over_wall.
inline void timeFrames(benchmark::State& state, const std::function<void()>& frame,
                       std::chrono::microseconds apart = {}) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> walls;
  double wall = 0;
  const double cpu0 = processCpuSeconds();
  Clock::time_point next = Clock::now();
  for (auto _ : state) {
    if (apart.count() > 0) std::this_thread::sleep_until(next);
    const Clock::time_point t0 = Clock::now();
    frame();
    const double w = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(w);
    walls.push_back(w);
    wall += w;
    next = t0 + apart;
  }
  const double cpu = processCpuSeconds() - cpu0;
  const double n = static_cast<double>(state.iterations());
  state.counters["p50_ms"] = percentile(walls, 0.5) * 1e3;
  state.counters["p95_ms"] = percentile(walls, 0.95) * 1e3;
  state.counters["cpu_ms"] = cpu / n * 1e3;
  state.counters["cpu_over_wall"] = cpu / wall;
}

// Frames as the window draws them during a drag: 16 ms apart.
inline constexpr std::chrono::milliseconds kFrameInterval{16};

// The main of every frame benchmark: fonts and pictures need a Qt application, and the
// benchmarks must run without a display.
inline int runOffscreenBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
#endif

// Scale and offset that put the lines' bounding box inside the surface with a margin.
inline void fitView(Editor& ed) {
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (const MapLine& l : ed.doc.lines())
    for (const MapVertex& v : {l.start, l.end}) {
      minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
      minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
  const float w = kPixels.width() * kTwipsPerPixel, h = kPixels.height() * kTwipsPerPixel;
  const float scale = 0.95f * std::min(w / std::max(maxX - minX, 1.0f), h / std::max(maxY - minY, 1.0f));
  ed.view.currentScale = scale;
  ed.view.offsetX = 0.025f * w - minX * scale;
  ed.view.offsetY = 0.025f * h - minY * scale;
}

// A deterministic generator, so every run draws the same map.
struct Lcg {
  std::uint64_t state = 12345;
  float next() {  // 0..1
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<float>(state >> 40) / static_cast<float>(1ull << 24);
  }
};

// Short connected strokes in runs of one colour, like a zone's walls, plus labels. Not
// told to the history: a scene is a starting point, not an edit to undo.
inline void generateMap(MapDocument& doc, int lineCount, int labelCount) {
  UnobservedChanges unobserved(doc);
  doc.reserveLines(static_cast<std::size_t>(lineCount));
  Lcg rnd;
  const Rgb palette[] = {{60, 60, 60},  {0, 0, 255}, {255, 0, 0},   {0, 128, 0},
                         {128, 64, 0},  {200, 200, 0}, {0, 0, 0},   {128, 0, 128}};
  float x = 0, y = 0;
  Rgb colour = palette[0];
  for (int i = 0; i < lineCount; ++i) {
    if (i % 50 == 0) {
      colour = palette[static_cast<int>(rnd.next() * 8) % 8];
      x = rnd.next() * 4000 - 2000, y = rnd.next() * 3000 - 1500;
    }
    MapLine l;
    l.start = {x, y, rnd.next() * 400 - 200};
    x = std::clamp(x + rnd.next() * 60 - 30, -2000.0f, 2000.0f);
    y = std::clamp(y + rnd.next() * 60 - 30, -1500.0f, 1500.0f);
    l.end = {x, y, l.start.z};
    l.setColour(colour);
    doc.addLine(l);
  }
  for (int i = 0; i < labelCount; ++i) {
    MapLabel p;
    p.position = {rnd.next() * 4000 - 2000, rnd.next() * 3000 - 1500, 0};
    p.text = "Label_" + std::to_string(i);
    p.setColour(palette[i % 8]);
    p.size = 2;
    doc.addLabel(std::move(p));
  }
}

// The view scaled by `factor` about the surface's centre, as the zoom strip does it.
inline void zoomAboutCentre(Editor& ed, float factor) {
  const float cx = kPixels.width() * kTwipsPerPixel / 2, cy = kPixels.height() * kTwipsPerPixel / 2;
  ed.view.offsetX = cx - (cx - ed.view.offsetX) * factor;
  ed.view.offsetY = cy - (cy - ed.view.offsetY) * factor;
  ed.view.currentScale *= factor;
}

struct Scene {
  Editor ed;
  QImageSurface surface{kPixels};

  explicit Scene(bool underlay) {
    ed.surface = &surface;
    ed.underlay = std::make_unique<QtPicture>(parchmentImage());
    ed.mesh = std::make_unique<QtPicture>(meshImage());
    ed.render.underlayOn = underlay;
  }
  // Through the window's own switch, which also puts the underlay away and the background
  // to black: a stereo frame with the underlay under it is one the window does not draw.
  void stereo() { setStereo(ed, true); }
};

inline std::unique_ptr<Scene> trakanon(bool underlay) {
  auto scene = std::make_unique<Scene>(underlay);
  const Status st = readMapRows(scene->ed.doc, CARTOVANE_SHARED_MAPS "/trakanon.txt", 0);
  if (!st.ok()) {
    std::fprintf(stderr, "%s\n", st.message().c_str());
    std::exit(1);
  }
  fitView(scene->ed);
  return scene;
}

inline constexpr int kGeneratedLines = 250000;
inline constexpr int kGeneratedLabels = 2000;

inline std::unique_ptr<Scene> generated(int labels = kGeneratedLabels) {
  auto scene = std::make_unique<Scene>(false);
  generateMap(scene->ed.doc, kGeneratedLines, labels);
  fitView(scene->ed);
  return scene;
}

// The floor: what painting the frame costs with nothing between the records and QPainter.
// Everything that does not paint (positions in pixels, runs, strings, font) is made first.
struct Floor {
  struct Run {
    QColor colour;
    std::vector<QLineF> lines;
  };
  struct Label {
    QPointF at;
    QColor colour;
    QString text;
  };
  std::vector<Run> runs;
  std::vector<Label> labels;
  qreal radius = 0;
  QFont font;
  int ascent = 0;

  explicit Floor(const Editor& ed) {
    const View& v = ed.view;
    for (const MapLine& l : ed.doc.lines()) {
      const QColor c(l.red, l.green, l.blue);
      if (runs.empty() || runs.back().colour != c) runs.push_back({c, {}});
      const SurfacePoint a = v.toSurface(l.start), b = v.toSurface(l.end);
      runs.back().lines.emplace_back(a.x / kTwipsPerPixel, a.y / kTwipsPerPixel,
                                     b.x / kTwipsPerPixel, b.y / kTwipsPerPixel);
    }
    for (const MapLabel& p : ed.doc.labels()) {
      const SurfacePoint at = v.toSurface(p.position);
      labels.push_back({QPointF(at.x / kTwipsPerPixel, at.y / kTwipsPerPixel),
                        QColor(p.red, p.green, p.blue), QString::fromLatin1(p.text)});
    }
    radius = v.currentScale / kTwipsPerPixel;
    font.setFamily(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    ascent = QFontMetrics(font).ascent();
  }

  void paint(QImage& image) const {
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    QPen pen(Qt::black, 2);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::RoundJoin);
    for (const Run& r : runs) {
      pen.setColor(r.colour);
      p.setPen(pen);
      p.drawLines(r.lines.data(), static_cast<int>(r.lines.size()));
    }
    p.setFont(font);
    for (const Label& l : labels) {
      pen.setColor(Qt::black);
      p.setPen(pen);
      p.setBrush(Qt::black);
      p.drawEllipse(l.at, radius, radius);
      p.setPen(l.colour);
      p.drawText(QPointF(l.at.x(), l.at.y() + ascent), l.text);
    }
  }
};

// The stereo pair with nothing between the records and QPainter: each line's red image,
// then its cyan one, in their shades, with a pen made beforehand for every shade. With
// `inRuns`, every red image in one call and then every cyan one: not the picture the
// renderer must paint (the cyan images all lie on top), only the least painting can cost.
struct StereoFloor {
  std::vector<QLineF> red, cyan;
  std::vector<int> shade;
  std::vector<QPen> redPens = std::vector<QPen>(256), cyanPens = std::vector<QPen>(256);

  explicit StereoFloor(const Editor& ed) {
    const View& v = ed.view;
    for (int i = 0; i < 256; ++i) {
      redPens[i] = QPen(QColor(i, 0, 0), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
      cyanPens[i] = QPen(QColor(0, i, i), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    }
    auto shift = [&](float z) { return (30 - 0.004 * (z * v.currentScale)) / kTwipsPerPixel; };
    for (const MapLine& l : ed.doc.lines()) {
      const SurfacePoint a = v.toSurface(l.start), b = v.toSurface(l.end);
      const qreal x1 = a.x / kTwipsPerPixel, y1 = a.y / kTwipsPerPixel;
      const qreal x2 = b.x / kTwipsPerPixel, y2 = b.y / kTwipsPerPixel;
      red.emplace_back(x1, y1, x2, y2);
      cyan.emplace_back(x1 + shift(l.start.z), y1, x2 + shift(l.end.z), y2);
      shade.push_back(std::clamp(static_cast<int>(std::nearbyint(l.start.z * 0.1 + 128)), 50, 255));
    }
  }

  void paint(QImage& image, bool inRuns) const {
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::black);
    if (inRuns) {
      p.setPen(redPens[128]);
      p.drawLines(red.data(), static_cast<int>(red.size()));
      p.setPen(cyanPens[128]);
      p.drawLines(cyan.data(), static_cast<int>(cyan.size()));
      return;
    }
    for (std::size_t i = 0; i < red.size(); ++i) {
      p.setPen(redPens[shade[i]]);
      p.drawLines(&red[i], 1);
      p.setPen(cyanPens[shade[i]]);
      p.drawLines(&cyan[i], 1);
    }
  }
};

}  // namespace cartovane::bench
