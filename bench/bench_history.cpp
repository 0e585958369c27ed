// What the undo history costs: the memory it holds after many small edits and after one
// big deletion, and how long deleting, undoing and redoing a big selection take. The
// memory figures are counters (bytes the history holds, and how much of that is the
// removed records themselves, which undo needs).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "document/history.h"
#include "editor/edit_menu.h"
#include "editor/editor.h"
#include "interaction/line_tool.h"
#include "interaction/selection.h"

namespace {

using namespace cartovane;

// The tools ask nothing of the user while they draw segments.
class NoPrompts : public UserPrompts {
 public:
  std::string input(const std::string&, const std::string&, const std::string&) override { return ""; }
  void setClipboardText(const std::string&) override {}
  void processEvents() override {}
};

// The document holds `count` fresh lines and nothing else. Filled behind the history's
// back, as a file read before the measured edit would be, and the steps of earlier
// rounds are dropped.
void fillLines(Editor& ed, std::size_t count) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> where(-6000, 6000);
  {
    UnobservedChanges unobserved(ed.doc);
    ed.doc.clearDocument();
    ed.doc.reserveLines(count);
    for (std::size_t i = 0; i < count; ++i) {
      MapLine l;
      l.start = {where(rng), where(rng), 0};
      l.end = {l.start.x + 25, l.start.y - 25, 0};
      l.layer = static_cast<std::int16_t>(rng() % kLayerCount);
      ed.doc.addLine(l);
    }
  }
  ed.history.clear();
}

// Every tenth line, or one block of the same size: the scattered selection is the worst
// case for the index runs, the block the best.
void select(Editor& ed, bool scattered, std::size_t count) {
  ed.doc.clearSelection();
  std::vector<std::uint32_t> picked(count);
  for (std::size_t i = 0; i < count; ++i)
    picked[i] = static_cast<std::uint32_t>(scattered ? i * (ed.doc.lines().size() / count) : i + 1000);
  ed.doc.selectLines(picked, false);
}

void reportMemory(benchmark::State& state, const Editor& ed) {
  const double held = static_cast<double>(ed.history.bytesHeld());
  const double records = static_cast<double>(ed.history.recordBytesHeld());
  state.counters["held_MB"] = held / 1e6;
  state.counters["records_MB"] = records / 1e6;
  state.counters["beyond_records_MB"] = (held - records) / 1e6;
}

// 10,000 segments drawn one by one, each its own step, as the Line tool makes them.
void BM_HistoryAfterDrawnSegments(benchmark::State& state) {
  const int segments = static_cast<int>(state.range(0));
  Editor ed;
  NoPrompts prompts;
  ToolContext ctx{ed.doc,     ed.history,  ed.view, ed.render, ed.palette.activeColor,
                  ed.pointer, ed.controls, prompts};
  for (auto _ : state) {
    state.PauseTiming();
    fillLines(ed, 0);
    state.ResumeTiming();
    for (int i = 0; i < segments; ++i) {
      StepScope step(ed.history, "Draw line");
      addSegment(ctx, MapVertex{float(i), 0, 0}, MapVertex{float(i) + 40, 30, 0});
    }
  }
  reportMemory(state, ed);
  state.counters["bytes_per_step"] = static_cast<double>(ed.history.bytesHeld()) / segments;
}
BENCHMARK(BM_HistoryAfterDrawnSegments)->Arg(10'000)->Unit(benchmark::kMillisecond);

// Deleting 100,000 selected lines of 1,000,000 (the Delete key's path); the floor is the
// same deletion with no history watching (a plain erase_if).
void BM_DeleteSelection(benchmark::State& state) {
  const bool scattered = state.range(0) != 0;
  const bool floor = state.range(1) != 0;
  Editor ed;
  if (floor) ed.doc.setObserver(nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    fillLines(ed, 1'000'000);
    select(ed, scattered, 100'000);
    state.ResumeTiming();
    benchmark::DoNotOptimize(deleteSelection(ed.doc, ed.history));
  }
  reportMemory(state, ed);
  state.counters["lines_left"] = static_cast<double>(ed.doc.lineCount());
}
BENCHMARK(BM_DeleteSelection)
    ->ArgNames({"scattered", "floor"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// Undo and redo of that deletion, each timed on its own.
void BM_UndoRedoDeletion(benchmark::State& state) {
  const bool redo = state.range(0) != 0;
  Editor ed;
  fillLines(ed, 1'000'000);
  select(ed, true, 100'000);
  deleteSelection(ed.doc, ed.history);
  for (auto _ : state) {
    if (redo) {
      state.PauseTiming();
      ed.history.undo(ed.doc);
      state.ResumeTiming();
      benchmark::DoNotOptimize(ed.history.redo(ed.doc));
    } else {
      benchmark::DoNotOptimize(ed.history.undo(ed.doc));
      state.PauseTiming();
      ed.history.redo(ed.doc);
      state.ResumeTiming();
    }
  }
  reportMemory(state, ed);
}
BENCHMARK(BM_UndoRedoDeletion)->ArgName("redo")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
