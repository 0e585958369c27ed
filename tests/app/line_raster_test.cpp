// Our own line rasterizer must give the painter's pixels, not nearly them: every picture here
// is drawn twice, once with the rasterizer and once with every line through QPainter, and
// the two must not differ in a single pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>

#define CARTOVANE_SCENES_ONLY
#include "../../bench/render_scenes.h"
#include "app/qimage_surface.h"
#include "render/line_raster.h"
#include "support/fakes.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

constexpr float T = kTwipsPerPixel;

// Segments in twips over a surface of w x h pixels, drawn by a generator of one kind.
using Generator = std::function<SurfaceSegment(std::mt19937&, float w, float h)>;

float uniform(std::mt19937& r, float lo, float hi) {
  return std::uniform_real_distribution<float>(lo, hi)(r);
}

struct SegmentKind {
  std::string name;
  Generator make;
};

const std::vector<SegmentKind>& segmentKinds() {
  static const std::vector<SegmentKind> kinds = {
      {"anywhere", [](std::mt19937& r, float w, float h) {
         return SurfaceSegment{uniform(r, -20 * T, w + 20 * T), uniform(r, -20 * T, h + 20 * T),
                               uniform(r, -20 * T, w + 20 * T), uniform(r, -20 * T, h + 20 * T)};
       }},
      {"short, as a fitted map's", [](std::mt19937& r, float w, float h) {
         const float x = uniform(r, -3 * T, w + 3 * T), y = uniform(r, -3 * T, h + 3 * T);
         return SurfaceSegment{x, y, x + uniform(r, -2 * T, 2 * T), y + uniform(r, -2 * T, 2 * T)};
       }},
      {"sub-pixel", [](std::mt19937& r, float w, float h) {
         const float x = uniform(r, 0, w), y = uniform(r, 0, h);
         return SurfaceSegment{x, y, x + uniform(r, -T / 2, T / 2), y + uniform(r, -T / 2, T / 2)};
       }},
      {"zero length", [](std::mt19937& r, float w, float h) {
         const float x = uniform(r, -2 * T, w + 2 * T), y = uniform(r, -2 * T, h + 2 * T);
         return SurfaceSegment{x, y, x, y};
       }},
      {"axis aligned on half pixels", [](std::mt19937& r, float w, float h) {
         const auto half = [&](float hi) { return std::round(uniform(r, -4 * T, hi + 4 * T) / (T / 2)) * (T / 2); };
         const float x = half(w), y = half(h);
         return r() % 2 ? SurfaceSegment{x, y, half(w), y} : SurfaceSegment{x, y, x, half(h)};
       }},
      {"nearly axis aligned", [](std::mt19937& r, float w, float h) {
         const float x = uniform(r, 0, w), y = uniform(r, 0, h), d = uniform(r, -0.02f, 0.02f);
         return r() % 2 ? SurfaceSegment{x, y, uniform(r, 0, w), y + d} : SurfaceSegment{x, y, x + d, uniform(r, 0, h)};
       }},
      {"diagonal", [](std::mt19937& r, float w, float h) {
         const float x = uniform(r, 0, w), y = uniform(r, 0, h), d = uniform(r, -30 * T, 30 * T);
         return SurfaceSegment{x, y, x + d, y + (r() % 2 ? d : -d)};
       }},
      {"whole and half pixels", [](std::mt19937& r, float w, float h) {
         const auto grid = [&](float hi) { return std::round(uniform(r, -3 * T, hi + 3 * T) / (T / 2)) * (T / 2); };
         return SurfaceSegment{grid(w), grid(h), grid(w), grid(h)};
       }},
      {"far outside and huge", [](std::mt19937& r, float w, float h) {
         return SurfaceSegment{uniform(r, -1e9f, 1e9f), uniform(r, -1e9f, 1e9f),
                               r() % 2 ? uniform(r, 0, w) : uniform(r, -1e9f, 1e9f), uniform(r, 0, h)};
       }},
      {"negative", [](std::mt19937& r, float, float) {
         return SurfaceSegment{uniform(r, -60 * T, 2 * T), uniform(r, -60 * T, 2 * T),
                               uniform(r, -60 * T, 2 * T), uniform(r, -60 * T, 2 * T)};
       }},
  };
  return kinds;
}

// Draws the same runs of lines on a surface with our rasterizer and on one without: runs of
// several colours and pen widths, so that the order of the calls shows too.
struct Pair {
  QImageSurface ours, painter;
  Pair(QSize size, int bands) : ours(size), painter(size) {
    ours.setOwnLineRaster(true, bands);
    painter.setOwnLineRaster(false);
  }
  void run(Rgb colour, int width, const std::vector<SurfaceSegment>& segments) {
    for (QImageSurface* s : {&ours, &painter}) {
      s->setPenColour(colour);
      s->setPenWidth(width);
      s->lines(segments);
    }
  }
  int differing() const { return differingPixels(ours.image(), painter.image()); }
};

TEST(LineRaster, GivesThePaintersPixelsForEveryKindOfSegment) {
  const Rgb colours[] = {{200, 0, 0}, {0, 90, 255}, {20, 20, 20}, {0, 160, 0}};
  for (const SegmentKind& kind : segmentKinds()) {
    std::mt19937 random(7);
    Pair pair(QSize(97, 61), 3);
    for (int run = 0; run < 48; ++run) {
      std::vector<SurfaceSegment> segments;
      for (int i = 0; i < 300; ++i) segments.push_back(kind.make(random, 97 * T, 61 * T));
      // The map's 2, the grid's 1, and wider pens up to where the clipping rows add up.
      pair.run(colours[run % 4], 1 + run % 9, segments);
    }
    EXPECT_EQ(pair.differing(), 0) << kind.name;
  }
}

// A stereo run queues each line's red image and then its cyan copy, shifted sideways by
// each end's own shift, so the queue holds pairs of lines on the same rows, one after the
// other, a line's set-up started while the one before it is drawn. Every kind of segment,
// level shifts and sloping ones, on one band and on several.
TEST(LineRaster, StereoPairsGiveThePaintersPixels) {
  for (const SegmentKind& kind : segmentKinds())
    for (int bands : {1, 3}) {
      std::mt19937 random(11);
      Pair pair(QSize(97, 61), bands);
      for (int run = 0; run < 24; ++run) {
        std::vector<StereoLine> lines;
        for (int i = 0; i < 300; ++i) {
          const SurfaceSegment red = kind.make(random, 97 * T, 61 * T);
          const float s1 = uniform(random, -30 * T, 30 * T);
          const float s2 = random() % 3 ? s1 : s1 + uniform(random, -2 * T, 2 * T);
          const auto shade = static_cast<std::uint8_t>(50 + random() % 200);
          lines.push_back({red, {red.x1 + s1, red.y1, red.x2 + s2, red.y2}, {shade, 0, 0}, {0, shade, shade},
                           random() % 8 != 0, random() % 8 != 0});
        }
        for (QImageSurface* s : {&pair.ours, &pair.painter}) {
          s->setPenWidth(2 + run % 15);
          s->stereoLines(lines);
        }
      }
      EXPECT_EQ(pair.differing(), 0) << kind.name << ", " << bands << " bands";
    }
}

TEST(LineRaster, ASingleLineAndOneInABatchGiveThePaintersPixels) {
  // Small cases where a rounding decides: a line whose corner lands on the picture's edge,
  // a near-level line, a dot at a half pixel, one crossing the whole picture from afar.
  const SurfaceSegment cases[] = {{17.85f * T, 29.29f * T, -19.81f * T, 7.30f * T},
                                  {30.36f * T, 16.004f * T, 26.08f * T, 16.001f * T},
                                  {12.5f * T, 7.5f * T, 12.5f * T, 7.5f * T},
                                  {-1e7f, 15 * T, 1e7f, 15.3f * T},
                                  {36 * T, 1.5f * T, 5.5f * T, 16 * T}};
  for (const SurfaceSegment& s : cases)
    for (int width : {2, 3, 9}) {
      Pair pair(QSize(48, 36), 1);
      pair.run({0, 0, 160}, width, {s});
      EXPECT_EQ(pair.differing(), 0) << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2 << " width " << width;
    }
}

// The rasterizer on its own against QPainter, one line to a picture, in device pixels.
int differsFromThePainter(const RasterLine& l, int width) {
  QImage painted(48, 36, QImage::Format_RGB32);
  painted.fill(Qt::white);
  QImage ours = painted.copy();
  {
    QPainter p(&painted);
    p.setPen(QPen(QColor(200, 0, 0), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const QLineF line(l.x1, l.y1, l.x2, l.y2);
    p.drawLines(&line, 1);
  }
  if (line_raster::classify(l, width, 48, 36) == line_raster::Classification::painter) return 0;
  const RasterTarget t{reinterpret_cast<std::uint32_t*>(ours.bits()), ours.bytesPerLine() / 4, 48, 36};
  line_raster::LineWalk walk;
  line_raster::prepare({&l, 1}, width, 48, 36, &walk);
  const std::uint32_t colour = 0xffc80000u;
  line_raster::fill(t, {&walk, 1}, {&colour, 1}, 0, 36);
  return differingPixels(ours, painted);
}

TEST(LineRaster, LinesWhereOneRoundingDecidesAPixel) {
  const struct {
    RasterLine line;
    int width;
    const char* why;
  } cases[] = {
      {{22.863795576253157, 1.0617173942729368, 24.131976071530932, 0.81195532845356033}, 13,
       "a side corner above the picture: its edge starts afresh at the top row"},
      {{42.658310979912834, 0.45745076960194275, 43.121833087448202, 0.34827309984347243}, 12,
       "the same, where the edge meets a pixel's centre exactly"},
      {{36, 1.5, 5.5, 16}, 9, "the top corner above the picture: its edge steps down to the top row"},
      {{12.00371611245043, 19.944433553137181, 11.999516244965456, 30.660354371521073}, 5,
       "nearly upright, within 1/64 pixel: drawn as upright"},
      {{30.357914418304919, 16.004348786132535, 26.084582718445127, 16.001087873998774}, 5,
       "nearly level, within 1/64 pixel: drawn as level"},
      {{2, -2, 35.5, 25}, 5, "rows above the picture between the top corner and a side one"},
      {{10.25, 10.25, 10.25, 10.25}, 2, "a dot"},
      {{5.5, 3.25, -2.75, 3.25}, 4, "level, off the left edge"},
  };
  for (const auto& c : cases) EXPECT_EQ(differsFromThePainter(c.line, c.width), 0) << c.why;
}

TEST(LineRaster, ThousandsOfLinesOneByOneAgainstThePainter) {
  std::mt19937_64 random(3);
  const auto u = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  int wrong = 0;
  for (int i = 0; i < 20000; ++i) {
    const int width = 2 + static_cast<int>(random() % 12);
    const double x = u(-6, 54), y = u(-6, 42);
    const RasterLine l = i % 2 ? RasterLine{x, y, u(-6, 54), u(-6, 42)}
                               : RasterLine{x, y, x + u(-2, 2), y + u(-2, 2)};
    wrong += differsFromThePainter(l, width) != 0;
  }
  EXPECT_EQ(wrong, 0);
}

// A level or upright line's length is taken as its one difference, not asked of hypot as Qt
// asks it: the same bits only where the C library's hypot keeps hypot(x, ±0) == fabs(x).
TEST(LineRaster, TheLibrarysLengthOfALevelLineIsItsDifference) {
  const double cases[] = {0.0, -0.0, 1.0 / 64, 0.3, 1, 7.25, 1000.0 / 15, 1e-310, 5e-324, 1e300, -3.5, -1e-300,
                          std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity()};
  std::mt19937_64 random(5);
  std::vector<double> values(std::begin(cases), std::end(cases));
  for (int i = 0; i < 2000; ++i)
    values.push_back(std::ldexp(std::uniform_real_distribution<double>(-1, 1)(random), static_cast<int>(random() % 80) - 40));
  for (const double x : values)
    for (const double zero : {0.0, -0.0}) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(std::hypot(x, zero)), std::bit_cast<std::uint64_t>(std::fabs(x))) << x;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(std::hypot(zero, x)), std::bit_cast<std::uint64_t>(std::fabs(x))) << x;
    }
}

TEST(LineRaster, LinesCrossingEachEdgeAndCornerGiveThePaintersPixels) {
  // Qt cuts a line reaching past the picture (widened by the pen) to it before it walks
  // the line, an end and a side at a time; the cut ends decide the pixels where an edge
  // passes within a rounding of a centre. One end inside near an edge or corner, the other
  // beyond it, from just past the edge to very far, at the pens the map and wider ones use.
  constexpr double W = 48, H = 36;
  const struct {
    const char* where;
    double x, y;  // where the lines leave the picture, and the way out
    double dx, dy;
  } places[] = {{"left edge", 0, H / 2, -1, 0},      {"right edge", W, H / 2, 1, 0},
                {"top edge", W / 2, 0, 0, -1},       {"bottom edge", W / 2, H, 0, 1},
                {"top left corner", 0, 0, -1, -1},   {"top right corner", W, 0, 1, -1},
                {"bottom left corner", 0, H, -1, 1}, {"bottom right corner", W, H, 1, 1}};
  std::mt19937_64 random(29);
  const auto u = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  for (const auto& place : places)
    for (int width : {2, 3, 5, 8, 13, 16})
      for (double beyond : {0.5, 4.0, 60.0, 1e6}) {
        int wrong = 0;
        for (int i = 0; i < 60; ++i) {
          // Inside within a few pixels of the place, out past it by about `beyond`, at any slant.
          const double inX = std::clamp(place.x - place.dx * u(0, 6) + u(-9, 9), 0.0, W);
          const double inY = std::clamp(place.y - place.dy * u(0, 6) + u(-9, 9), 0.0, H);
          const double out = beyond * u(0.5, 1.5);
          const double slant = u(-1, 1) * out;
          const double outX = place.x + (place.dx != 0 ? place.dx * out : slant);
          const double outY = place.y + (place.dy != 0 ? place.dy * out : slant);
          const RasterLine l = i % 2 ? RasterLine{inX, inY, outX, outY} : RasterLine{outX, outY, inX, inY};
          wrong += differsFromThePainter(l, width) != 0;
        }
        EXPECT_EQ(wrong, 0) << place.where << ", pen " << width << ", " << beyond << " pixels beyond";
      }
}

TEST(LineRaster, LinesCrossingTheEdgesKeepTheirPlaceAmongTheOthers) {
  // Lines out past the edges wait in the queue with the rest and are drawn in the bands,
  // in their order: each colour over the ones before it wherever they cross.
  std::mt19937 random(31);
  const Rgb colours[] = {{200, 0, 0}, {0, 90, 255}, {20, 20, 20}, {0, 160, 0}};
  for (int bands : {1, 3, 8}) {
    Pair pair(QSize(120, 90), bands);
    for (int run = 0; run < 24; ++run) {
      std::vector<SurfaceSegment> segments;
      for (int i = 0; i < 200; ++i)
        segments.push_back(i % 2 ? segmentKinds()[0].make(random, 120 * T, 90 * T)
                                 : SurfaceSegment{uniform(random, -400 * T, 520 * T), uniform(random, -300 * T, 390 * T),
                                                  uniform(random, 0, 120 * T), uniform(random, 0, 90 * T)});
      pair.run(colours[run % 4], 2 + run % 7, segments);
    }
    EXPECT_EQ(pair.differing(), 0) << bands << " bands";
  }
}

TEST(LineRaster, AnyNumberOfBandsGivesTheSamePicture) {
  std::mt19937 random(11);
  std::vector<SurfaceSegment> segments;
  for (int i = 0; i < 6000; ++i) segments.push_back(segmentKinds()[i % 3].make(random, 203 * T, 151 * T));
  QImageSurface painter(QSize(203, 151));
  painter.setOwnLineRaster(false);
  painter.setPenColour({120, 0, 60});
  painter.setPenWidth(2);
  painter.lines(segments);
  for (int bands : {1, 2, 3, 7, 64, 151}) {
    QImageSurface ours(QSize(203, 151));
    ours.setOwnLineRaster(true, bands);
    ours.setPenColour({120, 0, 60});
    ours.setPenWidth(2);
    ours.lines(segments);
    EXPECT_EQ(differingPixels(ours.image(), painter.image()), 0) << bands << " bands";
  }
}

TEST(LineRaster, AQueueDrawnInPartsGivesTheSamePicture) {
  // More lines than the queue holds at once: it is drawn whenever it is full, over the
  // clear that came first, and the next lines go on over those. Each third of the lines
  // in a colour of its own and mostly in a third of the picture, so that none hides the
  // others.
  std::mt19937 random(37);
  const std::size_t n = line_raster::Queue::kMostWaiting + line_raster::Queue::kMostWaiting / 5;
  const Rgb colours[] = {{200, 0, 0}, {0, 90, 255}, {20, 20, 20}};
  std::vector<SurfaceSegment> thirds[3];
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t k = i * 3 / n;
    const float x = uniform(random, 24 * T * static_cast<float>(k), 24 * T * static_cast<float>(k + 1));
    const float y = uniform(random, 0, 48 * T);
    thirds[k].push_back({x, y, x + uniform(random, -T, T), y + uniform(random, -T, T)});
  }
  Pair pair(QSize(72, 48), 2);
  for (QImageSurface* s : {&pair.ours, &pair.painter}) {
    s->setBackgroundColour({30, 40, 50});
    s->setPenWidth(2);
    s->clear();
    for (int k = 0; k < 3; ++k) {
      s->setPenColour(colours[k]);
      s->lines(thirds[k]);
    }
  }
  EXPECT_EQ(pair.differing(), 0);
}

TEST(LineRaster, StripsOfOneRowDrawEveryPenAsThePainterDoes) {
  // Each strip draws only the lines filed under it, by how far a line's pixels may reach
  // past its ends: a strip of a row each finds any line filed too narrowly, at any pen.
  std::mt19937 random(41);
  for (int width : {2, 3, 5, 8, 13, 16}) {
    std::vector<SurfaceSegment> segments;
    for (int i = 0; i < 1500; ++i) segments.push_back(segmentKinds()[static_cast<std::size_t>(i) % 7].make(random, 90 * T, 64 * T));
    Pair pair(QSize(90, 64), 64);
    pair.run({10, 120, 200}, width, segments);
    EXPECT_EQ(pair.differing(), 0) << "pen " << width;
  }
}

TEST(LineRaster, DrawsBetweenPaintedCallsInTheirOrder) {
  // A painted text and circle before, our lines, then painted ones over them again.
  Pair pair(QSize(80, 60), 2);
  for (QImageSurface* s : {&pair.ours, &pair.painter}) {
    s->setPenWidth(2);
    s->setFillColour({0, 200, 0});
    s->circle(40 * T, 30 * T, 20 * T, {0, 0, 0});
    s->setPenColour({0, 0, 255});
    s->setFont(20, false);
    s->text(5 * T, 5 * T, "Wall");
    s->setPenColour({255, 0, 0});
    const SurfaceSegment cross[] = {{0, 0, 80 * T, 60 * T}, {80 * T, 0, 0, 60 * T}};
    s->lines(cross);
    s->circle(40 * T, 30 * T, 5 * T, {0, 0, 0});
  }
  EXPECT_EQ(pair.differing(), 0);
}

TEST(LineRaster, OnlyTheLinesOfAHighDensityScreenGoThroughThePainter) {
  // At a device pixel ratio other than 1 the painter scales; our rasterizer keeps out.
  QImageSurface ours(QSize(40, 30), 2.0), painter(QSize(40, 30), 2.0);
  painter.setOwnLineRaster(false);
  for (QImageSurface* s : {&ours, &painter}) {
    s->setPenWidth(2);
    s->line(3 * T, 4 * T, 37.3f * T, 22.6f * T);
  }
  EXPECT_EQ(differingPixels(ours.image(), painter.image()), 0);
}

TEST(LineRaster, AClearAmongPaintedAndQueuedCallsGivesThePaintersPicture) {
  // The clear waits with the lines and is filled by their strips; everything painted must
  // still land over it, and a second clear must drop the lines queued before it.
  std::mt19937 random(5);
  std::vector<SurfaceSegment> segments, inside;
  for (int i = 0; i < 2000; ++i) segments.push_back(segmentKinds()[i % 3].make(random, 160 * T, 120 * T));
  // Lines well inside are all queued, none painted, so they are still waiting at a clear.
  for (int i = 0; i < 1000; ++i)
    inside.push_back({uniform(random, 10 * T, 150 * T), uniform(random, 10 * T, 110 * T),
                      uniform(random, 10 * T, 150 * T), uniform(random, 10 * T, 110 * T)});
  const std::vector<SurfaceSegment> half(segments.begin(), segments.begin() + 1000);
  for (int bands : {1, 4}) {
    Pair pair(QSize(160, 120), bands);
    for (QImageSurface* s : {&pair.ours, &pair.painter}) {
      s->setBackgroundColour({30, 40, 50});
      s->setPenWidth(2);
      s->clear();
      s->setPenColour({250, 250, 0});
      s->lines(half);
      s->setFillColour({0, 90, 0});
      s->circle(80 * T, 60 * T, 30 * T, {255, 255, 255});
      s->setPenWidth(3);
      s->lines(segments);
      s->lines(inside);
      s->clear();
      s->setPenWidth(2);
      s->setPenColour({0, 200, 255});
      s->lines(half);
      s->setFont(14, true);
      s->text(10 * T, 10 * T, "Over");
    }
    EXPECT_EQ(pair.differing(), 0) << bands << " bands";
    // A clear and nothing after it.
    for (QImageSurface* s : {&pair.ours, &pair.painter}) {
      s->setBackgroundColour({200, 10, 10});
      s->clear();
    }
    EXPECT_EQ(pair.differing(), 0) << bands << " bands, a clear alone";
  }
}

std::thread startThread(std::function<void()> serve) { return std::thread(std::move(serve)); }

// Starts `n` threads, then fails as the system does when it has no room for another.
RasterBands::Starter failingAfter(int n) {
  return [left = std::make_shared<int>(n)](std::function<void()> serve) {
    if ((*left)-- <= 0) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::thread(std::move(serve));
  };
}

TEST(LineRaster, ThePoolRunsEveryTaskOnceWhetherItsThreadsAreAsleepOrAwake) {
  // After a run the pool's threads sleep at once or wait awake a moment for the next, and
  // a thread woken for a run may come when its tasks are all taken. A run that comes at
  // any of those moments must get every task done exactly once (a wake lost between them
  // hangs the run; a late thread let into a run that is over counts a task twice or none),
  // and the run must tell how many its threads took. Pools short of threads, because the
  // system could start no more, run them all too.
  using Then = RasterBands::Then;
  const auto longerThanAwake = RasterBands::kSpin * 10;
  const struct {
    const char* when;
    Then then;
    std::chrono::microseconds after;
    int tasks;
  } steps[] = {
      {"a run the threads sleep after", Then::sleep, {}, 37},
      {"right after it", Then::runAgain, {}, 37},
      {"while they wait awake", Then::runAgain, longerThanAwake, 37},
      {"after they fell asleep", Then::sleep, longerThanAwake, 37},
      {"fewer tasks than threads", Then::runAgain, {}, 2},
      {"one task", Then::sleep, {}, 1},
  };
  const struct {
    const char* pool;
    RasterBands::Starter start;
    int count;
  } pools[] = {{"6 threads", startThread, 6},
               {"3 of 6 started", failingAfter(2), 3},
               {"none started", failingAfter(0), 1}};
  for (const auto& p : pools) {
    RasterBands pool(6, p.start);
    EXPECT_EQ(pool.count(), p.count) << p.pool;
    for (int round = 0; round < 20; ++round)
      for (const auto& step : steps)
        for (int threads : {2, 6, 9}) {
          std::vector<std::atomic<int>> done(static_cast<std::size_t>(step.tasks));
          std::atomic<int> byPool{0};
          const std::thread::id caller = std::this_thread::get_id();
          const int helped = pool.run(
              step.tasks, threads,
              [&](int task) {
                done[static_cast<std::size_t>(task)]++;
                if (std::this_thread::get_id() != caller) byPool++;
              },
              step.then);
          for (std::size_t t = 0; t < done.size(); ++t)
            ASSERT_EQ(done[t].load(), 1) << p.pool << ", " << step.when << ", " << threads << " threads, task " << t;
          ASSERT_EQ(helped, byPool.load()) << p.pool << ", " << step.when << ", " << threads << " threads";
          if (round < 2) std::this_thread::sleep_for(step.after);  // the sleeping cases twice
        }
  }
}

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

TEST(LineRaster, ThePoolsThreadsSleepBetweenFrames) {
  // Runs of every kind, called while the threads are awake, asleep, or just done; after a
  // run that said sleep, no thread may stay awake waiting (a call answered too early used
  // to leave one spinning until the next frame).
  RasterBands pool(6, startThread);
  const std::function<void(int)> nothing = [](int) {};
  const auto idle = std::chrono::milliseconds(100);
  for (int attempt = 0; attempt < 4; ++attempt) {
    for (int round = 0; round < 300; ++round) {
      pool.run(5, 6, nothing, RasterBands::Then::runAgain);
      pool.run(round % 40 + 1, 2 + round % 5, nothing, RasterBands::Then::sleep);
    }
    std::this_thread::sleep_for(RasterBands::kSpin * 10);
    const double before = processCpuSeconds();
    std::this_thread::sleep_for(idle);
    // A thread waiting awake the whole time would burn about all of it.
    ASSERT_LT(processCpuSeconds() - before, 0.25 * std::chrono::duration<double>(idle).count()) << attempt;
  }
}

TEST(LineRaster, ThePoolTakesNoMoreThreadsThanTheCpusTheProcessMayUse) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  const int cpus = CPU_COUNT(&all);
  EXPECT_EQ(RasterBands::usableCpus(), cpus);
  EXPECT_EQ(RasterBands(cpus + 5).count(), cpus);
  EXPECT_EQ(RasterBands::defaultCount(), std::min(cpus, 8));
  // Pinned to one CPU (no pool at all: the caller draws alone), then to two where there are.
  std::vector<int> ids;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &all)) ids.push_back(c);
  for (std::size_t n : {1u, 2u}) {
    if (ids.size() < n) continue;
    cpu_set_t some;
    CPU_ZERO(&some);
    for (std::size_t i = 0; i < n; ++i) CPU_SET(ids[i], &some);
    ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
    const int pinned = static_cast<int>(n);
    EXPECT_EQ(RasterBands::usableCpus(), pinned);
    EXPECT_EQ(RasterBands::defaultCount(), pinned);
    EXPECT_EQ(RasterBands().count(), pinned);
    EXPECT_EQ(RasterBands(8).count(), pinned);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  }
}

// The rasterizer's queue drawn by pools of every size, and by pools the system would start
// few threads or none for: each picture must be the one the calling thread draws alone.
TEST(LineRaster, PoolsOfAnySizeOrShortOfThreadsDrawTheSingleThreadPicture) {
  constexpr int W = 203, H = 151;
  std::mt19937 random(17);
  line_raster::Queue queue;
  const auto fillQueue = [&](int threads) {
    std::mt19937 again = random;
    queue.start(W, H, 3, T, threads);
    queue.fillFirst(0xff102030u);
    for (int i = 0; i < 6000; ++i) {
      const SurfaceSegment s = segmentKinds()[static_cast<std::size_t>(i) % 4].make(again, W * T, H * T);
      queue.add({s.x1, s.y1, s.x2, s.y2, 0xff000000u | static_cast<std::uint32_t>(again())});
    }
  };
  const auto draw = [&](RasterBands& pool, int threads) {
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(Qt::white);
    fillQueue(threads);
    queue.draw({reinterpret_cast<std::uint32_t*>(image.bits()), image.bytesPerLine() / 4, W, H}, pool);
    return image;
  };
  RasterBands alone(1);
  const QImage single = draw(alone, 1);
  const struct {
    const char* pool;
    int threads;
    RasterBands::Starter start;
    int count;
  } cases[] = {{"1 thread", 1, startThread, 1},
               {"2 threads", 2, startThread, 2},
               {"8 threads", 8, startThread, 8},
               {"8 asked, 3 started", 8, failingAfter(2), 3},
               {"8 asked, none started", 8, failingAfter(0), 1}};
  for (const auto& c : cases) {
    RasterBands pool(c.threads, c.start);
    EXPECT_EQ(pool.count(), c.count) << c.pool;
    EXPECT_EQ(differingPixels(draw(pool, c.threads), single), 0) << c.pool;
  }
}

// A pool of two shares only a frame large enough to pay for the second thread: one that
// large, drawn in its strips, must still be the picture the calling thread draws alone.
TEST(LineRaster, APoolOfTwoDrawsALargeFrameAsTheCallingThreadAlone) {
  constexpr int W = 1000, H = 700;  // room enough that the first lines are not all covered
  std::mt19937 random(23);
  std::vector<line_raster::Queue::Line> lines;
  while (lines.size() < line_raster::Queue::kWorkForTwoThreads + 4000) {
    const SurfaceSegment s = segmentKinds()[lines.size() % 4].make(random, W * T, H * T);
    lines.push_back({s.x1, s.y1, s.x2, s.y2, 0xff000000u | static_cast<std::uint32_t>(random())});
  }
  line_raster::Queue queue;
  const auto draw = [&](RasterBands& pool) {
    QImage image(W, H, QImage::Format_RGB32);
    queue.start(W, H, 2, T, pool.count());
    queue.fillFirst(0xff405060u);
    for (const auto& l : lines) queue.add(l);
    queue.draw({reinterpret_cast<std::uint32_t*>(image.bits()), image.bytesPerLine() / 4, W, H}, pool);
    return image;
  };
  RasterBands alone(1, startThread), two(2, startThread);
  ASSERT_EQ(two.count(), 2);
  EXPECT_EQ(differingPixels(draw(two), draw(alone)), 0);
}

// Two threads cut the picture once, where the last frame's lines divided the work evenly,
// and file every line under the half or halves it may reach as it is queued. Frames one
// after another on the same queues, so each is cut where the one before it left the cut:
// lines crowded into a few rows, lines on and beside every row whatever row the cut is, lines
// reaching past the picture, pens of every reach, and a frame just large enough to share.
TEST(LineRaster, APoolOfTwoGivesTheCallingThreadsPictureWhereverItCuts) {
  constexpr int W = 1000, H = 700;
  const auto band = [](float top, float rows) {
    return [top, rows](std::mt19937& r, std::size_t i) {
      SurfaceSegment s = segmentKinds()[i % 4].make(r, W * T, rows * T);
      s.y1 += top * T;
      s.y2 += top * T;
      return s;
    };
  };
  const auto rows = [](std::mt19937& r, std::size_t i) {
    // Level and nearly level lines on every whole and half row, and dots on them.
    const float y = static_cast<float>(i % (2 * H)) * T / 2, x = uniform(r, -4 * T, W * T);
    const float to = i % 3 == 0 ? x : x + uniform(r, 0, 12 * T);
    return SurfaceSegment{x, y, to, y + (i % 5 == 0 ? uniform(r, -0.02f, 0.02f) : 0)};
  };
  const struct {
    const char* frame;
    std::function<SurfaceSegment(std::mt19937&, std::size_t)> make;
    std::size_t lines;
    int pen;
    bool fill;
  } frames[] = {
      {"spread over the picture", band(0, H), 30000, 2, true},
      {"crowded into the top tenth", band(0, H / 10.0f), 30000, 3, true},
      {"spread, cut where the last was crowded", band(-20, H + 40), 30000, 8, false},
      {"on every row, pen 2", rows, 30000, 2, true},
      {"on every row, pen 5", rows, 30000, 5, false},
      {"crowded past the bottom", band(H * 0.9f, H * 0.2f), 30000, 16, true},
      {"on every row, pen 16", rows, 30000, 16, true},
      {"just large enough to share", band(0, H), line_raster::Queue::kWorkForTwoThreads, 4, false},
  };
  RasterBands alone(1, startThread), two(2, startThread);
  ASSERT_EQ(two.count(), 2);
  line_raster::Queue byOne, byTwo;
  QImage one(W, H, QImage::Format_RGB32), both(W, H, QImage::Format_RGB32);
  one.fill(Qt::white);
  both.fill(Qt::white);
  std::mt19937 random(29);
  for (const auto& f : frames) {
    std::vector<line_raster::Queue::Line> lines;
    for (std::size_t i = 0; i < f.lines; ++i) {
      const SurfaceSegment s = f.make(random, i);
      lines.push_back({s.x1, s.y1, s.x2, s.y2, 0xff000000u | static_cast<std::uint32_t>(random())});
    }
    for (auto [queue, pool, image] : {std::tuple{&byOne, &alone, &one}, std::tuple{&byTwo, &two, &both}}) {
      queue->start(W, H, f.pen, T, pool->count());
      if (f.fill) queue->fillFirst(0xff405060u);
      for (const auto& l : lines) queue->add(l);
      queue->draw({reinterpret_cast<std::uint32_t*>(image->bits()), image->bytesPerLine() / 4, W, H}, *pool);
    }
    EXPECT_EQ(differingPixels(both, one), 0) << f.frame;
  }
}

// In a child process of its own: the surfaces are made first, as the window makes its own
// at start, and then the address space is cut down to what is in use, as a large file
// leaves it, so that no new thread can get a stack. A frame must still be drawn, on the
// calling thread, and be the frame of a surface that never asked for threads; a thread
// that fails to start must neither end the program nor leave the frame waiting for it
// (Qt's painter hands large fills to a pool of threads of its own).
void drawFramesWithNoRoomForAThread() {
  alarm(20);  // a hang fails the test instead of stopping the run
  bench::Scene banded(true), single(true);
  for (bench::Scene* s : {&banded, &single}) {
    bench::generateMap(s->ed.doc, 20000, 300);
    bench::fitView(s->ed);
    s->ed.render.tracingPaperOn = true;  // OR-ed over the picture: a fill Qt shares out
  }
  single.surface.setOwnLineRaster(true, 1);
  pthread_attr_t defaults;
  std::size_t stack = 0;
  if (pthread_getattr_default_np(&defaults) != 0 || pthread_attr_getstacksize(&defaults, &stack) != 0) _exit(3);
  long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + stack / 2;
  const rlimit limit{room, room};
  if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(4);
  try {
    std::thread([] {}).join();
    _exit(5);  // the limit did not take
  } catch (const std::system_error&) {
  }
  drawFrame(banded.ed, banded.ed, banded.ed, banded.ed, banded.ed.controls);
  drawFrame(single.ed, single.ed, single.ed, single.ed, single.ed.controls);
  _exit(differingPixels(banded.surface.image(), single.surface.image()) == 0 ? 0 : 1);
}

TEST(LineRasterDeathTest, WithNoRoomForAThreadTheFrameIsDrawnOnTheCallingThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(drawFramesWithNoRoomForAThread(), ::testing::ExitedWithCode(0), "");
}

// Real and generated documents, drawn whole as the window draws them.
struct Frames {
  std::unique_ptr<bench::Scene> ours, painter;
  void each(const std::function<void(bench::Scene&)>& f) {
    f(*ours);
    f(*painter);
  }
  int differing() {
    drawFrame(ours->ed, ours->ed, ours->ed, ours->ed, ours->ed.controls);
    drawFrame(painter->ed, painter->ed, painter->ed, painter->ed, painter->ed.controls);
    return differingPixels(ours->surface.image(), painter->surface.image());
  }
};

// Read from where the tests find the real maps, which may not be where the benchmarks do.
std::unique_ptr<bench::Scene> trakanon() {
  auto scene = std::make_unique<bench::Scene>(false);
  const Status st = readMapRows(scene->ed.doc, testing::sharedMap("trakanon.txt"), 0);
  EXPECT_TRUE(st.ok()) << st.message();
  bench::fitView(scene->ed);
  return scene;
}

Frames trakanonFrames() {
  Frames f{trakanon(), trakanon()};
  f.painter->surface.setOwnLineRaster(false);
  return f;
}

Frames generatedFrames() {
  Frames f{bench::generated(), bench::generated()};
  f.painter->surface.setOwnLineRaster(false);
  return f;
}

void selectEveryThird(bench::Scene& s) {
  std::vector<std::uint32_t> some;
  for (std::uint32_t i = 0; i < s.ed.doc.lines().size(); i += 3) some.push_back(i);
  s.ed.doc.selectLines(some, false);
}

void checkDocument(Frames f) {
  EXPECT_EQ(f.differing(), 0) << "fitted";
  f.each([](bench::Scene& s) { bench::zoomAboutCentre(s.ed, 3); });
  EXPECT_EQ(f.differing(), 0) << "zoomed, lines crossing every edge";
  f.each([](bench::Scene& s) { s.stereo(); });
  EXPECT_EQ(f.differing(), 0) << "stereo, zoomed";
  f.each([](bench::Scene& s) { bench::fitView(s.ed); });
  EXPECT_EQ(f.differing(), 0) << "stereo, fitted";
  f.each(selectEveryThird);
  EXPECT_EQ(f.differing(), 0) << "stereo with a selection";
  f.each([](bench::Scene& s) { s.ed.render.stereo = false; });
  EXPECT_EQ(f.differing(), 0) << "a selection";
}

TEST(LineRaster, TrakanonIsDrawnAsThePainterDrawsIt) {
  SKIP_WITHOUT_SHARED_MAPS("trakanon.txt");
  checkDocument(trakanonFrames());
}

TEST(LineRaster, TheGeneratedDocumentIsDrawnAsThePainterDrawsIt) {
  checkDocument(generatedFrames());
}

TEST(LineRaster, StereoOnAnyNumberOfBandsGivesTheSamePicture) {
  SKIP_WITHOUT_SHARED_MAPS("trakanon.txt");
  Frames f = trakanonFrames();
  f.each([](bench::Scene& s) { s.stereo(); });
  for (int bands : {1, 2, 3, 13}) {
    f.ours->surface.setOwnLineRaster(true, bands);
    EXPECT_EQ(f.differing(), 0) << bands << " bands";
  }
}

}  // namespace
}  // namespace cartovane
