// A Pointer drag of records redoes the move at every mouse move, and the picture follows
// it: each move must cost well below the frame that shows it, or the drag lags behind
// the mouse. Timed alternately in the same iteration, as the frame benchmarks are, so a
// busy machine slows both alike; B_over_A is held against its bound:
//   TrakanonSelectionMoveOverFrame   one move of all of trakanon selected, over a frame   <= 0.5
//   TrakanonEndPointMoveOverHover    one move of a corner (its joined ends, the snap
//                                    marker) over a Line tool hover near an end          <= 1.5
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>

#include "editor/editor.h"
#include "interaction/selection.h"
#include "interaction/tool_box.h"
#include "render_scenes.h"

namespace cartovane {
namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

void runPair(benchmark::State& state, const std::function<void()>& a, const std::function<void()>& b) {
  double ta = 0, tb = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    a();
    const Clock::time_point t1 = Clock::now();
    b();
    const Clock::time_point t2 = Clock::now();
    ta += std::chrono::duration<double>(t1 - t0).count();
    tb += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["A_ms"] = ta / n * 1e3;
  state.counters["B_ms"] = tb / n * 1e3;
  state.counters["B_over_A"] = tb / ta;
}

// Moves to and fro about the press, far enough that every one moves the records.
struct DragPath {
  SurfacePoint from;
  int step = 0;
  SurfacePoint next() {
    ++step;
    const float d = static_cast<float>(120 + 15 * (step % 16));
    return {from.x + (step % 2 ? d : -d), from.y + d / 2};
  }
};

void BM_Pair_TrakanonSelectionMoveOverFrame(benchmark::State& state) {
  const auto scene = trakanon(false);
  Editor& ed = scene->ed;
  for (std::size_t i = 0; i < ed.doc.lines().size(); ++i) ed.doc.setLineSelected(i, true);
  for (std::size_t i = 0; i < ed.doc.labels().size(); ++i) ed.doc.setLabelSelected(i, true);
  // The press goes on the middle of a line that no end lies near, or it would grab an
  // end point and move only the ends there.
  const std::vector<MapLine>& lines = ed.doc.lines();
  const float reach = clickReach(ed.view);
  const auto clearOfEnds = [&](const MapVertex& m) {
    for (const MapLine& l : lines)
      for (const MapVertex& v : {l.start, l.end})
        if (std::hypot(v.x - m.x, v.y - m.y) < 2 * reach) return false;
    return true;
  };
  std::optional<MapVertex> middle;
  for (const MapLine& l : lines) {
    const MapVertex m{(l.start.x + l.end.x) / 2, (l.start.y + l.end.y) / 2, 0};
    if (clearOfEnds(m)) {
      middle = m;
      break;
    }
  }
  if (!middle) {
    state.SkipWithError("no line with its middle clear of every end");
    return;
  }
  DragPath path{ed.view.toSurface(*middle)};
  ToolContext ctx = toolContext(ed, ed, ed, ed, ed.controls);
  ed.tools.press(ctx, MouseButton::left, {}, path.from);
  const MapVertex far = lines.back().end;
  ed.tools.move(ctx, MouseButton::left, {}, path.next());
  if (lines.back().end.x == far.x) {
    state.SkipWithError("the drag did not move the whole selection");
    return;
  }
  runPair(
      state,
      [&] {
        drawFrame(ed, ed, ed, ed, ed.controls);
        benchmark::DoNotOptimize(scene->surface.image().constBits());
      },
      [&] { ed.tools.move(ctx, MouseButton::left, {}, path.next()); });
  ed.tools.release(ctx, MouseButton::left, {}, path.from);
}

void BM_Pair_TrakanonEndPointMoveOverHover(benchmark::State& state) {
  const auto scene = trakanon(false);
  Editor& ed = scene->ed;
  ed.doc.setLineSelected(0, true);
  const MapVertex corner = ed.doc.line(0).start;
  DragPath path{ed.view.toSurface(corner)};
  ToolContext ctx = toolContext(ed, ed, ed, ed, ed.controls);
  // A Line tool hover walks every end for the one to snap to, as the drag's marker does.
  LineTool line;
  const SurfacePoint nearEnd{path.from.x + 30, path.from.y};
  ed.tools.press(ctx, MouseButton::left, {}, path.from);
  runPair(
      state, [&] { line.hover(ctx, nearEnd); },
      [&] { ed.tools.move(ctx, MouseButton::left, {}, path.next()); });
  ed.tools.release(ctx, MouseButton::left, {}, path.from);
}

BENCHMARK(BM_Pair_TrakanonSelectionMoveOverFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pair_TrakanonEndPointMoveOverHover)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cartovane

int main(int argc, char** argv) { return cartovane::bench::runOffscreenBenchmarks(argc, argv); }
