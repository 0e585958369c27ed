// Labels left out as beyond the surface must really be beyond it: a wide text whose
// label stands left of the surface still reaches in, and the frame that leaves out what
// lies outside must show the same pixels as the one that draws everything.
#include <gtest/gtest.h>

#include <string>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

#include "app/map_font.h"
#include "app/qimage_surface.h"
#include "document/map_document.h"
#include "render/renderer.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

constexpr float T = kTwipsPerPixel;

QImage frameOf(const MapDocument& doc, const View& view, bool cull) {
  QImageSurface surface(QSize(200, 80));
  FrameCache cache;
  cache.cullOutside = cull;
  RenderOptions options;
  options.underlayOn = false;
  renderFrame(doc, view, options, {}, {}, surface, cache);
  return surface.image().copy();
}

// How wide the text is drawn at the labels' size at scale 1 (10 points, 13 pixels).
qreal textPixels(const std::string& text) {
  QFont font = mapFont();
  font.setPixelSize(13);
  return QFontMetricsF(font).horizontalAdvance(QString::fromLatin1(text.c_str()));
}

// The label stands left of the surface, its marker out of sight, and its text reaches in
// by a few pixels or by most of its width. W, @ and m are the widest glyphs of the labels'
// face, about nine tenths of an em each: a bound that allowed less than that per
// character would leave these labels out.
TEST(LabelCulling, AWideTextReachingInFromTheLeftIsDrawn) {
  const struct {
    const char* text;
    qreal reachingIn;  // pixels of the text inside the surface
  } cases[] = {
      {"WWWWWWWW", 2}, {"WWWWWWWW", 12}, {"WWWWWWWW", 60}, {"@@@@@@", 3},
      {"mmmmmmmmmmmm", 4}, {"W", 3}, {"%%%%", 5},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.text) + " reaching in by " + std::to_string(c.reachingIn);
    MapDocument doc;
    MapLabel label;
    label.text = c.text;
    label.setColour({0, 0, 0});
    label.size = 2;
    const qreal left = c.reachingIn - textPixels(c.text);
    label.position = {static_cast<float>(left) * T, 30 * T, 0};
    doc.addLabel(std::move(label));
    View view;
    view.currentScale = 1;
    const QImage culled = frameOf(doc, view, true);
    const QImage whole = frameOf(doc, view, false);
    // Not a vacuous comparison: the text shows.
    MapDocument empty;
    ASSERT_GT(differingPixels(whole, frameOf(empty, view, false)), 0) << what;
    EXPECT_EQ(differingPixels(culled, whole), 0) << what;
  }
}

}  // namespace
}  // namespace cartovane
