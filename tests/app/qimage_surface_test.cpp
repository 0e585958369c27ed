#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <QImage>
#include <QRect>

#include "app/artwork.h"
#include "app/qimage_surface.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

constexpr float T = kTwipsPerPixel;  // twips of one pixel

Rgb pixel(const QImageSurface& s, int x, int y) {
  const QRgb p = s.image().pixel(x, y);
  return {static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
          static_cast<std::uint8_t>(qBlue(p))};
}

// The smallest rectangle holding every pixel that differs from `background`.
QRect inked(const QImageSurface& s, Rgb background) {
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
  s.setPenColour(kBlack);
  s.line(0, 0, 40 * T, 30 * T);
  const Rgb teal{0, 128, 128};
  s.setBackgroundColour(teal);
  s.clear();
  EXPECT_TRUE(inked(s, teal).isNull());
}

TEST(QImageSurface, LineCoversItsRowsForThePenWidth) {
  const Rgb red{200, 0, 0};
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
    EXPECT_GE(box.left(), 10 - width);
    EXPECT_LE(box.right(), 100 + width);
  }
}

TEST(QImageSurface, BatchedLinesPaintTheSameAsSingleOnes) {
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
  EXPECT_FALSE(inked(one, kWhite).isNull());
}

TEST(QImageSurface, PointsAtInfinityOrNowhereAreDropped) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  QImageSurface s(QSize(40, 30));
  s.setPenColour(kBlack);
  s.setPenWidth(2);
  const SurfaceSegment segs[] = {{0, 0, inf, 0}, {nan, 5, 5, 5}, {-1e30f, -1e30f, -1e29f, -1e30f}};
  s.lines(segs);
  s.circle(nan, 0, 10, kBlack);
  s.text(inf, 0, "x");
  EXPECT_TRUE(inked(s, kWhite).isNull());
  // Far-away ends still give the visible part of a line that crosses the surface.
  s.line(-1e7f, 15 * T, 1e7f, 15 * T);
  EXPECT_EQ(pixel(s, 20, 15), kBlack);
}

TEST(QImageSurface, CircleIsFilledAndOutlined) {
  QImageSurface s(QSize(100, 100));
  s.setPenWidth(1);
  s.setFillColour({0, 160, 0});
  s.circle(50 * T, 50 * T, 10 * T, {0, 0, 0});
  EXPECT_EQ(pixel(s, 50, 50), (Rgb{0, 160, 0}));
  EXPECT_EQ(pixel(s, 60, 50), kBlack);
  EXPECT_EQ(pixel(s, 50, 40), kBlack);
  EXPECT_EQ(pixel(s, 64, 50), kWhite);
  const QRect box = inked(s, kWhite);
  EXPECT_NEAR(box.width(), 21, 1);
  EXPECT_NEAR(box.height(), 21, 1);
}

TEST(QImageSurface, CircleUnderAPixelAcrossIsStillADotOfThePenWidth) {
  const Rgb brown{120, 60, 0};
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
  s.setFont(30, false);  // 40 pixels
  s.text(20 * T, 30 * T, "M");
  const QRect box = inked(s, kWhite);
  ASSERT_FALSE(box.isNull());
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
      solid = solid || p == blue;
      // Smoothed edges blend the pen with the white below, never another hue.
      EXPECT_EQ(p.red, p.green) << x << "," << y;
      EXPECT_EQ(p.blue, 255) << x << "," << y;
    }
  EXPECT_TRUE(solid);
}

TEST(QImageSurface, BoldAndLatin1TextDraw) {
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
  EXPECT_GT(inked(bold, kWhite).width(), inked(thin, kWhite).width());
}

TEST(QImageSurface, PictureIsScaledIntoItsRectangle) {
  QImage two(2, 1, QImage::Format_RGB32);
  two.setPixel(0, 0, qRgb(255, 0, 0));
  two.setPixel(1, 0, qRgb(0, 0, 255));
  const QtPicture picture(two);
  QImageSurface s(QSize(60, 40));
  s.paintPicture(picture, 10 * T, 5 * T, 40 * T, 20 * T, PaintMode::Copy);
  EXPECT_EQ(pixel(s, 15, 10), kPureRed);
  EXPECT_EQ(pixel(s, 45, 20), (Rgb{0, 0, 255}));
  EXPECT_EQ(pixel(s, 55, 10), kWhite);
  EXPECT_EQ(pixel(s, 15, 30), kWhite);
}

TEST(QImageSurface, OrPaintingOfTheMeshVeilsAPicture) {
  const QtPicture under(filled(50, 40, QColor(10, 100, 200)));
  const QtPicture mesh(meshImage());
  QImageSurface s(QSize(50, 40));
  s.paintPicture(under, 0, 0, 50 * T, 40 * T, PaintMode::Copy);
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
  EXPECT_EQ(pixel(s, 0, 0), tint);
}

TEST(QImageSurface, ForeignPicturesAreIgnored) {
  const testing::FakePicture fake(10, 10);
  QImageSurface s(QSize(20, 20));
  s.paintPicture(fake, 0, 0, 20 * T, 20 * T, PaintMode::Copy);
  EXPECT_TRUE(inked(s, kWhite).isNull());
}

TEST(QImageSurface, ResizeKeepsTheOverlapAndFillsTheRestWithTheBackground) {
  QImageSurface s(QSize(20, 20));
  s.setPenColour(kBlack);
  s.line(5 * T, 5 * T, 6 * T, 5 * T);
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
  EXPECT_EQ(pixel(s, 2, 2), (Rgb{0, 0, 90}));
}

TEST(QImageSurface, ShowCallsTheWindowAndDrawingIsVisibleWithoutIt) {
  QImageSurface s(QSize(20, 20));
  int shown = 0;
  s.setShowCallback([&] { ++shown; });
  s.setPenColour(kBlack);
  s.line(0, 10 * T, 20 * T, 10 * T);
  EXPECT_EQ(pixel(s, 10, 10), kBlack);  // drawn, though not shown yet
  EXPECT_EQ(shown, 0);
  s.show();
  EXPECT_EQ(shown, 1);
  s.line(10 * T, 0, 10 * T, 20 * T);
  EXPECT_EQ(pixel(s, 10, 3), kBlack);
}

class LoadPicture : public ::testing::Test {
 protected:
  std::string dir = testing::makeTempDir();
  std::string path(const std::string& name) const { return dir + "/" + name; }
};

TEST_F(LoadPicture, ReadsTheUsualFormats) {
  const QImage source = filled(7, 5, QColor(20, 140, 60));
  for (const char* name : {"a.bmp", "a.jpg", "a.png", "no_extension"}) {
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
  testing::writeFileBytes(path("cut.png"), whole.substr(0, whole.size() / 3));
  for (const char* name : {"missing.jpg", "text.jpg", "empty.bmp", "cut.png"}) {
    std::string error;
    EXPECT_EQ(loadQtPicture(path(name), error), nullptr) << name;
    EXPECT_NE(error.find(path(name)), std::string::npos) << error;
    EXPECT_GT(error.size(), path(name).size() + 2) << "no reason given: " << error;
  }
}

}  // namespace
}  // namespace cartovane
