// Reading and writing map files against floors that do only the unavoidable work: a bare
// scan that splits rows and converts the numbers with std::from_chars, and a bare
// std::to_chars formatting of the same values into a buffer.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "document/map_file.h"
#include "document/number_text.h"

namespace cartovane {
namespace {

const std::string kTrakanon = std::string(CARTOVANE_SHARED_MAPS) + "/trakanon.txt";

// A deterministic generator, so every run reads the same file.
struct Lcg {
  // Each Lcg starts from this fixed seed, so the file and the lines made in memory are the same in
  // every run.
  std::uint64_t state = 4242;
  // The product wraps modulo 2^64 by unsigned arithmetic. Shifting by 33 keeps the top 31 bits,
  // because the low bits of such a generator repeat after short periods.
  std::uint32_t next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state >> 33);
  }
  // A draw of 12345678 becomes 1234.5678 and then about -2765.4322. The range is -4000 to 4000;
  // the upper end can be reached because the largest draws round up when converted to float.
  float coordinate() { return static_cast<float>(next() % 80000000) / 10000.0f - 4000.0f; }
};

// A million rows in the style of the map packs: four decimals, ", " between fields, LF row
// ends, one label in fifty rows.
bool generated = false;

// The function-local static writes the file on the first call only; later calls just return the
// path. The flag set here tells main that there is a file to remove.
const std::string& generatedPath() {
  static const std::string path = [] {
    generated = true;
    // The process id keeps two runs at the same time from writing to one file.
    const std::string p = "/tmp/cartovane-bench-" + std::to_string(::getpid()) + ".txt";
    Lcg rnd;
    std::string text;
    char buf[32];
    for (int row = 0; row < 1000000; ++row) {
      // Rows 49, 99, 149 and so on are labels, which gives 20,000 labels and 980,000 lines.
      const bool label = row % 50 == 49;
      text += label ? "P " : "L ";
      for (int i = 0; i < (label ? 3 : 6); ++i) {
        std::snprintf(buf, sizeof buf, "%.4f, ", static_cast<double>(rnd.coordinate()));
        text += buf;
      }
      // Every coordinate already ends in ", ", so the tail starts directly with a number. A label
      // has four whole numbers before its text, a line has three, the same counts bareScan
      // expects.
      text += label ? "0, 0, 240, 2, Some_place\n" : "60, 60, 60\n";
    }
    std::FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return p;
  }();
  return path;
}

// The generated file is written only once a benchmark asks for it, so a run filtered to the real
// map never creates it.
const std::string& pathOf(int which) { return which == 0 ? kTrakanon : generatedPath(); }

// The floor of reading: split rows at LF, take "L " and "P " rows, convert each numeric
// field with from_chars (skipping the blanks before it), accept whatever comes.
double bareScan(std::string_view bytes) {
  // The sum is returned so that the caller can hand it to DoNotOptimize; otherwise the conversions
  // could be optimised away.
  double sum = 0;
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    // A last row without LF gives null here; the row then ends at the end of the buffer and the
    // loop stops after it.
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* rowEnd = lf ? lf : end;
    // The length test comes first so that p[0] and p[1] are read only inside the row.
    if (rowEnd - p > 2 && (p[0] == 'L' || p[0] == 'P') && p[1] == ' ') {
      // A line has 6 + 3 numeric fields, a label 3 + 4; the label's text after them is not looked
      // at.
      const int floats = p[0] == 'L' ? 6 : 3, wholes = p[0] == 'L' ? 3 : 4;
      const char* q = p + 2;
      for (int i = 0; i < floats + wholes && q < rowEnd; ++i) {
        while (q < rowEnd && *q == ' ') ++q;
        if (i < floats) {
          float v = 0;
          // from_chars does not skip blanks itself. If a field does not convert, v stays 0 and the
          // scan goes on from the returned position.
          q = std::from_chars(q, rowEnd, v).ptr;
          sum += v;
        } else {
          int v = 0;
          q = std::from_chars(q, rowEnd, v).ptr;
          sum += v;
        }
        // Moving past the next comma also drops whatever a conversion left unread. Without another
        // comma q becomes rowEnd, which ends a short row early.
        const char* comma = static_cast<const char*>(std::memchr(q, ',', static_cast<std::size_t>(rowEnd - q)));
        q = comma ? comma + 1 : rowEnd;
      }
    }
    p = lf ? lf + 1 : end;
  }
  return sum;
}

// A failed read is reported on stderr but does not stop the benchmark, which goes on with whatever
// the buffer holds.
std::string fileBytes(const std::string& path) {
  std::string bytes;
  if (!readFileBytes(path, bytes).ok()) std::fprintf(stderr, "cannot read %s\n", path.c_str());
  return bytes;
}

// From memory: the scan alone against the reader alone.
void BM_ScanFloor(benchmark::State& state) {
  const std::string bytes = fileBytes(pathOf(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(bareScan(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_ReadMapRowsFromBuffer(benchmark::State& state) {
  const std::string bytes = fileBytes(pathOf(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    // A fresh document per iteration keeps rows from piling up; building and destroying it is part
    // of the measured time.
    MapDocument doc;
    if (Status s = readMapRowsFromBuffer(doc, bytes, 0, "map"); !s) state.SkipWithError(s.message().c_str());
    benchmark::DoNotOptimize(doc.lines().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// From the file: both read it whole into a fresh buffer first.
void BM_ReadFloor(benchmark::State& state) {
  // The path is resolved before the loop, so writing the generated file is never part of the
  // measured time.
  const std::string& path = pathOf(static_cast<int>(state.range(0)));
  std::size_t size = 0;
  for (auto _ : state) {
    const std::string bytes = fileBytes(path);
    size = bytes.size();
    benchmark::DoNotOptimize(bareScan(bytes));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_ReadMapRows(benchmark::State& state) {
  const std::string& path = pathOf(static_cast<int>(state.range(0)));
  std::size_t records = 0;
  for (auto _ : state) {
    MapDocument doc;
    if (Status s = readMapRows(doc, path, 0); !s) state.SkipWithError(s.message().c_str());
    records = doc.lines().size() + doc.labels().size();
    benchmark::DoNotOptimize(doc.lines().data());
  }
  // The file is read once more after the timed loop, only to learn its size for the throughput.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes(path).size()));
  state.counters["records"] = static_cast<double>(records);
}

BENCHMARK(BM_ScanFloor)->Arg(0)->ArgName("trakanon")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMapRowsFromBuffer)->Arg(0)->ArgName("trakanon")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFloor)->Arg(0)->ArgName("trakanon")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMapRows)->Arg(0)->ArgName("trakanon")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanFloor)->Arg(1)->ArgName("generated_1M")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMapRowsFromBuffer)->Arg(1)->ArgName("generated_1M")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFloor)->Arg(1)->ArgName("generated_1M")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMapRows)->Arg(1)->ArgName("generated_1M")->Unit(benchmark::kMillisecond);

MapDocument millionLines() {
  MapDocument doc;
  Lcg rnd;
  doc.reserveLines(1000000);
  for (int i = 0; i < 1000000; ++i) {
    MapLine l;
    // Braced lists are evaluated left to right, so x, y and z take their draws in a fixed order.
    // Heights are scaled down to a tenth, -400 to 400.
    l.start = {rnd.coordinate(), rnd.coordinate(), rnd.coordinate() / 10};
    l.end = {rnd.coordinate(), rnd.coordinate(), rnd.coordinate() / 10};
    l.setColour({60, 60, static_cast<std::uint8_t>(i)});
    doc.addLine(l);
  }
  return doc;
}

// The floor of writing: the same values formatted with to_chars into one buffer.
void BM_WriteFloor(benchmark::State& state) {
  const MapDocument doc = millionLines();
  std::string out;
  for (auto _ : state) {
    out.clear();
    out.reserve(doc.lines().size() * 64);
    char buf[32];
    for (const MapLine& l : doc.lines()) {
      out += "L ";
      for (float v : {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z}) {
        // At most seven significant digits are written, so -2765.4322 becomes "-2765.432".
        // to_chars adds no terminator, hence the append up to the returned pointer.
        out.append(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7).ptr);
        out += ',';
      }
      for (int v : {int(l.red), int(l.green), int(l.blue)}) {
        out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
        out += ',';
      }
      // The comma after the last number is overwritten, so "60,60,44," ends as "60,60,44" followed
      // by CR LF.
      out.back() = '\r';
      out += '\n';
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * doc.lines().size()));
}

// The rows alone, without the file.
void BM_LayerFileText(benchmark::State& state) {
  const MapDocument doc = millionLines();
  for (auto _ : state) benchmark::DoNotOptimize(layerFileText(doc, 0).data());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * doc.lines().size()));
}

void BM_WriteLayerFile(benchmark::State& state) {
  const MapDocument doc = millionLines();
  const std::string path = "/tmp/cartovane-bench-write-" + std::to_string(::getpid()) + ".txt";
  for (auto _ : state)
    if (Status s = writeLayerFile(doc, 0, path); !s) state.SkipWithError(s.message().c_str());
  ::unlink(path.c_str());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * doc.lines().size()));
}

BENCHMARK(BM_WriteFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerFileText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLayerFile)->Unit(benchmark::kMillisecond);

// What a document of a million lines costs in memory, read as the editor reads it.
void BM_MemoryPerLine(benchmark::State& state) {
  std::size_t lines = 0, capacity = 0;
  for (auto _ : state) {
    MapDocument doc;
    if (Status s = readMapRows(doc, generatedPath(), 0); !s) state.SkipWithError(s.message().c_str());
    lines = doc.lines().size();
    capacity = doc.lines().capacity();
  }
  state.counters["sizeof_MapLine"] = sizeof(MapLine);
  state.counters["lines"] = static_cast<double>(lines);
  // Capacity is used instead of size, so the vector's spare room counts too: 980,000 lines in room
  // for 1,225,000 would give 1.25 times sizeof(MapLine). Labels are left out.
  state.counters["bytes_per_line"] = static_cast<double>(capacity * sizeof(MapLine)) / static_cast<double>(lines);
}

// The counters are the result here, not the time, so one read is enough.
BENCHMARK(BM_MemoryPerLine)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cartovane

// Written out in place of BENCHMARK_MAIN so that the temporary file can be removed after the last
// benchmark.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The flag is tested first because calling generatedPath without it would write the million rows
  // just to delete them.
  if (cartovane::generated) std::remove(cartovane::generatedPath().c_str());
  return 0;
}
