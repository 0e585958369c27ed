/*
 * Checks generated images by size, tone, opacity and pattern instead of against stored pictures,
 * so a drawing may change while these properties hold. The tests share no state, only the pixel
 * counter below.
 */
#include <gtest/gtest.h>

#include <set>

#include <QImage>

#include "app/artwork.h"

namespace cartovane {
namespace {

// Counts every pixel with alpha above 0, so a faint one weighs as much as a solid one.
int opaquePixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 0;
  return n;
}

TEST(Artwork, ParchmentIsAWarmLightTextureTheSameEveryTime) {
  const QImage a = parchmentImage();
  EXPECT_EQ(a.size(), QSize(505, 386));
  EXPECT_EQ(a, parchmentImage());
  std::set<QRgb> tones;
  double red = 0, green = 0, blue = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      tones.insert(p);
      red += qRed(p), green += qGreen(p), blue += qBlue(p);
    }
  const double n = a.width() * a.height();
  EXPECT_GT(tones.size(), 200u) << "a flat fill is no texture";
  // Warm means that the mean red exceeds the mean green, and that the mean blue.
  EXPECT_GT(red / n, green / n);
  EXPECT_GT(green / n, blue / n);
  EXPECT_GT(red / n, 180) << "lines must stay readable on it";
  // Aged edges: a corner is darker than the middle.
  EXPECT_LT(qGray(a.pixel(1, 1)), qGray(a.pixel(252, 193)));
}

TEST(Artwork, MeshIsACheckerboardOfTwoPixelCellsHalfWhite) {
  const QImage m = meshImage();
  ASSERT_EQ(m.size(), QSize(1024, 768));
  long white = 0;
  for (int y = 0; y < m.height(); ++y)
    for (int x = 0; x < m.width(); ++x) {
      // Alpha is masked off, leaving the colour alone to be compared.
      const QRgb p = m.pixel(x, y) & 0xFFFFFF;
      // ASSERT ends the test at the first bad pixel instead of reporting thousands.
      ASSERT_TRUE(p == 0xFFFFFF || p == 0) << x << "," << y;
      white += p == 0xFFFFFF;
      // Same as the other pixels of its cell, unlike the cells beside and below it.
      const int cx = x & ~1, cy = y & ~1;
      // Clearing the low bit gives the cell's top-left pixel: x = 5 belongs to the cell at 4,
      // which is compared with the one at 6.
      ASSERT_EQ(m.pixel(x, y), m.pixel(cx, cy));
      // The last cell starts at 1022 and has no neighbour, since 1024 is outside the image.
      if (cx + 2 < m.width()) {
        ASSERT_NE(m.pixel(cx, cy), m.pixel(cx + 2, cy));
      }
      if (cy + 2 < m.height()) {
        ASSERT_NE(m.pixel(cx, cy), m.pixel(cx, cy + 2));
      }
    }
  EXPECT_EQ(white, 1024L * 768 / 2);
}

TEST(Artwork, SevenDistinctToolIcons) {
  std::set<QByteArray> seen;
  for (int i = 0; i < 7; ++i) {
    const QImage icon = toolImage(i);
    ASSERT_EQ(icon.size(), QSize(kToolIconWidth, kToolIconHeight)) << i;
    EXPECT_TRUE(icon.hasAlphaChannel()) << i;
    const int opaque = opaquePixels(icon);
    EXPECT_GT(opaque, 10) << "icon " << i << " is nearly empty";
    EXPECT_LT(opaque, icon.width() * icon.height()) << "icon " << i << " has no transparency";
    // The byte array takes its own copy, as the icon is gone after this pass; a repeated picture
    // would leave the set short of 7.
    seen.insert(QByteArray(reinterpret_cast<const char*>(icon.constBits()), icon.sizeInBytes()));
    EXPECT_FALSE(toolIcon(i).isNull());
  }
  EXPECT_EQ(seen.size(), 7u);
  // The nearest indices outside 0 to 6 must give null results.
  for (int bad : {-1, 7}) {
    EXPECT_TRUE(toolImage(bad).isNull());
    EXPECT_TRUE(toolIcon(bad).isNull());
  }
}

TEST(Artwork, FitAndWindowIcons) {
  const struct {
    QImage image;
    QSize size;
  } cases[] = {{fitImage(), {24, 24}}, {windowImage(), {32, 32}}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.image.size(), c.size);
    // More than a quarter must be drawn: over 144 of 576 pixels, or 256 of 1024.
    EXPECT_GT(opaquePixels(c.image), c.size.width() * c.size.height() / 4);
  }
  EXPECT_FALSE(fitIcon().isNull());
  EXPECT_FALSE(windowIcon().isNull());
}

}  // namespace
}  // namespace cartovane
