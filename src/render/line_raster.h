#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <semaphore>
#include <span>
#include <thread>
#include <vector>

namespace cartovane {

class RasterBands;

// A picture of 32-bit pixels that the line rasterizer writes into: `stride` pixels from one
// row to the next. Everything outside width x height is clipped away.
struct RasterTarget {
  std::uint32_t* bits = nullptr;
  std::ptrdiff_t stride = 0;
  int width = 0;
  int height = 0;
};

// A segment in device pixels, the pixel (x, y) covering [x, x + 1) x [y, y + 1).
struct RasterLine {
  double x1, y1, x2, y2;
};

// Wide hard-edged lines, pixel for pixel as Qt's raster engine strokes a solid, square-capped
// pen of two pixels or more without antialiasing. That engine walks each line's parallelogram
// in 16.16 fixed point from corners snapped to 1/64 pixel, so the same arithmetic in the same
// order is what gives its pixels, down to the rows where a rounding tips one way.
//
// A line is worked out against the whole picture and then drawn a band of rows at a time,
// so horizontal bands drawn apart give the picture drawn whole.
namespace line_raster {

// Whether this rasterizer draws a pen of `penWidth` pixels exactly as Qt does: the widths
// its tests hold against Qt's. A one-pixel pen goes down another path in Qt (its cosmetic
// stroker), which this does not copy.
inline bool drawsPenWidth(int penWidth) { return penWidth >= 2 && penWidth <= 16; }

// What drawing one line takes. `painter`: a pen this rasterizer does not draw
// (drawsPenWidth), which only Qt itself draws as Qt does. `nothing`: the line cannot touch
// a pixel (or has no finite place). Any line of a drawn pen is `exact` otherwise, wherever
// it lies: one reaching past the picture is clipped as Qt clips it.
enum class Classification { nothing, exact, painter };
Classification classify(const RasterLine& line, double penWidth, int width, int height);

using Fixed = int;  // 16.16

// One line made ready to draw: which rows it covers within the picture and how its edges
// step from row to row. Working this out is most of the cost of a short line, so it is
// done once and every band walks only its own rows of it.
struct LineWalk {
  struct Edge {
    Fixed x;    // where the edge crosses row `row`'s centre, with the engine's half pixel
    int row;
    Fixed step;
    // Qt's edges step in plain machine integers, which wrap where a saturated slope runs
    // over many rows; the same wrapping, stated.
    Fixed at(int y) const {
      return static_cast<Fixed>(static_cast<std::uint32_t>(x) +
                                static_cast<std::uint32_t>(step) * static_cast<std::uint32_t>(y - row));
    }
  };
  int rowBegin = 0, rowEnd = 0;  // empty: draws nothing
  bool upright = false;          // a rectangle of columns [xBegin, xEnd)
  int xBegin = 0, xEnd = 0;
  // Otherwise a parallelogram: rows up to `middle` between the edges from the top corner,
  // up to `second` between one of those and one from a side corner, up to `bottom`
  // between the edges from the side corners.
  int top = 0, middle = 0, second = 0, bottom = 0, lastColumn = 0;
  bool leftFirst = false;
  Edge leftA{}, rightA{}, leftB{}, rightB{};
};

// Makes each line ready for a picture of width x height; a line not classified `exact`
// gets a walk that draws nothing.
void prepare(std::span<const RasterLine> lines, double penWidth, int width, int height,
             LineWalk* walks);

// Each line in its colour within rows [rowBegin, rowEnd), later lines over earlier ones.
void fill(const RasterTarget& target, std::span<const LineWalk> walks,
          std::span<const std::uint32_t> colours, int rowBegin, int rowEnd);

// Lines waiting to be drawn in one pen width, each in its own colour, later over earlier.
// Waiting costs only a copy of the line's ends and colour, on the thread that queues it.
// When drawn, the threads first file the lines, a piece of the queue each, under every
// strip of rows each may reach, judged cheaply from its ends; then each strip, taken by
// whichever thread is free, works out and walks only its own lines and only their rows in
// it, the pieces' lists in their order. Two threads share a frame otherwise, since what
// the strips cost in CPU time (their filing, the lines on strip edges worked out twice, the
// lines fetched from the other core's cache) would take much of what the second thread
// saves: the picture is cut once, and each line is filed under its half or halves as it is
// queued. Nothing of a line's walk is stored: working a short line out again where it is
// drawn costs less than writing it to memory and reading it back. The picture is the same
// for any number of strips or threads, because every pixel still gets its last line.
class Queue {
 public:
  struct Line {
    float x1, y1, x2, y2;  // `unit` to a pixel
    std::uint32_t colour;
  };

  // Sets what the next lines are drawn with, in strips laid out for `threads` threads;
  // only while nothing waits.
  void start(int width, int height, int penWidth, double unit, int threads);
  // The whole picture is first filled with `pixel`, by the strips as they draw, so the
  // fill is shared out like the lines and each strip's rows are in cache for its lines.
  void fillFirst(std::uint32_t pixel) {
    fill_ = pixel;
    filling_ = true;
    // The fill is work too, so that fewer lines make a frame worth sharing.
    if (shareAtBytes_ != kNeverShared)
      shareFrom(kWorkForTwoThreads - std::min(fillWork(), kWorkForTwoThreads - 1));
  }
  bool empty() const { return lines_.empty() && !filling_; }
  // Whether the queue holds as many lines as it may before it is drawn: a document of
  // millions of lines is drawn in parts, in their order, and its frame does not need
  // memory in proportion to it.
  bool full() const { return lines_.size() >= kMostWaiting; }
  static constexpr std::size_t kMostWaiting = std::size_t{1} << 20;
  std::size_t size() const { return lines_.size(); }

  // Where a line has its place in pixels.
  RasterLine pixels(const Line& l) const {
#if defined(__GNUC__)
    using Pair = double __attribute__((vector_size(16)));  // two divisions at a time
    const Pair unit = {unit_, unit_};
    const Pair a = Pair{l.x1, l.y1} / unit, b = Pair{l.x2, l.y2} / unit;
    return {a[0], a[1], b[0], b[1]};
#else
    return {l.x1 / unit_, l.y1 / unit_, l.x2 / unit_, l.y2 / unit_};
#endif
  }
  // Any line, wherever it lies; one out of sight, or without a finite place, draws nothing.
  void add(const Line& l) {
    // The queue's length in bytes, which needs no division to compare (full() compares the
    // same difference, so it is worked out once for both).
    const auto bytes = static_cast<std::size_t>(reinterpret_cast<const char*>(std::to_address(lines_.end())) -
                                                reinterpret_cast<const char*>(lines_.data()));
    if (bytes < shareAtBytes_)
      lines_.push_back(l);
    else
      addToHalves(l.x1, l.y1, l.x2, l.y2, l.colour);  // in registers, not a copy on the stack
  }
  // Draws every waiting line into `target` (of the size given to start()) and empties the
  // queue, keeping its memory for the next frame.
  void draw(const RasterTarget& target, RasterBands& pool);
  void clear();

  // Below this many lines a second thread costs more to wake than it saves; filling this
  // many pixels costs about as much as drawing a line.
  static constexpr std::size_t kLinesPerThread = 384;
  static constexpr std::size_t kPixelsPerLine = 512;
  static constexpr std::size_t kWorkForTwoThreads = 16384;

 private:
  void file(int piece);
  // The background fill, when there is one, of rows [rowBegin, rowEnd).
  void fillRows(const RasterTarget& target, int rowBegin, int rowEnd) const;
  void drawStrip(const RasterTarget& target, int strip) const;
  // Filing in halves begins with a frame's `lines`th line, once it is large enough to be
  // shared: a smaller frame is drawn by the calling thread alone, from its own cache.
  static constexpr std::size_t kNeverShared = SIZE_MAX;
  void shareFrom(std::size_t lines) { shareAtBytes_ = (lines - 1) * sizeof(Line); }
  std::size_t fillWork() const {
    return filling_ ? static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) / kPixelsPerLine : 0;
  }
  // Whether a line may reach a row of the upper half, of the lower, judged as file() judges
  // a strip's; a line without a finite place reaches neither and draws nothing anyway.
  bool reachesUpper(const Line& l) const { return std::min(l.y1, l.y2) * rowsPerUnit_ < upperEnds_; }
  bool reachesLower(const Line& l) const { return std::max(l.y1, l.y2) * rowsPerUnit_ >= lowerEnds_; }
  void fileInHalves();
  void addToHalves(float x1, float y1, float x2, float y2, std::uint32_t colour);
  void drawHalf(const RasterTarget& target, int half) const;
  // The row that leaves each half about as much of these lines' work.
  int balancedEdge() const;
  // Places the cut between the halves at `edge`, the first row of the lower half.
  void cutAt(int edge);
  // A line's ends in pixels and their distance, worked out ahead of the rest of its set-up.
  struct Ahead {
    RasterLine ends;
    double apart;
  };
  Ahead ahead(const Line& l) const;
  void drawLine(const RasterTarget& target, const Ahead& line, std::uint32_t colour, int rowBegin, int rowEnd) const;
  // The lines at(0) .. at(count - 1), in that order.
  template <class At>
  void drawEach(const RasterTarget& target, std::size_t count, At&& at, int rowBegin, int rowEnd) const;
  // Every waiting line, all its rows; the lines `filed` names, their rows in [rowBegin, rowEnd).
  void drawAll(const RasterTarget& target) const;
  void drawFiled(const RasterTarget& target, std::span<const std::uint32_t> filed, int rowBegin, int rowEnd) const;

  // Draws the calling thread makes alone, because the pool's threads took no strip in the
  // last draw shared out: they came too late, as where waking a sleeping thread takes
  // longer than the lines (a virtual machine's idle processors, a busy machine). Tried
  // again after a few.
  int drawsAlone_ = 0;
  static constexpr int kDrawsAloneAfterLate = 7;
  int width_ = 0, height_ = 0, threads_ = 1;
  double pen_ = 0, unit_ = 1;
  float rowsPerUnit_ = 1;
  int reach_ = 0;  // rows a line may fill above and below its ends
  int shift_ = 0;  // a strip is 1 << shift_ rows
  // A vector that leaves what it grows by unwritten, for the lines stored past the cache.
  template <class T>
  struct Unset : std::allocator<T> {
    template <class U>
    struct rebind {
      using other = Unset<U>;
    };
    template <class U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
      ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
  };
  std::vector<Line, Unset<Line>> lines_;
  // Two threads: rows [0, edge_) are the upper half, which the calling thread takes first
  // as a rule, being the one awake, and the rest the lower. Each line queued once the
  // queue is shareAtBytes_ long is filed as it comes (kNeverShared: none is), and halves_
  // tells whether those before it are filed too.
  std::size_t shareAtBytes_ = kNeverShared;
  bool halves_ = false;
  int edge_ = 0;
  float upperEnds_ = 0, lowerEnds_ = 0;  // rows of a line's ends that reach each half
  // The lines that may reach the upper half, and those that may reach the lower, in order.
  std::vector<std::uint32_t> upper_;
  std::vector<std::uint32_t, Unset<std::uint32_t>> lower_;
  int pieces_ = 0;
  // For piece p and strip s, at p * strips + s: the indices of the lines of piece p that
  // may reach strip s, in their order.
  std::vector<std::vector<std::uint32_t>> filed_;
  bool filling_ = false;
  std::uint32_t fill_ = 0;
};

}  // namespace line_raster

// A few threads kept for drawing parts of one picture at once. The calling thread works
// too, so a pool of one has no thread at all.
class RasterBands {
 public:
  // The CPUs this process may run on: the count of its affinity mask (a taskset, a
  // container's CPU set), which may be far fewer than the machine's cores.
  static int usableCpus();
  // Threads for this process: one per CPU it may use, at most 8.
  static int defaultCount();

  // Starts a worker thread running `serve`; throws std::system_error when the system
  // cannot start one (no memory left for its stack, a limit on threads).
  using Starter = std::function<std::thread(std::function<void()> serve)>;

  // At most `threads`, and no more than the CPUs the process may use: more would only
  // take turns on them.
  explicit RasterBands(int threads = defaultCount());
  // Up to `threads`, each started by `start`, whatever the CPUs: for tests. A thread that
  // cannot be started leaves the pool with those that could, down to the calling thread
  // alone, which then draws everything itself.
  RasterBands(int threads, const Starter& start);
  ~RasterBands();
  RasterBands(const RasterBands&) = delete;
  RasterBands& operator=(const RasterBands&) = delete;

  // The threads that draw, the calling one included.
  int count() const { return static_cast<int>(workers_.size()) + 1; }

  // What the threads do when a run is over: sleep at once, or wait awake a moment because
  // the caller runs again right away (a draw files its lines, then draws the strips).
  enum class Then { sleep, runAgain };
  // Runs task(0) .. task(tasks - 1), each once, on up to `threads` of the pool's threads,
  // and returns when all are done. A task is taken by the first thread free for it, and a
  // thread that wakes only after every task was taken is not waited for. Returns how many
  // tasks the pool's own threads took (the calling thread did the rest).
  int run(int tasks, int threads, const std::function<void(int)>& task, Then then = Then::sleep);

  // How long a thread waits awake for the next run, after a run that said runAgain (or
  // woken for one that did and over before it came), before it sleeps.
  static constexpr std::chrono::microseconds kSpin{40};

 private:
  enum State : int { sleeping, awake, called };
  struct Worker {
    std::binary_semaphore go{0};
    // sleeping: blocked on `go` or on its way there; awake: looking for a run; called:
    // asked to take part in one (or to stop), which it must look at before it sleeps.
    std::atomic<int> state{sleeping};
    std::thread thread;
  };
  void start(int threads, const Starter& starter);
  void serve(Worker& self, int index);
  int work();  // the number of tasks it took

  std::vector<std::unique_ptr<Worker>> workers_;
  // The current run, written only while no worker is inside one, published by `open_`.
  const std::function<void(int)>* task_ = nullptr;
  int tasks_ = 0;
  int helpers_ = 0;  // the workers with an index below this take part
  // Whether the current run said runAgain; also read, as a hint only, by a thread that
  // woke too late for the run, before it knows which run is open.
  std::atomic<bool> spinAfter_{false};
  std::uint64_t run_ = 0;
  std::atomic<std::uint64_t> open_{0};  // the number of the run open now; 0: none
  std::atomic<int> inside_{0};  // workers in the current run, or checking whether to be
  std::atomic<int> next_{0};
  std::atomic<int> helped_{0};  // tasks the pool's threads took in the current run
  std::atomic<bool> stopping_{false};
};

}  // namespace cartovane
