/*
 * Draws on an off-screen QImageSurface and checks what lands in its image, pixel by pixel, then
 * checks the map font and the picture loader that feed such drawing. Drawing calls take twips, 15
 * to a logical pixel, while the checks read the image in device pixels, so the two scales agree
 * only at a device pixel ratio of 1. Most shape checks look for the box of pixels that differ from
 * the background, with sample pixels read inside and outside the shape. Cases at higher ratios
 * compare a 1x and a 2x surface given the same calls. The font and loader cases write damaged
 * files into a temporary directory and expect a message naming the file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRect>

#include "app/artwork.h"
#include "app/map_font.h"
#include "app/qimage_surface.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

constexpr float T = kTwipsPerPixel;  // twips of one pixel

// Reads by device position and drops the alpha byte, so the result compares directly with an Rgb.
// At ratio 1 the position is also the logical pixel; surfaces of other ratios are read through the
// image itself or inkedDevice.
Rgb pixel(const QImageSurface& s, int x, int y) {
  const QRgb p = s.image().pixel(x, y);
  return {static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
          static_cast<std::uint8_t>(qBlue(p))};
}

// The smallest rectangle holding every pixel that differs from `background`.
QRect inked(const QImageSurface& s, Rgb background) {
  // Starts null, and uniting a null rectangle with a pixel gives just that pixel, so a null result
  // means that no pixel differs from the background.
  QRect box;
  const QImage& image = s.image();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (pixel(s, x, y) != background) box |= QRect(x, y, 1, 1);
  return box;
}

QImage filled(int w, int h, QColor c) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(c);
  return image;
}

TEST(QImageSurface, StartsWhiteAndMeasuresInTwips) {
  QImageSurface s(QSize(40, 30));
  EXPECT_FLOAT_EQ(s.width(), 40 * T);
  EXPECT_FLOAT_EQ(s.height(), 30 * T);
  EXPECT_EQ(s.backgroundColour(), kWhite);
  EXPECT_TRUE(inked(s, kWhite).isNull());
}

TEST(QImageSurface, ClearFillsEverythingWithTheBackground) {
  QImageSurface s(QSize(40, 30));
  // Leaves a diagonal across the surface for the clear to remove; on a surface still white the
  // test would not show that old ink goes.
  s.setPenColour(kBlack);
  s.line(0, 0, 40 * T, 30 * T);
  const Rgb teal{0, 128, 128};
  s.setBackgroundColour(teal);
  s.clear();
  EXPECT_TRUE(inked(s, teal).isNull());
}

TEST(QImageSurface, LineCoversItsRowsForThePenWidth) {
  const Rgb red{200, 0, 0};
  // The rows are counted by exact colour, so a smoothed edge would not count: a pen of 5 must fill
  // exactly 5 rows of column 50, with row 20 among them.
  for (int width : {1, 2, 5}) {
    QImageSurface s(QSize(120, 40));
    s.setPenColour(red);
    s.setPenWidth(width);
    s.line(10 * T, 20 * T, 100 * T, 20 * T);
    int covered = 0;
    for (int y = 0; y < 40; ++y) covered += pixel(s, 50, y) == red;
    EXPECT_EQ(covered, width) << "pen width " << width;
    EXPECT_EQ(pixel(s, 50, 20), red);
    EXPECT_EQ(pixel(s, 110, 20), kWhite) << "drawn past its end";
    const QRect box = inked(s, kWhite);
    // The pen may reach past an end by at most its own width: at width 5 the ink stays within
    // columns 5 to 105 for a line from 10 to 100.
    EXPECT_GE(box.left(), 10 - width);
    EXPECT_LE(box.right(), 100 + width);
  }
}

TEST(QImageSurface, BatchedLinesPaintTheSameAsSingleOnes) {
  // In twips, 600 by 450 is the whole 40 by 30 surface. The last segment has no length, so the
  // batch must treat a single point as the single call does.
  const SurfaceSegment segs[] = {{0, 0, 600, 450}, {600, 0, 0, 450}, {75, 300, 525, 310},
                                 {300, 15, 300, 15}};
  QImageSurface one(QSize(40, 30)), batch(QSize(40, 30));
  for (QImageSurface* s : {&one, &batch}) {
    s->setPenColour({0, 0, 160});
    s->setPenWidth(2);
  }
  for (const SurfaceSegment& g : segs) one.line(g.x1, g.y1, g.x2, g.y2);
  batch.lines(segs);
  EXPECT_EQ(one.image(), batch.image());
  // Two blank images would also be equal, so this makes sure that something was drawn.
  EXPECT_FALSE(inked(one, kWhite).isNull());
}

TEST(QImageSurface, PointsAtInfinityOrNowhereAreDropped) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  QImageSurface s(QSize(40, 30));
  s.setPenColour(kBlack);
  s.setPenWidth(2);
  // The third segment is finite but lies wholly far off the surface, at coordinates too large for
  // an integer pixel position, so testing for infinity and NaN alone would not be enough.
  const SurfaceSegment segs[] = {{0, 0, inf, 0}, {nan, 5, 5, 5}, {-1e30f, -1e30f, -1e29f, -1e30f}};
  s.lines(segs);
  s.circle(nan, 0, 10, kBlack);
  s.text(inf, 0, "x");
  EXPECT_TRUE(inked(s, kWhite).isNull());
  // Far-away ends still give the visible part of a line that crosses the surface.
  s.line(-1e7f, 15 * T, 1e7f, 15 * T);
  // The ends lie about 667,000 pixels to either side, yet the part crossing row 15 must still be
  // there: a line is not dropped merely because both its ends are far outside.
  EXPECT_EQ(pixel(s, 20, 15), kBlack);
}

TEST(QImageSurface, CircleIsFilledAndOutlined) {
  QImageSurface s(QSize(100, 100));
  s.setPenWidth(1);
  s.setFillColour({0, 160, 0});
  // The inside takes the fill colour set before, the outline the colour passed here. With centre
  // 50 and radius 10 the outline passes through column 60 and row 40, and 64 is clear of it.
  s.circle(50 * T, 50 * T, 10 * T, {0, 0, 0});
  EXPECT_EQ(pixel(s, 50, 50), (Rgb{0, 160, 0}));
  EXPECT_EQ(pixel(s, 60, 50), kBlack);
  EXPECT_EQ(pixel(s, 50, 40), kBlack);
  EXPECT_EQ(pixel(s, 64, 50), kWhite);
  const QRect box = inked(s, kWhite);
  // Columns 40 to 60 with both ends counted make 21, with one pixel of leeway for rounding.
  EXPECT_NEAR(box.width(), 21, 1);
  EXPECT_NEAR(box.height(), 21, 1);
}

TEST(QImageSurface, CircleUnderAPixelAcrossIsStillADotOfThePenWidth) {
  const Rgb brown{120, 60, 0};
  // Radii are in twips: 6 gives a circle 12 twips across, 0.8 of a pixel, and 0 gives none at all.
  // The dot must then be a full square as wide as the pen, its corner pixel painted too.
  for (float radius : {0.0f, 1.0f, 6.0f}) {
    for (int width : {1, 2, 3}) {
      QImageSurface s(QSize(20, 20));
      s.setPenWidth(width);
      s.circle(10 * T, 10 * T, radius, brown);
      const QRect box = inked(s, kWhite);
      EXPECT_EQ(box.size(), QSize(width, width)) << "radius " << radius << " width " << width;
      EXPECT_EQ(pixel(s, box.left(), box.top()), brown);
    }
  }
}

TEST(QImageSurface, TextIsInThePenColourWithItsTopLeftAtThePoint) {
  QImageSurface s(QSize(200, 100));
  const Rgb blue{0, 0, 255};
  s.setPenColour(blue);
  // A size of 30 points is 600 twips, which at 15 twips to a pixel makes 40 pixels.
  s.setFont(30, false);  // 40 pixels
  s.text(20 * T, 30 * T, "M");
  const QRect box = inked(s, kWhite);
  ASSERT_FALSE(box.isNull());
  // The point is the corner of the text's box, not of the ink: the letter starts a little to the
  // right by its side bearing, and lower by the space kept above capitals.
  EXPECT_GE(box.left(), 20);
  EXPECT_LE(box.left(), 26);
  EXPECT_GE(box.top(), 30);
  EXPECT_LE(box.top(), 42);
  // Cap height of a 40-pixel sans-serif face, whatever the screen's DPI says.
  EXPECT_GE(box.height(), 26);
  EXPECT_LE(box.height(), 32);
  bool solid = false;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      const Rgb p = pixel(s, x, y);
      // At least one pixel must have the pure pen colour, so text drawn only in faint blends
      // fails.
      solid = solid || p == blue;
      // Smoothed edges blend the pen with the white below, never another hue.
      EXPECT_EQ(p.red, p.green) << x << "," << y;
      // Blue (0, 0, 255) mixed with white gives (v, v, 255) in any proportion, so red equals green
      // and blue stays full. Smoothing each colour channel separately would break the first of
      // these.
      EXPECT_EQ(p.blue, 255) << x << "," << y;
    }
  EXPECT_TRUE(solid);
}

TEST(QImageSurface, BoldAndLatin1TextDraw) {
  // The first text holds Latin-1 bytes, \xC9 for É and \xE9 for é, which are not valid UTF-8 where
  // they stand. The check is only that ink appears, not which glyphs.
  const struct {
    std::string text;
    bool bold;
  } cases[] = {{"\xC9l\xE9gie", false}, {"Gate_to_Sebilis", true}};
  for (const auto& c : cases) {
    QImageSurface s(QSize(300, 60));
    s.setFont(12, c.bold);
    s.text(15, 15, c.text);
    EXPECT_FALSE(inked(s, kWhite).isNull()) << c.text;
  }
  QImageSurface thin(QSize(300, 60)), bold(QSize(300, 60));
  thin.setFont(12, false);
  bold.setFont(12, true);
  thin.text(15, 15, "WWWW");
  bold.text(15, 15, "WWWW");
  // The same letters at the same size must come out wider in bold, which shows that the flag
  // reaches the face used.
  EXPECT_GT(inked(bold, kWhite).width(), inked(thin, kWhite).width());
}

TEST(QImageSurface, PictureIsScaledIntoItsRectangle) {
  QImage two(2, 1, QImage::Format_RGB32);
  two.setPixel(0, 0, qRgb(255, 0, 0));
  two.setPixel(1, 0, qRgb(0, 0, 255));
  const QtPicture picture(two);
  QImageSurface s(QSize(60, 40));
  // The two picture pixels stretch over columns 10 to 49 and rows 5 to 24 and meet at column 30.
  // The samples lie well inside each half, then just right of the rectangle and below it.
  s.paintPicture(picture, 10 * T, 5 * T, 40 * T, 20 * T, PaintMode::Copy);
  EXPECT_EQ(pixel(s, 15, 10), kPureRed);
  EXPECT_EQ(pixel(s, 45, 20), (Rgb{0, 0, 255}));
  EXPECT_EQ(pixel(s, 55, 10), kWhite);
  EXPECT_EQ(pixel(s, 15, 30), kWhite);
}

// A picture over the whole surface hides the background it is painted on, which need not
// be filled first; one that leaves any pixel out, or lets it through, must have it filled.
// Each frame is drawn over one of another background, so a fill left out shows.
TEST(QImageSurface, APictureOverTheWholeSurfaceShowsAsOverAFilledBackground) {
  // Each grain pixel has a colour of its own, so a picture shifted or scaled differently shows in
  // the comparison.
  QImage grain(7, 5, QImage::Format_RGB32);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) grain.setPixel(x, y, qRgb(30 * x, 40 * y, 90));
  QImage seeThrough = grain.convertToFormat(QImage::Format_ARGB32);
  // One fully transparent pixel is enough: the background must show through the area it scales to.
  seeThrough.setPixel(3, 2, qRgba(0, 0, 0, 0));
  const QtPicture opaque(grain), clear(seeThrough);
  const struct Case {
    const char* name;
    const QtPicture& picture;
    // Past every edge, the picture spans -3.3 to 66.8 across and -0.6 to 43.4 down, so it covers
    // all 61 by 43 pixels. A width of 60.4 covers only part of column 60, and a start at 0.7 only
    // part of row 0.
    QRectF rect;  // logical pixels on a 61 x 43 surface
  } cases[] = {{"exactly over it", opaque, {0, 0, 61, 43}},
               {"past every edge", opaque, {-3.3, -0.6, 70.1, 44}},
               {"reaching a fraction short on the right", opaque, {0, 0, 60.4, 43}},
               {"starting a fraction low", opaque, {0, 0.7, 61, 43}},
               {"with a transparent pixel", clear, {0, 0, 61, 43}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImageSurface s(QSize(61, 43));
    // The earlier frame is blue and the one compared is magenta, so a background fill wrongly
    // skipped leaves blue where the picture does not cover.
    s.setBackgroundColour({0, 0, 255});
    s.clear();
    s.show();
    s.setBackgroundColour({255, 0, 255});
    s.clear();
    s.paintPicture(c.picture, static_cast<float>(c.rect.x()) * T, static_cast<float>(c.rect.y()) * T,
                   static_cast<float>(c.rect.width()) * T, static_cast<float>(c.rect.height()) * T, PaintMode::Copy);
    // The reference always fills first and then paints the same rectangle with a plain QPainter,
    // so equal pixels mean that skipping the fill cannot be seen.
    QImage expected(61, 43, QImage::Format_RGB32);
    expected.fill(QColor(255, 0, 255));
    QPainter painter(&expected);
    painter.drawImage(c.rect, c.picture.image());
    painter.end();
    int differing = 0;
    for (int y = 0; y < 43; ++y)
      for (int x = 0; x < 61; ++x) differing += s.image().pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
}

TEST(QImageSurface, OrPaintingOfTheMeshVeilsAPicture) {
  const QtPicture under(filled(50, 40, QColor(10, 100, 200)));
  const QtPicture mesh(meshImage());
  QImageSurface s(QSize(50, 40));
  s.paintPicture(under, 0, 0, 50 * T, 40 * T, PaintMode::Copy);
  // Or combines the bits of each channel: 255 over anything gives 255, and 0 leaves what was
  // there, here 10, 100, 200. The mesh is painted larger than the surface, so it reaches the last
  // pixel, (49, 39).
  s.paintPicture(mesh, 0, 0, 1024 * T, 768 * T, PaintMode::Or);
  const Rgb tint{10, 100, 200};
  const struct {
    int x, y;
    Rgb expected;
  } cases[] = {{0, 0, kWhite}, {1, 1, kWhite}, {2, 0, tint}, {0, 3, tint}, {2, 2, kWhite},
               {49, 39, tint}, {48, 36, kWhite}};
  for (const auto& c : cases) EXPECT_EQ(pixel(s, c.x, c.y), c.expected) << c.x << "," << c.y;
  // Painting after the veil draws normally again, not ORed.
  s.paintPicture(under, 0, 0, 50 * T, 40 * T, PaintMode::Copy);
  // This pixel was white after the veil. Had the Or mode stayed on, white combined with the tint
  // would still be white.
  EXPECT_EQ(pixel(s, 0, 0), tint);
}

TEST(QImageSurface, ForeignPicturesAreIgnored) {
  const testing::FakePicture fake(10, 10);
  QImageSurface s(QSize(20, 20));
  // A picture that is not a QtPicture draws nothing and raises no failure; the surface keeps its
  // white.
  s.paintPicture(fake, 0, 0, 20 * T, 20 * T, PaintMode::Copy);
  EXPECT_TRUE(inked(s, kWhite).isNull());
}

TEST(QImageSurface, ResizeKeepsTheOverlapAndFillsTheRestWithTheBackground) {
  QImageSurface s(QSize(20, 20));
  s.setPenColour(kBlack);
  s.line(5 * T, 5 * T, 6 * T, 5 * T);
  // Changing the colour repaints nothing. It shows only in the area gained by the resize: (10, 10)
  // lies in the old 20 by 20 and stays white, (30, 25) is new and takes the blue.
  s.setBackgroundColour({0, 0, 90});
  s.resizePixels(QSize(40, 30));
  EXPECT_EQ(s.image().size(), QSize(40, 30));
  EXPECT_FLOAT_EQ(s.width(), 40 * T);
  EXPECT_EQ(pixel(s, 5, 5), kBlack);
  EXPECT_EQ(pixel(s, 10, 10), kWhite);
  EXPECT_EQ(pixel(s, 30, 25), (Rgb{0, 0, 90}));
  s.resizePixels(QSize(8, 8));
  EXPECT_EQ(pixel(s, 5, 5), kBlack);
  // An empty surface takes every call without harm and can grow again.
  s.resizePixels(QSize(0, 0));
  s.clear();
  s.line(0, 0, 10, 10);
  s.text(0, 0, "x");
  s.show();
  s.resizePixels(QSize(5, 5));
  // Nothing is left of the old content after the empty size, so the regrown surface is background
  // throughout.
  EXPECT_EQ(pixel(s, 2, 2), (Rgb{0, 0, 90}));
}

TEST(QImageSurface, ShowCallsTheWindowAndDrawingIsVisibleWithoutIt) {
  QImageSurface s(QSize(20, 20));
  int shown = 0;
  s.setShowCallback([&] { ++shown; });
  s.setPenColour(kBlack);
  s.line(0, 10 * T, 20 * T, 10 * T);
  EXPECT_EQ(pixel(s, 10, 10), kBlack);  // drawn, though not shown yet
  // Neither drawing nor reading the image calls the window; only show() does, once for each call.
  EXPECT_EQ(shown, 0);
  s.show();
  EXPECT_EQ(shown, 1);
  s.line(10 * T, 0, 10 * T, 20 * T);
  EXPECT_EQ(pixel(s, 10, 3), kBlack);
}

// The device pixels of the surface that differ from `background`, in device pixels.
QRect inkedDevice(const QImage& image, QRgb background) {
  // As in inked, null means that nothing differs. The mask leaves the alpha byte out, so only the
  // colours are compared.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) box |= QRect(x, y, 1, 1);
  return box;
}

TEST(QImageSurface, HoldsTheScreensDevicePixelsAndMeasuresInLogicalTwips) {
  const struct {
    qreal ratio;
    // Partial pixels count as whole ones: at 1.25 a height of 30 gives 37.5 device pixels, so the
    // image has 38 rows while the logical height stays 30.
    QSize device;
  } cases[] = {{1.0, {40, 30}}, {1.25, {50, 38}}, {1.5, {60, 45}}, {2.0, {80, 60}}, {3.0, {120, 90}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ratio);
    QImageSurface s(QSize(40, 30), c.ratio);
    EXPECT_EQ(s.devicePixelRatio(), c.ratio);
    EXPECT_EQ(s.image().devicePixelRatio(), c.ratio);
    EXPECT_EQ(s.image().size(), c.device);  // whole device pixels covering the widget
    EXPECT_EQ(s.logicalSize(), QSize(40, 30));
    EXPECT_FLOAT_EQ(s.width(), 40 * T);
    EXPECT_FLOAT_EQ(s.height(), 30 * T);
  }
  // A ratio no screen has draws as a plain screen rather than failing.
  for (qreal bad : {0.0, -2.0, std::numeric_limits<qreal>::quiet_NaN()}) {
    QImageSurface s(QSize(40, 30), bad);
    EXPECT_EQ(s.image().size(), QSize(40, 30)) << bad;
  }
}

// Each drawing on a 1x and a 2x surface of the same logical size: the 2x one puts its
// ink at twice the device positions (within a pixel, for the painter's rounding), and
// scaled down by the test it is the 1x picture but for edge pixels.
TEST(QImageSurface, At2xEveryShapeStandsAtTwiceItsDevicePositions) {
  const QtPicture two([] {
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 0, 255));
    return image;
  }());
  const struct {
    const char* name;
    std::function<void(QImageSurface&)> draw;
  } cases[] = {
      {"thin line", [](QImageSurface& s) { s.line(10 * T, 20 * T, 100 * T, 20 * T); }},
      {"wide line",
       [](QImageSurface& s) {
         s.setPenWidth(3);
         s.line(30 * T, 5 * T, 30 * T, 50 * T);
       }},
      {"diagonal", [](QImageSurface& s) { s.line(5 * T, 5 * T, 90 * T, 55 * T); }},
      {"circle",
       [](QImageSurface& s) {
         s.setFillColour({0, 160, 0});
         s.circle(60 * T, 30 * T, 12 * T, kBlack);
       }},
      {"dot", [](QImageSurface& s) { s.circle(60 * T, 30 * T, 0, kBlack); }},
      {"picture",
       [&two](QImageSurface& s) { s.paintPicture(two, 10 * T, 5 * T, 40 * T, 20 * T, PaintMode::Copy); }},
      {"label",
       [](QImageSurface& s) {
         s.setFont(18, true);
         s.text(20 * T, 10 * T, "Gate");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QImageSurface one(QSize(120, 60), 1.0), twice(QSize(120, 60), 2.0);
    c.draw(one);
    c.draw(twice);
    const QRect box1 = inkedDevice(one.image(), qRgb(255, 255, 255));
    const QRect box2 = inkedDevice(twice.image(), qRgb(255, 255, 255));
    ASSERT_FALSE(box1.isNull());
    EXPECT_NEAR(box2.left(), 2 * box1.left(), 2);
    EXPECT_NEAR(box2.top(), 2 * box1.top(), 2);
    // QRect::right() is the last column inside, so the edge that doubles is right() + 1: a box of
    // columns 10 to 20 becomes 20 to 41, with edges 21 and 42.
    EXPECT_NEAR(box2.right() + 1, 2 * (box1.right() + 1), 2);
    EXPECT_NEAR(box2.bottom() + 1, 2 * (box1.bottom() + 1), 2);

    // Smooth scaling averages the device pixels back down to the 1x size, so the two pictures can
    // be compared position by position.
    QImage down = twice.image().scaled(one.image().size(), Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation);
    down.setDevicePixelRatio(1.0);
    int far = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 120; ++x) {
        const QColor a = one.image().pixelColor(x, y), b = down.pixelColor(x, y);
        // Counts a pixel when its three channel differences add up to more than 480 out of 765.
        // Black against white counts; a half-covered edge, about 382, does not.
        far += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue()) > 3 * 160;
      }
    EXPECT_LE(far, box1.width() + box1.height()) << "more than an edge's worth of pixels differ";
  }
}

TEST(QImageSurface, At2xLinesAndLabelsAreDrawnAtTheDevicePixelsNotScaledUp) {
  // A one-pixel line covers two device rows, at twice its logical row.
  const Rgb red{200, 0, 0};
  for (int width : {1, 2}) {
    QImageSurface s(QSize(120, 40), 2.0);
    s.setPenColour(red);
    s.setPenWidth(width);
    s.line(10 * T, 20 * T, 100 * T, 20 * T);
    int covered = 0, first = -1;
    // Device column 100 is logical column 50, well inside the line.
    for (int y = 0; y < s.image().height(); ++y)
      if (s.image().pixel(100, y) == qRgb(200, 0, 0)) {
        if (first < 0) first = y;
        ++covered;
      }
    EXPECT_EQ(covered, 2 * width) << "pen width " << width;
    // Logical row 20 is device row 40, and a pen 2 * width device rows thick centred there starts
    // at 40 - width: row 39 for width 1, row 38 for width 2, give or take one.
    EXPECT_NEAR(first, 40 - width, 1) << "pen width " << width;
  }
  // The 1x picture scaled up by the test has the coarse steps of 1x; the 2x drawings have
  // finer ones.
  const struct {
    const char* name;
    std::function<void(QImageSurface&)> draw;
  } cases[] = {{"diagonal", [](QImageSurface& s) { s.line(5 * T, 5 * T, 90 * T, 33 * T); }},
               {"label",
                [](QImageSurface& s) {
                  s.setFont(10, false);
                  s.text(5 * T, 5 * T, "Sebilis");
                }}};
  for (const auto& c : cases) {
    QImageSurface one(QSize(100, 40), 1.0), twice(QSize(100, 40), 2.0);
    c.draw(one);
    c.draw(twice);
    // Fast scaling only repeats pixels, each becoming a block of two by two. A surface that drew
    // at 1x and enlarged the result would look just like this.
    QImage up = one.image().scaled(twice.image().size(), Qt::IgnoreAspectRatio,
                                   Qt::FastTransformation);
    up.setDevicePixelRatio(2.0);
    EXPECT_NE(twice.image(), up) << c.name;
  }
}

TEST(QImageSurface, ResizingKeepsTheContentAtItsLogicalPlaceAtAnyRatio) {
  QImageSurface s(QSize(20, 20), 2.0);
  s.setPenColour(kBlack);
  s.line(5 * T, 5 * T, 6 * T, 5 * T);
  // A deep copy, since image() returns a reference to the picture that the resize is about to
  // change.
  const QImage drawn = s.image().copy();
  s.resizePixels(QSize(30, 30));  // the ratio stays: pixel for pixel
  EXPECT_EQ(s.devicePixelRatio(), 2.0);
  EXPECT_EQ(s.image().size(), QSize(60, 60));
  EXPECT_EQ(s.image().copy(0, 0, 40, 40), drawn.copy());
  // Device pixel 50 is logical 25, beyond the old 20, so it belongs to the area filled with the
  // background.
  EXPECT_EQ(s.image().pixel(50, 50), qRgb(255, 255, 255));
  s.resizePixels(QSize(30, 30), 1.0);  // another screen: same logical place
  EXPECT_EQ(s.image().size(), QSize(30, 30));
  EXPECT_EQ(s.image().devicePixelRatio(), 1.0);
  EXPECT_EQ(pixel(s, 5, 5), kBlack);
  EXPECT_FLOAT_EQ(s.width(), 30 * T);
  // Clearing at a fractional ratio covers every device pixel, the last partial one too.
  s.resizePixels(QSize(7, 7), 1.5);
  s.setBackgroundColour({0, 0, 90});
  s.clear();
  EXPECT_TRUE(inkedDevice(s.image(), qRgb(0, 0, 90)).isNull());
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  // A file that cannot be opened gives empty bytes; in the face comparison the isValid() assertion
  // then stops the test.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whatever DejaVu Sans the machine has, or none, the map is drawn in the faces it carries:
// the ones Qt takes for its font are those files, table for table.
TEST(MapFont, TheRegularAndBoldFacesTakenAreTheCarriedFiles) {
  const FontRegistration& registered = registerMapFont();
  EXPECT_EQ(registered.family, "DejaVu Sans");
  EXPECT_TRUE(registered.problem.isEmpty()) << registered.problem.toStdString();
  const QStringList carried = carriedMapFontFiles();
  ASSERT_EQ(carried.size(), 2);
  for (const bool bold : {false, true}) {
    SCOPED_TRACE(bold ? "bold" : "regular");
    QFont font = mapFont();
    font.setPixelSize(17);
    font.setBold(bold);
    // This is the face Qt really picks for the font, which the family name alone does not prove:
    // another DejaVu Sans on the machine would carry the same name.
    const QRawFont taken = QRawFont::fromFont(font);
    // The carried list holds the regular face first and the bold second; other callers here rely
    // on that order too.
    const QRawFont file(fileBytes(carried[bold ? 1 : 0]), 17);
    ASSERT_TRUE(file.isValid());
    EXPECT_EQ(QFontInfo(font).family(), "DejaVu Sans");
    EXPECT_EQ(taken.styleName(), file.styleName());
    // These tables hold the font header, the advance widths and the glyph outlines. A bold made by
    // thickening the regular face would still show the regular file's tables and fail.
    for (const char* table : {"head", "hmtx", "glyf"})
      EXPECT_TRUE(taken.fontTable(table) == file.fontTable(table)) << table;
  }
}

TEST(MapFont, AFaceThatCannotBeRegisteredIsNamedWithTheReason) {
  const std::string dir = testing::makeTempDir();
  const QString text = QString::fromStdString(dir + "/label.ttf");
  const QString cut = QString::fromStdString(dir + "/cut.ttf");
  const QString missing = QString::fromStdString(dir + "/missing.ttf");
  testing::writeFileBytes(text.toStdString(), "P 1, 2, 3, 0, 0, 0, 2, North_gate\r\n");
  const QByteArray bold = fileBytes(carriedMapFontFiles()[1]);
  // The first 40 bytes keep a genuine font header but none of the glyph data, so recognising the
  // start of the file is not enough to accept it.
  testing::writeFileBytes(cut.toStdString(), bold.left(40).toStdString());
  const struct {
    QStringList files;
    QString failing;
    const char* reason;
  } cases[] = {
      {{missing}, missing, "no such file"},
      {{text}, text, "not a font"},
      {{cut}, cut, "not a font"},
      // The regular face alone is not the map's font: bold labels would come from elsewhere.
      {{carriedMapFontFiles()[0], cut}, cut, "not a font"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files.join(", ").toStdString());
    const FontRegistration r = registerFontFiles(c.files);
    // One bad file fails the whole registration: no family is returned even when the regular face
    // before it is good, and the problem begins with the path of the file that failed.
    EXPECT_TRUE(r.family.isEmpty()) << r.family.toStdString();
    EXPECT_TRUE(r.problem.startsWith(c.failing)) << r.problem.toStdString();
    EXPECT_TRUE(r.problem.contains(QLatin1String(c.reason))) << r.problem.toStdString();
  }
}

class LoadPicture : public ::testing::Test {
 protected:
  std::string dir = testing::makeTempDir();
  std::string path(const std::string& name) const { return dir + "/" + name; }
};

TEST_F(LoadPicture, ReadsTheUsualFormats) {
  // Width and height differ, so a loader that swapped them would be caught.
  const QImage source = filled(7, 5, QColor(20, 140, 60));
  for (const char* name : {"a.bmp", "a.jpg", "a.png", "no_extension"}) {
    // A null format lets Qt choose from the suffix. Without a suffix the format must be given, and
    // the loader then has only the file's content to tell what it is.
    ASSERT_TRUE(source.save(QString::fromStdString(path(name)),
                            std::string(name) == "no_extension" ? "BMP" : nullptr));
    std::string error;
    const auto picture = loadQtPicture(path(name), error);
    ASSERT_NE(picture, nullptr) << name << ": " << error;
    EXPECT_EQ(picture->width(), 7);
    EXPECT_EQ(picture->height(), 5);
  }
  // Qt writes no GIF, so a one-pixel GIF is written byte by byte.
  static const unsigned char gif[] = {
      'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0,
      ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, ';'};
  // The length is passed because the data contains zero bytes, at which a plain C string would
  // end.
  testing::writeFileBytes(path("b.gif"), std::string(reinterpret_cast<const char*>(gif), sizeof gif));
  std::string error;
  const auto picture = loadQtPicture(path("b.gif"), error);
  ASSERT_NE(picture, nullptr) << error;
  EXPECT_EQ(picture->width(), 1);
  EXPECT_EQ(picture->height(), 1);
}

TEST_F(LoadPicture, FailsWithTheFileAndAReason) {
  testing::writeFileBytes(path("text.jpg"), "L 1, 2, 3, 4, 5, 6, 0, 0, 0\r\n");
  testing::writeFileBytes(path("empty.bmp"), "");
  QImage big = filled(64, 64, Qt::red);
  big.save(QString::fromStdString(path("cut.png")));
  const std::string whole = testing::readFileBytes(path("cut.png"));
  // The first third keeps the PNG signature but loses the end of the picture, so the loader must
  // report a failure rather than return a partly decoded image.
  testing::writeFileBytes(path("cut.png"), whole.substr(0, whole.size() / 3));
  for (const char* name : {"missing.jpg", "text.jpg", "empty.bmp", "cut.png"}) {
    std::string error;
    EXPECT_EQ(loadQtPicture(path(name), error), nullptr) << name;
    EXPECT_NE(error.find(path(name)), std::string::npos) << error;
    // The message must be longer than the path and two more characters, so a path followed by just
    // a colon and a space does not pass as a reason.
    EXPECT_GT(error.size(), path(name).size() + 2) << "no reason given: " << error;
  }
}

}  // namespace
}  // namespace cartovane
