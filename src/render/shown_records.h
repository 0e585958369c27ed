#pragma once

#include <array>
#include <cmath>

#include "document/map_document.h"
#include "render/render_options.h"

namespace cartovane {

// Whether a frame draws a record: the Lines or Labels option is on, the record's layer is
// ticked, and with the height filter on it lies within the height window around the Z
// level, a line judged by its first end. The renderer, the hit tests, snapping and the
// drags all ask this one rule, so a press never takes, and a drawing never snaps to, what
// the frame leaves out. The switches are read once into the rule: a loop over a large map
// then keeps them in registers.
class ShownRecords {
 public:
  ShownRecords(const RenderOptions& options, float currentZ)
      : visible_(options.layerVisible), linesOn_(options.showLines), labelsOn_(options.showLabels),
        filterOn_(options.heightFilterOn), currentZ_(currentZ), range_(options.heightRange) {}

  bool linesOn() const { return linesOn_; }
  bool labelsOn() const { return labelsOn_; }
  // A layer number out of range is never drawn.
  bool layerShown(MapLayer layer) const { return layer >= 0 && layer < kLayerCount && visible_[layer]; }
  // A height the filter lets through; every height while the filter is off.
  bool withinHeightWindow(float z) const { return !(filterOn_ && std::fabs(z - currentZ_) > range_); }

  bool line(const MapLine& l) const { return linesOn_ && withinHeightWindow(l.start.z) && layerShown(l.layer); }
  bool label(const MapLabel& p) const {
    return labelsOn_ && withinHeightWindow(p.position.z) && layerShown(p.layer);
  }

 private:
  std::array<bool, kLayerCount> visible_;
  bool linesOn_, labelsOn_, filterOn_;
  float currentZ_, range_;
};

}  // namespace cartovane
