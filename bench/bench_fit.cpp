// Fitting the view to the content runs after every base layer is loaded and on the fit
// button. Stepping the scale by 0.5 and projecting the document each time costs up to
// about 200 passes over it; the fit must cost no more than a few such passes.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "editor/editor.h"
#include "interaction/zoom.h"

namespace {

using namespace cartovane;

class PlainSurface : public Surface {
 public:
  Rgb backgroundColour() const override { return kWhite; }
  void setBackgroundColour(Rgb) override {}
  float width() const override { return 15000; }  // 1000 x 700 pixels
  float height() const override { return 10500; }
  void clear() override {}
  void paintPicture(const Picture&, float, float, float, float, PaintMode) override {}
  void setPenColour(Rgb) override {}
  void setPenWidth(int) override {}
  void setFillColour(Rgb) override {}
  void line(float, float, float, float) override {}
  void circle(float, float, float, Rgb) override {}
  void fillRect(float, float, float, float, Rgb) override {}
  void setFont(float, bool) override {}
  void text(float, float, std::string_view) override {}
  void show() override {}
};

class QuietDialogs : public Dialogs {
 public:
  std::optional<std::string> openFile(const FileRequest&) override { return std::nullopt; }
  std::optional<std::string> saveFile(const FileRequest&) override { return std::nullopt; }
  void message(const std::string&) override {}
  std::string input(const std::string&, const std::string&, const std::string&) override {
    return "";
  }
  void setClipboardText(const std::string&) override {}
  bool startProgram(const std::string&, const std::vector<std::string>&) override { return false; }
  std::unique_ptr<Picture> loadPicture(const std::string&, std::string&) override {
    return nullptr;
  }
  void processEvents() override {}
};

// A million short lines within 100 map units of the origin: the fit grows from scale 1 to
// 52.5 in 103 steps, a typical small zone on a full-size window.
struct Scene {
  PlainSurface surface;
  QuietDialogs dialogs;
  Editor ed;

  explicit Scene(int lineCount) {
    ed.surface = &surface;
    ed.dialogs = &dialogs;
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> where(-100, 100);
    // A document to fit, not an edit to undo: the history is not told.
    UnobservedChanges unobserved(ed.doc);
    ed.doc.reserveLines(static_cast<std::size_t>(lineCount));
    for (int i = 0; i < lineCount; ++i) {
      MapLine l;
      l.start = {where(rng), where(rng), 0};
      l.end = {where(rng), where(rng), 0};
      if (i == 0) l.start = {-100, -100, 0}, l.end = {100, 100, 0};
      ed.doc.addLine(l);
    }
  }
};

// One pass of the view over the document: every line end's surface point, written out as
// the window's old projection kept it in the records. The yardstick a fit is held against.
void projectAll(const Editor& ed, std::vector<SurfacePoint>& out) {
  out.resize(ed.doc.lines().size() * 2);
  SurfacePoint* p = out.data();
  for (const MapLine& l : ed.doc.lines()) {
    *p++ = ed.view.toSurface(l.start);
    *p++ = ed.view.toSurface(l.end);
  }
}

// The fit as the window first did it: every step projects and tests every record.
void steppingFit(Editor& ed, std::vector<SurfacePoint>& projected) {
  const float w = ed.surface->width();
  const float h = ed.surface->height();
  const Navigation nav = navigation(ed, ed, ed, ed.controls, ed.dialogs);
  auto scaleTo = [&](float scale) {
    setCurrentScale(nav, scale);
    projectAll(ed, projected);
  };
  scaleTo(1.0f);
  float minX = ed.doc.lines()[0].start.x, maxX = minX;
  float minY = ed.doc.lines()[0].start.y, maxY = minY;
  for (const MapLine& l : ed.doc.lines()) {
    for (const MapVertex& v : {l.start, l.end}) {
      if (v.x < minX) minX = v.x;
      if (v.x > maxX) maxX = v.x;
      if (v.y < minY) minY = v.y;
      if (v.y > maxY) maxY = v.y;
    }
  }
  ed.view.offsetX = w / 2 - (minX + maxX) / 2;
  ed.view.offsetY = h / 2 - (minY + maxY) / 2;
  ed.pointer.zoomCentre = {w / 2, h / 2};
  ed.dialogs->processEvents();
  for (;;) {
    const MapVertex tl = ed.view.screenToWorld(0, 0);
    const MapVertex br = ed.view.screenToWorld(w, h);
    bool outside = false;
    for (const MapLine& l : ed.doc.lines())
      for (const MapVertex& v : {l.start, l.end})
        if (v.x < tl.x || v.x > br.x || v.y < tl.y || v.y > br.y) outside = true;
    if (!outside && ed.view.currentScale < 100) {
      scaleTo(ed.view.currentScale + 0.5f);
      continue;
    }
    if (outside) scaleTo(ed.view.currentScale - 0.5f);
    break;
  }
}

void BM_ProjectAll(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  std::vector<SurfacePoint> projected;
  for (auto _ : state) {
    projectAll(scene.ed, projected);
    benchmark::DoNotOptimize(projected.data());
    benchmark::ClobberMemory();
  }
}

void BM_FitToContent(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    fitToContent(navigation(scene.ed, scene.ed, scene.ed, scene.ed.controls, scene.ed.dialogs));
    benchmark::ClobberMemory();
  }
  state.counters["scale"] = scene.ed.view.currentScale;
}

void BM_SteppingFit(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  std::vector<SurfacePoint> projected;
  for (auto _ : state) {
    steppingFit(scene.ed, projected);
    benchmark::DoNotOptimize(projected.data());
    benchmark::ClobberMemory();
  }
  state.counters["scale"] = scene.ed.view.currentScale;
}

BENCHMARK(BM_ProjectAll)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitToContent)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SteppingFit)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
