#include "render/view_aids.h"

#include <cmath>
#include <cstdint>
#include <vector>


namespace cartovane {

namespace {

constexpr float kMinGridPixels = 8.0f;
constexpr int kGridLinePixels = 1;
constexpr int kGridAxisPixels = 2;
constexpr double kLineContrast = 0.25;
constexpr double kAxisContrast = 0.6;

std::uint8_t channelToward(std::uint8_t from, std::uint8_t to, double share) {
  return static_cast<std::uint8_t>(std::lround(from + (to - from) * share));
}

Rgb mix(Rgb from, Rgb to, double share) {
  return {channelToward(from.red, to.red, share), channelToward(from.green, to.green, share),
          channelToward(from.blue, to.blue, share)};
}

// Grid lines k * step (map units) that fall on the surface between 0 and `extent`
// (twips), as surface positions; k = 0, the axis, is reported apart.
void gridPositions(double offset, double stepTwips, double extent, std::vector<float>& lines,
                   bool& axisVisible) {
  const double first = std::ceil(-offset / stepTwips);
  const double last = std::floor((extent - offset) / stepTwips);
  for (double k = first; k <= last; ++k) {
    if (k == 0) {
      axisVisible = true;
      continue;
    }
    lines.push_back(static_cast<float>(k * stepTwips + offset));
  }
}

}  // namespace

float fadeStrength(float z, float currentZ, float range) {
  const double distance = std::fabs(static_cast<double>(z) - currentZ);
  if (!(distance > range)) return 1.0f;  // a height that is not a number is not faded
  if (!(range > 0)) return kFadeFloor;
  // In double, so that a range near the float limit does not overflow the fading width.
  const double beyond = (distance - range) / (2.0 * range);
  if (beyond >= 1.0) return kFadeFloor;
  return static_cast<float>(1.0 - beyond * (1.0 - kFadeFloor));
}

Rgb fadeToward(Rgb colour, Rgb background, float strength) {
  return mix(background, colour, strength);
}

GridColours gridColours(Rgb background) {
  const double lightness = 0.299 * background.red + 0.587 * background.green + 0.114 * background.blue;
  const Rgb away = lightness >= 128 ? kBlack : kWhite;
  return {mix(background, away, kLineContrast), mix(background, away, kAxisContrast)};
}

float gridStep(float scale) {
  float step = kGridSpacing;
  if (!(scale > 0) || !std::isfinite(scale)) return step;
  const float minTwips = kMinGridPixels * kTwipsPerPixel;
  for (int i = 0; i < 40 && step * scale < minTwips; ++i) step *= 10.0f;
  return step;
}

void paintGrid(Surface& s, const View& view, int penWidthAfter) {
  const double stepTwips = static_cast<double>(gridStep(view.currentScale)) * view.currentScale;
  if (!(stepTwips > 0) || !std::isfinite(stepTwips)) return;
  const float w = s.width();
  const float h = s.height();

  std::vector<float> xs, ys;
  bool yAxis = false, xAxis = false;  // the lines x = 0 and y = 0
  gridPositions(view.offsetX, stepTwips, w, xs, yAxis);
  gridPositions(view.offsetY, stepTwips, h, ys, xAxis);

  std::vector<SurfaceSegment> thin;
  thin.reserve(xs.size() + ys.size());
  for (float x : xs) thin.push_back({x, 0, x, h});
  for (float y : ys) thin.push_back({0, y, w, y});
  std::vector<SurfaceSegment> axes;
  if (yAxis) axes.push_back({view.offsetX, 0, view.offsetX, h});
  if (xAxis) axes.push_back({0, view.offsetY, w, view.offsetY});

  const GridColours colours = gridColours(s.backgroundColour());
  s.setPenWidth(kGridLinePixels);
  s.setPenColour(colours.line);
  s.lines(thin);
  s.setPenWidth(kGridAxisPixels);
  s.setPenColour(colours.axis);
  s.lines(axes);
  // Label markers are outlined with the pen width at hand, which only the lines pass
  // sets; the grid gives it back, so that the markers look the same with or without it.
  s.setPenWidth(penWidthAfter);
  s.setPenColour(kBlack);
}

}  // namespace cartovane
