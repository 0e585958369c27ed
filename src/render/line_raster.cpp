#include "render/line_raster.h"

#include "render/vector_state.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>

#ifdef __linux__
#include <sched.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace cartovane {
namespace line_raster {
namespace {

struct Point {
  double x, y;
};

// Qt compares coordinates with a relative tolerance of 1e-12, and against zero with an
// absolute one; which lines count as dots or as level follows from it.
bool fuzzyEqual(double a, double b) {
  return std::fabs(a - b) * 1000000000000. <= std::min(std::fabs(a), std::fabs(b));
}
bool fuzzyNull(double d) { return std::fabs(d) <= 0.000000000001; }
[[gnu::always_inline]] inline bool samePoint(Point a, Point b) {
  const auto same = [](double p, double q) { return (p == 0 || q == 0) ? fuzzyNull(p - q) : fuzzyEqual(p, q); };
  return same(a.x, b.x) && same(a.y, b.y);
}

Fixed toFixed(double v) { return static_cast<int>(v * 65536.); }
// A slope can be as steep as a division by nothing; the fixed-point form saturates.
Fixed toFixedSaturated(double v) {
  constexpr double kMax = INT_MAX / 65536.0;
  return toFixed(std::max(-kMax, std::min(kMax, v)));
}
int fixedToInt(Fixed f) { return f >> 16; }
// The engine's edges step in plain machine integers, which wrap where a saturated slope
// runs over many rows; the same wrapping, stated.
Fixed advance(Fixed f, Fixed step, int times) {
  return static_cast<Fixed>(static_cast<std::uint32_t>(f) +
                            static_cast<std::uint32_t>(step) * static_cast<std::uint32_t>(times));
}

double snap(double v) { return std::floor(v * 64) * (1 / 64.0); }
bool same26Dot6(double a, double b) { return static_cast<int>((b - a) * 64.) == 0; }

// A line made ready for the engine's walk: its ends, its ends with the caps on, and its
// width relative to its length.
struct Setup {
  Point a, b, pa, pb;
  double width;
};

// One test for four numbers: a difference of an infinity or a NaN with itself is NaN.
bool finite(const RasterLine& l) {
  return ((l.x1 - l.x1) + (l.y1 - l.y1)) + ((l.x2 - l.x2) + (l.y2 - l.y2)) == 0;
}

// Cuts the segment p1 p2 to the rectangle as Qt does, an end at a time and a side at a
// time, each cut from the ends as the cuts before left them, so that the ends come out to
// the last bit as Qt's: a corner that moved by a bit moves a pixel where an edge passes
// within a rounding of its centre. False when nothing of the segment is left. The steps
// and their order are those of the line clipping in Qt 6's raster paint engine (Qt is
// LGPL-3), taken over as they are because the pixels must be Qt's to the last bit.
[[gnu::always_inline]] inline bool clipLine(Point& p1, Point& p2, double xmin, double xmax, double ymin,
                                             double ymax) {
  double &x1 = p1.x, &y1 = p1.y, &x2 = p2.x, &y2 = p2.y;
  if (x1 < xmin) {
    if (x2 <= xmin) return false;
    y1 += (y2 - y1) / (x2 - x1) * (xmin - x1);
    x1 = xmin;
  } else if (x1 > xmax) {
    if (x2 >= xmax) return false;
    y1 += (y2 - y1) / (x2 - x1) * (xmax - x1);
    x1 = xmax;
  }
  if (x2 < xmin) {
    y2 += (y2 - y1) / (x2 - x1) * (xmin - x2);
    x2 = xmin;
  } else if (x2 > xmax) {
    y2 += (y2 - y1) / (x2 - x1) * (xmax - x2);
    x2 = xmax;
  }
  if (y1 < ymin) {
    if (y2 <= ymin) return false;
    x1 += (x2 - x1) / (y2 - y1) * (ymin - y1);
    y1 = ymin;
  } else if (y1 > ymax) {
    if (y2 >= ymax) return false;
    x1 += (x2 - x1) / (y2 - y1) * (ymax - y1);
    y1 = ymax;
  }
  if (y2 < ymin) {
    x2 += (x2 - x1) / (y2 - y1) * (ymin - y2);
    y2 = ymin;
  } else if (y2 > ymax) {
    x2 += (x2 - x1) / (y2 - y1) * (ymax - y2);
    y2 = ymax;
  }
  return true;
}

// The length Qt gives a line from its ends (hypot), before it knows whether the line is a
// dot. A level or upright line's length is its one difference to the bit, since hypot(x,
// ±0) is fabs(x) by the C standard's floating-point annex: on a real map, whose lines
// largely follow its grid, that is a call saved on about two lines in five.
[[gnu::always_inline]] inline double endsApart(const RasterLine& l) {
  const double dx = l.x2 - l.x1, dy = l.y2 - l.y1;
  if (dy == 0) return std::fabs(dx);
  if (dx == 0) return std::fabs(dy);
  return std::hypot(dx, dy);
}

// A dot becomes a square of the pen's width, everything else a rectangle reaching half the
// pen past each end, cut to the picture widened by the pen as Qt cuts it. `apart` is
// endsApart(l), worked out by the caller, who may have had it started well before.
[[gnu::always_inline]] inline Classification setup(const RasterLine& l, double apart, double penWidth, int width,
                                                   int height, Setup& s) {
  if (!finite(l) || !(penWidth > 0) || width <= 0 || height <= 0) return Classification::nothing;
  Point a{l.x1, l.y1}, b{l.x2, l.y2};
  bool squareCap = true;
  if (samePoint(a, b)) {
    a = {l.x1 - penWidth * 0.5, l.y1};
    b = {l.x1 + penWidth * 0.5, l.y1};
    squareCap = false;
    if (samePoint(a, b)) return Classification::nothing;
  }
  const double w = penWidth / (squareCap ? apart : std::hypot(b.x - a.x, b.y - a.y));
  if (!(w > 0.0)) return Classification::nothing;

  Point pa = a, pb = b;
  if (squareCap) {
    const Point delta{pb.x - pa.x, pb.y - pa.y};
    const double half = 0.5f * w;
    pa = {pa.x - half * delta.x, pa.y - half * delta.y};
    pb = {pb.x + half * delta.x, pb.y + half * delta.y};
  }
  const Point offs{std::fabs(b.y - a.y) * w * 0.5, std::fabs(b.x - a.x) * w * 0.5};
  const double clipLeft = 0 - offs.x, clipTop = 0 - offs.y;
  const double clipRight = clipLeft + ((width + offs.x) - clipLeft);
  const double clipBottom = clipTop + ((height + offs.y) - clipTop);
  if (!clipLine(pa, pb, clipLeft, clipRight, clipTop, clipBottom)) return Classification::nothing;
  s = {a, b, pa, pb, w};
  return Classification::exact;
}

// Everything of a line's walk that does not depend on the rows drawn, worked out once.
[[gnu::always_inline]] inline void prepare(const Setup& s, int pictureWidth, int pictureHeight, LineWalk& walk) {
  walk = LineWalk{};
  const struct {
    int left, top, right, bottom;
  } c{0, 0, pictureWidth - 1, pictureHeight - 1};
  const Point a = s.a, b = s.b;
  Point pa = s.pa, pb = s.pb;
  double width = s.width;

  {
    const Point d0{a.x - b.x, a.y - b.y};
    const double w0 = d0.x * d0.x + d0.y * d0.y;
    const Point d{pa.x - pb.x, pa.y - pb.y};
    const double w = d.x * d.x + d.y * d.y;
    if (w == 0) return;
    width *= std::sqrt(w0 / w);
  }

  if (same26Dot6(pa.y, pb.y)) {
    // A level line becomes an upright one of the same rectangle.
    const double x = (pa.x + pb.x) * 0.5f;
    const double dx = std::fabs(pb.x - pa.x) * 0.5f;
    const double y = pa.y;
    const double dy = width * dx;
    pa = {x, y - dy};
    pb = {x, y + dy};
    width = 1 / width;
  }

  if (same26Dot6(pa.x, pb.x)) {
    if (pa.y > pb.y) std::swap(pa, pb);
    const double dy = pb.y - pa.y;
    const double halfWidth = 0.5f * width * dy;
    const double lo = c.left, hiX = c.right + 1, top = c.top, hiY = c.bottom + 1;
    const double left = std::clamp(pa.x - halfWidth, lo, hiX);
    const double right = std::clamp(pa.x + halfWidth, lo, hiX);
    pa.y = std::clamp(pa.y, top, hiY);
    pb.y = std::clamp(pb.y, top, hiY);
    if (same26Dot6(left, right) || same26Dot6(pa.y, pb.y)) return;
    const int iLeft = static_cast<int>(left + 0.5f);
    const int iRight = static_cast<int>(right + 0.5f);
    if (iRight - iLeft <= 0) return;
    walk.upright = true;
    walk.xBegin = iLeft;
    walk.xEnd = iRight;
    walk.rowBegin = std::max(static_cast<int>(pa.y + 0.5f), c.top);
    walk.rowEnd = std::min(static_cast<int>(pb.y + 0.5f), c.bottom + 1);
    return;
  }

  if (pa.y > pb.y) std::swap(pa, pb);
  Point delta{pb.x - pa.x, pb.y - pa.y};
  const double half = 0.5f * width;
  delta = {delta.x * half, delta.y * half};
  const Point perp{delta.y, -delta.x};

  Point top, left, right, bottom;
  if (pa.x < pb.x) {
    top = {pa.x + perp.x, pa.y + perp.y};
    left = {pa.x - perp.x, pa.y - perp.y};
    right = {pb.x + perp.x, pb.y + perp.y};
    bottom = {pb.x - perp.x, pb.y - perp.y};
  } else {
    top = {pa.x - perp.x, pa.y - perp.y};
    left = {pb.x - perp.x, pb.y - perp.y};
    right = {pa.x + perp.x, pa.y + perp.y};
    bottom = {pb.x + perp.x, pb.y + perp.y};
  }
  top = {snap(top.x), snap(top.y)};
  left = {snap(left.x), snap(left.y)};
  right = {snap(right.x), snap(right.y)};
  bottom = {snap(bottom.x), snap(bottom.y)};

  const Point topLeftEdge{left.x - top.x, left.y - top.y};
  const Point topRightEdge{right.x - top.x, right.y - top.y};
  const Point bottomLeftEdge{bottom.x - left.x, bottom.y - left.y};
  const Point bottomRightEdge{bottom.x - right.x, bottom.y - right.y};

  const double topLeftSlope = topLeftEdge.x / topLeftEdge.y;
  const double bottomLeftSlope = bottomLeftEdge.x / bottomLeftEdge.y;
  const double topRightSlope = topRightEdge.x / topRightEdge.y;
  const double bottomRightSlope = bottomRightEdge.x / bottomRightEdge.y;

  const Fixed topLeftStep = toFixedSaturated(topLeftSlope);
  const Fixed topRightStep = toFixedSaturated(topRightSlope);
  const Fixed bottomLeftStep = toFixedSaturated(bottomLeftSlope);
  const Fixed bottomRightStep = toFixedSaturated(bottomRightSlope);

  const int iTop = static_cast<int>(top.y + 0.5f);
  const int iLeft = static_cast<int>(left.y + 0.5f);
  const int iRight = static_cast<int>(right.y + 0.5f);
  const int iBottom = static_cast<int>(bottom.y + 0.5f);
  const int iMiddle = std::min(iLeft, iRight);

  // An edge from the top corner starts at the corner's row and steps down from there, even
  // through rows above the picture; an edge from a side corner that lies above the picture
  // starts afresh at its first row. That is where the engine's truncated steps begin adding
  // up, which decides the pixels where an edge passes within a step's error of a centre.
  const auto edge = [&](Point from, double offset, double slope, Fixed step, int row) {
    return LineWalk::Edge{toFixed(from.x + offset + (row + 0.5f - from.y) * slope), row, step};
  };
  const int leftRow = std::max(iLeft, c.top), rightRow = std::max(iRight, c.top);
  walk.leftA = edge(top, 0.5f, topLeftSlope, topLeftStep, iTop);
  walk.leftB = edge(left, 0.5f, bottomLeftSlope, bottomLeftStep, leftRow);
  walk.rightA = edge(top, -0.5f, topRightSlope, topRightStep, iTop);
  walk.rightB = edge(right, -0.5f, bottomRightSlope, bottomRightStep, rightRow);
  walk.top = iTop;
  walk.middle = iMiddle;
  walk.leftFirst = iMiddle == iLeft;
  walk.second = walk.leftFirst ? iRight : iLeft;
  walk.bottom = iBottom;
  walk.rowBegin = std::max(iTop, c.top);
  walk.rowEnd = std::min(iBottom, c.bottom + 1);
  walk.lastColumn = c.right;
}

// A short span, as most of a thin line's are, in a few stores that may fall on the same
// pixel rather than a loop whose end the processor cannot foresee: up to four pixels one
// at a time, up to eight in two overlapping stores of four.
[[gnu::always_inline]] inline void fillSpan(std::uint32_t* p, int n, std::uint32_t colour) {
  if (n <= 4) {
    p[0] = colour;
    p[std::min(1, n - 1)] = colour;
    p[std::min(2, n - 1)] = colour;
    p[n - 1] = colour;
  } else if (n <= 8) {
    const std::uint32_t four[4] = {colour, colour, colour, colour};
    std::memcpy(p, four, sizeof four);
    std::memcpy(p + n - 4, four, sizeof four);
  } else {
    std::fill_n(p, n, colour);
  }
}

template <class Span>
[[gnu::always_inline]] inline void walkRows(const LineWalk& w, int rowBegin, int rowEnd, Span&& span) {
  rowBegin = std::max(rowBegin, w.rowBegin);
  rowEnd = std::min(rowEnd, w.rowEnd);
  if (rowBegin >= rowEnd) return;
  if (w.upright) {
    for (int y = rowBegin; y < rowEnd; ++y) span(y, w.xBegin, w.xEnd - w.xBegin);
    return;
  }
  // Each side follows the edge from the top corner down to the row of its own side corner
  // and the edge from that corner after it: all four are stepped along every row and each
  // side's taken by a choice rather than a branch, so that a line's rows are one loop
  // whose few turns the processor need not guess three times.
  const int leftTurn = w.leftFirst ? w.middle : w.second;
  const int rightTurn = w.leftFirst ? w.second : w.middle;
  Fixed leftA = w.leftA.at(rowBegin), leftB = w.leftB.at(rowBegin);
  Fixed rightA = w.rightA.at(rowBegin), rightB = w.rightB.at(rowBegin);
  for (int y = rowBegin; y < rowEnd; ++y) {
    const int x1 = std::max(fixedToInt(y < leftTurn ? leftA : leftB), 0);
    const int x2 = std::min(fixedToInt(y < rightTurn ? rightA : rightB), w.lastColumn);
    if (x2 >= x1) span(y, x1, x2 - x1 + 1);
    leftA = advance(leftA, w.leftA.step, 1);
    leftB = advance(leftB, w.leftB.step, 1);
    rightA = advance(rightA, w.rightA.step, 1);
    rightB = advance(rightB, w.rightB.step, 1);
  }
}

}  // namespace

Queue::Ahead Queue::ahead(const Line& l) const {
  const RasterLine ends = pixels(l);
  return {ends, endsApart(ends)};
}

Classification classify(const RasterLine& line, double penWidth, int width, int height) {
  // drawsPenWidth's widths, asked of a width that may be anything.
  if (!(penWidth >= 2 && penWidth <= 16 && penWidth == std::floor(penWidth))) return Classification::painter;
  Setup s;
  return setup(line, endsApart(line), penWidth, width, height, s);
}

void prepare(std::span<const RasterLine> lines, double penWidth, int width, int height,
             LineWalk* walks) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Setup s;
    if (setup(lines[i], endsApart(lines[i]), penWidth, width, height, s) == Classification::exact)
      prepare(s, width, height, walks[i]);
    else
      walks[i] = LineWalk{};
  }
}

void fill(const RasterTarget& t, std::span<const LineWalk> walks,
          std::span<const std::uint32_t> colours, int rowBegin, int rowEnd) {
  for (std::size_t i = 0; i < walks.size(); ++i) {
    const std::uint32_t colour = colours[i];
    walkRows(walks[i], rowBegin, rowEnd, [&](int y, int x, int n) {
      std::fill_n(t.bits + y * t.stride + x, n, colour);
    });
  }
}

void Queue::start(int width, int height, int penWidth, double unit, int threads) {
  const bool sameHeight = height == height_;
  width_ = width;
  height_ = height;
  pen_ = penWidth;
  unit_ = unit;
  const auto unitF = static_cast<float>(unit);
  rowsPerUnit_ = 1 / unitF;
  threads_ = std::max(threads, 1);
  // A corner lies within 0.7071 pen of its end (half the pen across, half along), a 64th
  // of a pixel more once snapped, and a row is filled where its centre lies between the
  // corners: a line's rows lie within that, less half a row, of its ends' rows. A row
  // more covers the single-precision ends filed here.
  reach_ = static_cast<int>(std::ceil(0.7072 * penWidth + 0.53));
  // A few strips to a thread, so that a thread done early takes another.
  const int most = 3 * threads_;
  shift_ = 0;
  while (height > 0 && shift_ < 30 && ((height - 1) >> shift_) + 1 > most) ++shift_;
  // Frames come one much like the last, so the cut that shared out the last one evenly
  // serves for this one.
  const bool halves = threads_ == 2 && height > 1 && drawsAlone_ == 0;
  if (halves) cutAt(sameHeight && edge_ > 0 && edge_ < height ? edge_ : height / 2);
  clear();
  shareAtBytes_ = kNeverShared;
  if (halves) shareFrom(kWorkForTwoThreads);
}

void Queue::clear() {
  lines_.clear();
  upper_.clear();
  lower_.clear();
  halves_ = false;
  filling_ = false;
}

namespace {

// Stores that go past this core's cache to memory, for what the other thread reads: were
// they cached here, its reading would leave copies in its core that the next frame, writing
// over them here, must first take back from it, which costs more than the fetch from memory.
// The lines only this thread reads go the same way, since stores of both kinds to the same
// cache lines cost more than the lines read back from memory.
void storePastCache(void* to, const void* from, std::size_t words) {
#if defined(__x86_64__) || defined(__i386__)
  for (std::size_t k = 0; k < words; ++k) {
    int word;
    std::memcpy(&word, static_cast<const char*>(from) + 4 * k, 4);
    _mm_stream_si32(static_cast<int*>(to) + k, word);
  }
#else
  std::memcpy(to, from, 4 * words);
#endif
}

}  // namespace

void Queue::addToHalves(float x1, float y1, float x2, float y2, std::uint32_t colour) {
  if (!halves_) fileInHalves();
  const Line l{x1, y1, x2, y2, colour};
  static_assert(sizeof(Line) == 5 * 4);
  const auto index = static_cast<std::uint32_t>(lines_.size());
  lines_.emplace_back();
  storePastCache(&lines_.back(), &l, 5);
  if (reachesLower(l)) {
    lower_.emplace_back();
    storePastCache(&lower_.back(), &index, 1);
  }
  if (reachesUpper(l)) upper_.push_back(index);
}

// The lines queued before the frame was large enough to share, filed now, while in cache.
void Queue::fileInHalves() {
  halves_ = true;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    const auto index = static_cast<std::uint32_t>(i);
    if (reachesLower(l)) lower_.push_back(index);
    if (reachesUpper(l)) upper_.push_back(index);
  }
}

void Queue::cutAt(int edge) {
  edge_ = edge;
  upperEnds_ = static_cast<float>(edge + reach_);
  lowerEnds_ = static_cast<float>(edge - reach_);
}

// Where a sample of the lines lies, with the fill's even share of every row: the row that
// has half of that above it. A frame's lines go where its map is, which is seldom evenly
// down the picture, and with two halves a thread done early has nothing else to take.
int Queue::balancedEdge() const {
  constexpr int kBuckets = 64;
  constexpr std::size_t kSamples = 4096;
  const int bucketRows = (height_ + kBuckets - 1) / kBuckets;
  double weight[kBuckets] = {};
  const std::size_t n = lines_.size();
  const std::size_t stride = std::max<std::size_t>(n / kSamples, 1);
  const float bucketsPerUnit = rowsPerUnit_ * 0.5f / static_cast<float>(bucketRows);
  const float lastBucket = static_cast<float>(kBuckets - 1);
  for (std::size_t i = 0; i < n; i += stride) {
    const float b = (lines_[i].y1 + lines_[i].y2) * bucketsPerUnit;
    ++weight[b >= 0 ? static_cast<int>(std::min(b, lastBucket)) : 0];  // NaN: 0
  }
  const double perSample = static_cast<double>(n) / static_cast<double>((n + stride - 1) / stride);
  const double fillPerBucket =
      filling_ ? static_cast<double>(width_) * bucketRows / static_cast<double>(kPixelsPerLine) : 0;
  double total = 0;
  for (double& w : weight) total += w = w * perSample + fillPerBucket;
  double above = 0;
  int bucket = 0;
  while (bucket < kBuckets - 1 && above + weight[bucket] < total / 2) above += weight[bucket++];
  // Within the bucket that holds the half, its rows taken as evenly loaded.
  const double into = weight[bucket] > 0 ? (total / 2 - above) / weight[bucket] : 0;
  const int edge = bucket * bucketRows + static_cast<int>(into * bucketRows + 0.5);
  return std::clamp(edge, 1, height_ - 1);
}

void Queue::file(int piece) {
  clearUpperVectorHalves();  // a thread of the pool may have grown a list before
  const int strips = ((height_ - 1) >> shift_) + 1;
  std::vector<std::uint32_t>* lists = filed_.data() + static_cast<std::size_t>(piece) * static_cast<std::size_t>(strips);
  for (int s = 0; s < strips; ++s) lists[s].clear();
  const std::size_t n = lines_.size();
  const std::size_t begin = n * static_cast<std::size_t>(piece) / static_cast<std::size_t>(pieces_);
  const std::size_t end = n * static_cast<std::size_t>(piece + 1) / static_cast<std::size_t>(pieces_);
  // A line may reach far past the picture (it is clipped where it is drawn): its rows are
  // held to the picture's before they become whole numbers.
  const float last = static_cast<float>(height_ - 1);
  const auto row = [last](float y) { return y >= 0 ? static_cast<int>(std::min(y, last)) : 0; };  // NaN: 0
  for (std::size_t i = begin; i < end; ++i) {
    const Line& l = lines_[i];
    const int top = std::max(row(std::min(l.y1, l.y2) * rowsPerUnit_) - reach_, 0);
    const int bottom = std::min(row(std::max(l.y1, l.y2) * rowsPerUnit_) + reach_, height_ - 1);
    for (int strip = top >> shift_; strip <= bottom >> shift_; ++strip)
      lists[strip].push_back(static_cast<std::uint32_t>(i));
  }
}

// Snapping a line's corners to 1/64 pixel takes eight floors, which SSE4.1 rounds in one
// instruction each and plain x86-64 in about ten: the loops that draw lines come in both
// kinds, the processor's chosen once when the program loads.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__)
#define CARTOVANE_LINE_LOOP __attribute__((target_clones("sse4.1", "default")))
#else
#define CARTOVANE_LINE_LOOP
#endif

[[gnu::always_inline]] inline void Queue::drawLine(const RasterTarget& t, const Ahead& line, std::uint32_t colour,
                                                   int rowBegin, int rowEnd) const {
  Setup s;
  if (setup(line.ends, line.apart, pen_, width_, height_, s) != Classification::exact) return;
  LineWalk walk;
  prepare(s, width_, height_, walk);
  walkRows(walk, rowBegin, rowEnd, [&](int y, int x, int n) { fillSpan(t.bits + y * t.stride + x, n, colour); });
}

// A line's set-up is one long chain (two divisions, the length, a division, a square root)
// with its branches hanging on the end of it, and drawn one after the other each line's
// chain held the processor up until its branches were known. The next line's place and
// length are started before this line is drawn, so that the two chains run side by side;
// they are the same operations on the same numbers, so the same bits, only sooner. A
// stereo frame, with twice the lines, gains twice.
template <class At>
[[gnu::always_inline]] inline void Queue::drawEach(const RasterTarget& t, std::size_t count, At&& at, int rowBegin,
                                                   int rowEnd) const {
  if (count == 0) return;
  Ahead next = ahead(lines_[at(0)]);
  for (std::size_t k = 0; k + 1 < count; ++k) {
    const Ahead line = next;
    next = ahead(lines_[at(k + 1)]);
    drawLine(t, line, lines_[at(k)].colour, rowBegin, rowEnd);
  }
  drawLine(t, next, lines_[at(count - 1)].colour, rowBegin, rowEnd);
}

CARTOVANE_LINE_LOOP void Queue::drawAll(const RasterTarget& t) const {
  drawEach(t, lines_.size(), [](std::size_t k) { return k; }, 0, height_);
}

CARTOVANE_LINE_LOOP void Queue::drawFiled(const RasterTarget& t, std::span<const std::uint32_t> filed, int rowBegin,
                                          int rowEnd) const {
  drawEach(t, filed.size(), [filed](std::size_t k) { return filed[k]; }, rowBegin, rowEnd);
}

void Queue::fillRows(const RasterTarget& t, int rowBegin, int rowEnd) const {
  if (filling_)
    for (int y = rowBegin; y < rowEnd; ++y) std::fill_n(t.bits + y * t.stride, t.width, fill_);
}

void Queue::drawStrip(const RasterTarget& t, int strip) const {
  clearUpperVectorHalves();
  const int rowBegin = strip << shift_;
  const int rowEnd = std::min((strip + 1) << shift_, height_);
  fillRows(t, rowBegin, rowEnd);
  const std::size_t strips = static_cast<std::size_t>(((height_ - 1) >> shift_) + 1);
  for (int piece = 0; piece < pieces_; ++piece)
    drawFiled(t, filed_[static_cast<std::size_t>(piece) * strips + static_cast<std::size_t>(strip)], rowBegin, rowEnd);
}

void Queue::drawHalf(const RasterTarget& t, int half) const {
  clearUpperVectorHalves();
  const int rowBegin = half == 0 ? 0 : edge_, rowEnd = half == 0 ? edge_ : height_;
  fillRows(t, rowBegin, rowEnd);
  if (half == 0)
    drawFiled(t, upper_, rowBegin, rowEnd);
  else
    drawFiled(t, {lower_.data(), lower_.size()}, rowBegin, rowEnd);
}

void Queue::draw(const RasterTarget& target, RasterBands& pool) {
  if (empty()) return;
  clearUpperVectorHalves();
  if (height_ <= 0 || width_ <= 0) {
    clear();
    return;
  }
  const std::size_t work = lines_.size() + fillWork();
  const std::size_t wanted = std::max<std::size_t>(work / kLinesPerThread, 1);
  int threads = static_cast<int>(std::min<std::size_t>(wanted, static_cast<std::size_t>(std::min(threads_, pool.count()))));
  // Two threads can at most halve a frame, and sharing one still costs some CPU time (the
  // lines near the cut worked out in both halves, the other half's lines stored to memory
  // and fetched from there, the wake-up): a second thread alone joins only a frame large
  // enough for the wait it saves to matter.
  if (threads == 2 && work < kWorkForTwoThreads) threads = 1;
  if (threads > 1 && drawsAlone_ > 0) {
    --drawsAlone_;
    threads = 1;
  }
  if (threads == 1) {
    fillRows(target, 0, height_);
    // Each line drawn as soon as it is worked out, while that is in cache.
    drawAll(target);
    clear();
    return;
  }
  if (threads == 2 && shareAtBytes_ != kNeverShared) {
    if (!halves_) fileInHalves();
#if defined(__x86_64__) || defined(__i386__)
    _mm_sfence();  // what went past the cache is in memory before the other thread looks
#endif
    int next = edge_;
    const int helped = pool.run(2, 2, [&](int half) {
      drawHalf(target, half);
      if (half == 0) next = balancedEdge();  // while the other half is still being drawn
    });
    drawsAlone_ = helped == 0 ? kDrawsAloneAfterLate : 0;
    cutAt(next);
    clear();
    return;
  }
  const int strips = ((height_ - 1) >> shift_) + 1;
  pieces_ = threads;
  filed_.resize(static_cast<std::size_t>(pieces_) * static_cast<std::size_t>(strips));
  pool.run(pieces_, threads, [&](int piece) { file(piece); }, RasterBands::Then::runAgain);
  const int helped = pool.run(strips, threads, [&](int strip) { drawStrip(target, strip); });
  drawsAlone_ = helped == 0 ? kDrawsAloneAfterLate : 0;
  clear();
}

}  // namespace line_raster

namespace {

// Tells the core that this thread only waits, so that it spends less and leaves the
// core's other half to its sibling; a change of what it waits for is seen all the same.
inline void cpuPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

std::thread startThread(std::function<void()> serve) { return std::thread(std::move(serve)); }

}  // namespace

int RasterBands::usableCpus() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
#endif
  return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

int RasterBands::defaultCount() { return std::min(usableCpus(), 8); }

RasterBands::RasterBands(int threads) : RasterBands(std::min(threads, usableCpus()), startThread) {}

RasterBands::RasterBands(int threads, const Starter& starter) { start(threads, starter); }

void RasterBands::start(int threads, const Starter& starter) {
  try {
    workers_.reserve(static_cast<std::size_t>(std::max(threads - 1, 0)));
    for (int i = 1; i < threads; ++i) {
      auto worker = std::make_unique<Worker>();
      Worker& self = *worker;
      const int index = i - 1;
      worker->thread = starter([this, &self, index] { serve(self, index); });
      workers_.push_back(std::move(worker));  // no allocation: reserved
    }
  } catch (const std::exception&) {
    // No thread could be had (no memory left for its stack, a limit on threads): the pool
    // goes on with those it has, and with none the calling thread draws alone.
  }
}

RasterBands::~RasterBands() {
  stopping_.store(true);
  for (auto& worker : workers_) {
    if (worker->state.exchange(called) == sleeping) worker->go.release();
    worker->thread.join();
  }
}

int RasterBands::work() {
  int done = 0;
  for (int t; (t = next_.fetch_add(1, std::memory_order_relaxed)) < tasks_; ++done) (*task_)(t);
  return done;
}

int RasterBands::run(int tasks, int threads, const std::function<void(int)>& task, Then then) {
  if (tasks <= 0) return 0;
  threads = std::min({std::max(threads, 1), count(), tasks});
  if (threads == 1) {
    for (int t = 0; t < tasks; ++t) task(t);
    return 0;
  }
  task_ = &task;
  tasks_ = tasks;
  helpers_ = threads - 1;
  spinAfter_.store(then == Then::runAgain, std::memory_order_relaxed);
  next_.store(0, std::memory_order_relaxed);
  helped_.store(0, std::memory_order_relaxed);
  open_.store(++run_);
  // A thread awake takes the run as soon as it sees it; only a sleeping one is woken.
  for (int i = 0; i < helpers_; ++i) {
    Worker& worker = *workers_[static_cast<std::size_t>(i)];
    if (worker.state.exchange(called) == sleeping) worker.go.release();
  }
  work();
  // Every task is taken: only the threads still inside are waited for. One that enters
  // after this sees the run closed and leaves without touching it.
  open_.store(0);
  for (int n; (n = inside_.load()) != 0;) inside_.wait(n);
  task_ = nullptr;
  return helped_.load(std::memory_order_relaxed);
}

void RasterBands::serve(Worker& self, int index) {
  using Clock = std::chrono::steady_clock;
  std::uint64_t joined = 0;  // the last run this thread looked at
  for (;;) {
    self.go.acquire();
    // Woken for a run. Should it be over already and have said that another follows, that
    // one may come at once.
    self.state.store(awake);
    Clock::time_point until =
        spinAfter_.load(std::memory_order_relaxed) ? Clock::now() + kSpin : Clock::time_point{};
    for (;;) {
      if (stopping_.load()) return;
      if (const std::uint64_t seen = open_.load(std::memory_order_acquire); seen != 0 && seen != joined) {
        inside_.fetch_add(1);
        // Read again now that the run cannot close without waiting for this thread: the
        // run open now is the one whose task and counts are safe to read.
        const std::uint64_t now = open_.load();
        bool spin = false;
        if (now != 0 && now != joined) {
          joined = now;
          spin = spinAfter_.load(std::memory_order_relaxed);
          if (index < helpers_) helped_.fetch_add(work(), std::memory_order_relaxed);
        } else {
          joined = seen;
        }
        if (inside_.fetch_sub(1) == 1) inside_.notify_all();
        until = spin ? Clock::now() + kSpin : Clock::time_point{};
        continue;
      }
      if (Clock::now() >= until) {
        int expected = awake;
        if (self.state.compare_exchange_strong(expected, sleeping)) break;
        // Called. A run is open before its threads are called, so the run of this call is
        // seen at the top of the loop, unless it is over or this thread took part in it
        // already; either way the call is answered.
        self.state.store(awake);
        continue;
      }
      cpuPause();
    }
  }
}

}  // namespace cartovane
