#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "document/colour.h"
#include "render/frame_cache.h"
#include "render/overlays.h"
#include "render/placed_pictures.h"
#include "render/render_options.h"
#include "render/surface.h"
#include "render/view.h"

namespace cartovane {

class MapDocument;

// The pictures a frame may paint under the records; any may be missing.
struct Pictures {
  Pictures(const Picture* underlay = nullptr, const Picture* mesh = nullptr,
           std::span<const PlacedPicture> placed = {})
      : underlay(underlay), mesh(mesh), placed(placed) {}

  const Picture* underlay = nullptr;
  const Picture* mesh = nullptr;  // the tracing-paper veil
  // Pictures lying on the map, over the underlay and under the veil.
  std::span<const PlacedPicture> placed;
};

// One complete frame of the map surface: the underlay, the grid, the lines, the labels and
// the overlays, in that order. The window, an exported picture and the command-line render
// all draw through here; `selected` says how the selected records look. The cache keeps
// what the savings of the next frame need (see FrameCache).
void renderFrame(const MapDocument& doc, const View& view, const RenderOptions& options,
                 const Pictures& pictures, const Overlays& overlays, Surface& surface,
                 FrameCache& cache, SelectedRecords selected = SelectedRecords::highlighted);

// Where the window underlay lays a picture on a surface of this size (twips): the whole
// surface, or with "Maintain Aspect" the largest rectangle of the picture's proportions
// from the top-left corner. None for a picture of no height with its proportions kept.
struct WindowRect {
  float left = 0, top = 0, width = 0, height = 0;
};
std::optional<WindowRect> windowUnderlayRect(const Picture& picture, float surfaceWidth, float surfaceHeight,
                                            bool keepAspect);
// The same as a map from the picture's pixels to twips, for turning a point of the surface
// into a point of the picture; none for a picture without pixels.
std::optional<AffineMap> windowUnderlayPlacement(const Picture& picture, float surfaceWidth, float surfaceHeight,
                                                 bool keepAspect);

// The colour a record is drawn in: inverted where it would vanish into the background.
Rgb displayColour(const RenderOptions& options, Rgb background, Rgb c);
// The colour of a selected record at the current flash level.
Rgb highlightColour(const RenderOptions& options, Rgb c);
std::int16_t clampShort(std::int16_t v, std::int16_t low, std::int16_t high);
// The mesh, one picture pixel to a surface pixel, OR-ed over the whole surface.
void paintTracingPaper(Surface& surface, const Picture& mesh);

}  // namespace cartovane
