// The surface keeps laid-out texts by font across frames and scales, and gives the oldest
// font's up when it holds too many: whatever it kept or gave up, a text must come out as
// a surface that never drew anything before draws it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QImage>

#include "app/qimage_surface.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

constexpr float T = kTwipsPerPixel;

struct Font {
  float points;
  bool bold;
};
// Label sizes of neighbouring scale bands and the crosshair's bold face of one of them.
const Font kFonts[] = {{10, false}, {11, false}, {12, true}, {12, false}};

// A few texts of each font drawn on `s` from a cleared picture.
QImage probe(QImageSurface& s) {
  s.setBackgroundColour(kWhite);
  s.clear();
  s.setPenColour(kBlack);
  float y = 2;
  for (const Font& f : kFonts) {
    s.setFont(f.points, f.bold);
    s.text(2 * T, y * T, "Gate");
    s.text(60 * T, y * T, "Text_17");
    s.text(140 * T, y * T, "WWWW");
    y += 20;
  }
  return s.image().copy();
}

TEST(LaidOutTexts, AreDrawnAsAFreshSurfaceDrawsThemAfterManyFontsAndTexts) {
  QImageSurface fresh(QSize(240, 90));
  const QImage expected = probe(fresh);

  QImageSurface used(QSize(240, 90));
  EXPECT_EQ(differingPixels(probe(used), expected), 0) << "laid out for the first time";
  EXPECT_EQ(differingPixels(probe(used), expected), 0) << "taken from those kept";
  // More distinct texts in all than the surface keeps, font after font, and back to the
  // first font while the others still hold theirs.
  for (const Font& f : kFonts) {
    used.setFont(f.points, f.bold);
    for (int i = 0; i < 6000; ++i) used.text(0, 0, "Text_" + std::to_string(i));
    EXPECT_EQ(differingPixels(probe(used), expected), 0) << f.points << (f.bold ? " bold" : "");
  }
  used.setFont(kFonts[0].points, kFonts[0].bold);
  for (int i = 6000; i < 20000; ++i) used.text(0, 0, "Text_" + std::to_string(i));
  EXPECT_EQ(differingPixels(probe(used), expected), 0) << "one font past the bound alone";
}

}  // namespace
}  // namespace cartovane
