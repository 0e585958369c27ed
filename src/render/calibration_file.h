#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/status.h"
#include "render/underlay_calibration.h"

namespace cartovane {

// A picture's calibration is kept beside it, in a text file named after it with
// ".calibration" added ("screenshot.png.calibration"), one point a row as "PX,PY=X,Y": the
// picture's pixels, then the map units, each number in a map row's field form. Blank rows
// are left out. Written in the numbers' standard text, each row ending in CR LF as the map
// files' rows do. The picture file itself is never written.
std::string calibrationPathOf(const std::string& picturePath);

// What the file beside a picture says.
struct CalibrationFile {
  bool found = false;  // there is a file; without one the picture is simply uncalibrated
  std::vector<CalibrationPoint> points;  // the file's points; none when a row is at fault
  std::optional<Calibration> calibration;  // set when the file was read whole and its points place the picture
  // Why a file that is there leaves the picture uncalibrated: names the file, and the row
  // and its reason where a row is at fault. Empty when it was read whole and placed it.
  std::string error;
};

// Reads the calibration file of the picture at `picturePath`.
CalibrationFile readCalibrationFile(const std::string& picturePath);
// The same over a file's bytes already in memory; `name` is used in messages.
CalibrationFile readCalibrationText(std::string_view bytes, const std::string& name);

// No calibration file is larger: a few rows are all it ever holds.
inline constexpr std::uint64_t kLargestCalibrationFile = 64 << 10;

// Writes the points to the calibration file of the picture at `picturePath`, replacing it
// whole or not at all. The message names the file and the reason.
Status writeCalibrationFile(const std::string& picturePath, std::span<const CalibrationPoint> points);
// Removes the calibration file, if there is one, so that the picture opens uncalibrated.
Status removeCalibrationFile(const std::string& picturePath);

}  // namespace cartovane
