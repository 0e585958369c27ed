#pragma once

#include <optional>
#include <string>

#include "render/view.h"

namespace cartovane {

// What the tools show over the map while the user works: painted at the end of a frame
// of the window, never into a record and never into an exported picture.
struct Overlays {
  // The Line tool's band from the chain's last point to the mouse.
  struct Band {
    SurfacePoint from, to;
    friend bool operator==(const Band&, const Band&) = default;
  };
  // The crosshair's location text, beside its mark.
  struct Mark {
    SurfacePoint at;
    std::string text;
    friend bool operator==(const Mark&, const Mark&) = default;
  };
  // The end point a Line or Freehand press would take here, in map units: painted where
  // the view draws it, so it stays on its end while the view moves.
  struct EndPoint {
    float x = 0, y = 0;
    friend bool operator==(const EndPoint&, const EndPoint&) = default;
  };
  std::optional<Band> rubberBand;
  std::optional<Mark> crosshair;
  std::optional<EndPoint> snapMarker;
  // The player's location as the game last reported it, in map units as well.
  std::optional<EndPoint> player;

  bool empty() const { return !rubberBand && !crosshair && !snapMarker && !player; }
  friend bool operator==(const Overlays&, const Overlays&) = default;
};

}  // namespace cartovane
