#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/colour.h"
#include "render/view.h"

namespace cartovane {

// The records in which another version of a layer's file differs from the layer, to be
// shown over the map while they are compared (compare_overlay.h): an added record is the
// layer's, a removed one the other file's, a changed one the layer's as it is now.
struct ComparedRecords {
  enum class Kind : std::uint8_t { added, removed, changed };
  struct Line {
    MapVertex start, end;
    Kind kind;
  };
  struct Label {
    MapVertex at;
    Kind kind;
    std::string text;
  };
  std::vector<Line> lines;
  std::vector<Label> labels;
};

// What the tools show over the map while the user works: painted at the end of a frame
// of the window, never into a record and never into an exported picture.
struct Overlays {
  // A point in map units: painted where the view draws it, so it stays on its place on
  // the map while the view moves.
  struct EndPoint {
    float x = 0, y = 0;
    friend bool operator==(const EndPoint&, const EndPoint&) = default;
  };
  // The Line tool's band from the chain's last point, a map point, to the mouse.
  struct Band {
    EndPoint from;
    SurfacePoint to;
    SurfacePoint drawnFrom(const View& view) const { return view.toSurface({from.x, from.y, 0}); }
    friend bool operator==(const Band&, const Band&) = default;
  };
  // The crosshair's location text, beside its mark.
  struct Mark {
    SurfacePoint at;
    std::string text;
    friend bool operator==(const Mark&, const Mark&) = default;
  };
  // The trail Record Trail is drawing: the chain's kept points in its colour, then the
  // band from the last of them to the player, where the walk is now.
  struct Trail {
    std::vector<EndPoint> kept;
    EndPoint player;
    Rgb colour;
    friend bool operator==(const Trail&, const Trail&) = default;
  };
  // The box a Select drag spans, in surface twips from the press point to the mouse.
  struct Box {
    float left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const Box&, const Box&) = default;
  };
  std::optional<Band> rubberBand;
  std::optional<Trail> trail;
  std::optional<Mark> crosshair;
  // The crosshair's mark: a line across the whole map each way through this point.
  std::optional<SurfacePoint> crosshairLines;
  std::optional<Box> selectBox;
  // The end point a Line or Freehand press would take here.
  std::optional<EndPoint> snapMarker;
  // The player's location as the game last reported it.
  std::optional<EndPoint> player;
  // What differs from another version of a layer's file, under the other overlays. The
  // same records are shared, not copied, from frame to frame: a frame compares them by
  // their address.
  std::shared_ptr<const ComparedRecords> comparison;

  bool empty() const {
    return !rubberBand && !trail && !crosshair && !crosshairLines && !selectBox && !snapMarker && !player &&
           !comparison;
  }
  friend bool operator==(const Overlays&, const Overlays&) = default;
};

}  // namespace cartovane
