#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/placed_pictures.h"
#include "render/surface.h"
#include "render/underlay_calibration.h"

namespace cartovane {

// One picture of the user's under the map: the file it came from, its pixels, and where it
// lies on the map once it is calibrated (its points as its calibration file holds them).
struct UnderlayPicture {
  std::string path;
  std::shared_ptr<const Picture> picture;
  std::vector<CalibrationPoint> points;
  std::optional<Calibration> calibration;
  float opacity = 1;  // of a calibrated picture, over what lies under it
};

// How the user's pictures are drawn, oldest first. A picture without a calibration is laid
// on the window as the underlay always was and shown alone: the newest such one fills the
// window, and the calibrated ones are not drawn while it does, so that it can be seen whole
// to be calibrated. Without one the built-in picture fills the window and the calibrated
// pictures lie on the map over it, each over the ones before.
const UnderlayPicture* pictureOnWindow(std::span<const UnderlayPicture> pictures);
std::vector<PlacedPicture> placedPictures(std::span<const UnderlayPicture> pictures);

// A picture and what the calibration file beside it says; `error` names the calibration
// file, and the row and its reason, when it is there and leaves the picture uncalibrated.
UnderlayPicture underlayPictureWithCalibration(std::string path, std::shared_ptr<const Picture> picture,
                                               std::string& error);

}  // namespace cartovane
