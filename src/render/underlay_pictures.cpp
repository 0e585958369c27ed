/*
 * Sorts pictures by whether they hold a calibration, so that the window picture and the placed
 * list are never both there to draw.
 */
#include "render/underlay_pictures.h"

#include <utility>

#include "render/calibration_file.h"

namespace cartovane {

const UnderlayPicture* pictureOnWindow(std::span<const UnderlayPicture> pictures) {
  // Walks from the newest back, passing over entries without pixels.
  for (auto it = pictures.rbegin(); it != pictures.rend(); ++it)
    if (!it->calibration && it->picture) return &*it;
  return nullptr;
}

std::vector<PlacedPicture> placedPictures(std::span<const UnderlayPicture> pictures) {
  std::vector<PlacedPicture> placed;
  if (pictureOnWindow(pictures)) return placed;
  // Each entry holds a bare pointer, so the pictures must outlive the list.
  for (const UnderlayPicture& p : pictures)
    if (p.calibration && p.picture) placed.push_back({p.picture.get(), p.calibration->pictureToMap, p.opacity});
  return placed;
}

UnderlayPicture underlayPictureWithCalibration(std::string path, std::shared_ptr<const Picture> picture,
                                               std::string& error) {
  UnderlayPicture p;
  // Read before `path` is moved from below.
  CalibrationFile file = readCalibrationFile(path);
  error = std::move(file.error);
  p.path = std::move(path);
  p.picture = std::move(picture);
  // Without a calibration the points stay empty.
  if (file.calibration) {
    p.points = std::move(file.points);
    p.calibration = file.calibration;
  }
  return p;
}

}  // namespace cartovane
