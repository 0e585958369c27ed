#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace cartovane {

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

// What drawing one line takes. `painter`: the line reaches past the picture by more than
// the pen, where Qt clips it first with a rounding this does not reproduce, so it must be
// drawn by Qt itself. `nothing`: it cannot touch a pixel (or has no finite place).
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

// Writes each line's index into `owners` (a picture of indices, `stride` apart) for every
// pixel it covers within the rows, later lines over earlier ones.
void own(std::int32_t* owners, std::ptrdiff_t stride, std::span<const LineWalk> walks,
         int rowBegin, int rowEnd);

}  // namespace line_raster

// A few threads kept for drawing horizontal bands of one picture at once. The calling
// thread draws a band too, so a pool of one band has no thread at all.
class RasterBands {
 public:
  // Bands for this machine: one per core, at most 8.
  static int defaultCount();

  explicit RasterBands(int bands = defaultCount());
  ~RasterBands();
  RasterBands(const RasterBands&) = delete;
  RasterBands& operator=(const RasterBands&) = delete;

  int count() const { return bands_; }
  // Splits rows [0, height) into count() bands of nearly equal height and runs
  // work(rowBegin, rowEnd) for each, returning when all are done. With fewer than
  // `minimumWork` items of work it runs as one band on the calling thread, where starting
  // the others costs more than it saves.
  void run(int height, std::size_t items, const std::function<void(int, int)>& work);

  static constexpr std::size_t kMinimumWork = 256;

 private:
  void serve(int band);

  int bands_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int, int)>* work_ = nullptr;
  int height_ = 0;
  std::uint64_t generation_ = 0;
  int pending_ = 0;
  bool stopping_ = false;
};

}  // namespace cartovane
