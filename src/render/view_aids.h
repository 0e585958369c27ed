#pragma once

#include "document/colour.h"
#include "render/render_options.h"
#include "render/surface.h"
#include "render/view.h"

namespace cartovane {

inline constexpr float kGridSpacing = 1000.0f;  // map units between grid lines
inline constexpr float kFadeFloor = 0.15f;      // what is left of the farthest records

// How much of a record's colour "Fade by Height" keeps: all of it within `range` of the
// Z level, then linearly less over the next two ranges, down to kFadeFloor, so that the
// other floors stay faintly in sight.
float fadeStrength(float z, float currentZ, float range);
// The colour moved toward the background: strength 1 keeps it, 0 is the background.
Rgb fadeToward(Rgb colour, Rgb background, float strength);
// "Fade by Height" for one frame, with the background, the Z level and the range read
// once: the colour an unselected record at height z is drawn with, which is the colour
// itself while the aid is off.
class HeightFade {
 public:
  HeightFade(const RenderOptions& options, float currentZ, Rgb background)
      : on_(options.fadeByHeight), background_(background), currentZ_(currentZ),
        range_(options.heightRange) {}
  Rgb operator()(Rgb colour, float z) const {
    return on_ ? fadeToward(colour, background_, fadeStrength(z, currentZ_, range_)) : colour;
  }

 private:
  bool on_ = false;
  Rgb background_;
  float currentZ_ = 0;
  float range_ = 0;
};

// Grey of the background's own lightness: the lines darker than a light background,
// lighter than a dark one; the axes (x = 0 and y = 0) more so.
struct GridColours {
  Rgb line;
  Rgb axis;
};
GridColours gridColours(Rgb background);
// Map units between drawn grid lines at a scale: kGridSpacing, or ten, a hundred... times
// it when the lines would otherwise crowd closer than a few pixels.
float gridStep(float scale);

// The grid over the visible part of the map: thin lines one pixel wide, the axes two.
// Leaves the pen black, as every line does, and its width at `penWidthAfter`, the width
// the frames hold on the surface.
void paintGrid(Surface& surface, const View& view, int penWidthAfter);

}  // namespace cartovane
