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
// Every call computes each line against the whole target and writes only rows
// [rowBegin, rowEnd), so horizontal bands drawn apart give the picture drawn whole.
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

// These two draw only the lines classified `exact` and pass over the rest.

// Lines in one colour, later lines over earlier ones.
void fill(const RasterTarget& target, std::span<const RasterLine> lines, double penWidth,
          std::uint32_t colour, int rowBegin, int rowEnd);

// Writes the index of each line into `owners` (one entry per pixel, `target`'s geometry)
// for every pixel it covers, later lines over earlier ones.
void own(std::int32_t* owners, const RasterTarget& target, std::span<const RasterLine> lines,
         double penWidth, int rowBegin, int rowEnd);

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
