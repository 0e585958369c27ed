/*
 * Keeps the point pairs that place a picture on the map in a text file beside that picture, one
 * "PX,PY=X,Y" row per pair. Reading checks the file on disk, then parses its bytes and hands the
 * points to calibrate; writing formats all the points first and replaces the file with them. A
 * missing file is no error: it gives a result with found false and no error text, while a file
 * that is there but unusable has found true and a reason in error.
 */
#include "render/calibration_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "document/field_text.h"
#include "document/file_replace.h"
#include "document/map_file.h"
#include "document/map_text.h"
#include "document/number_text.h"

namespace cartovane {
namespace {

bool blank(std::string_view row) { return row.find_first_not_of(" \t") == std::string_view::npos; }


// "A,B" as two numbers; the reason, naming `what`, when it is not.
bool readPair(std::string_view text, const char* what, const char* form, PlanePoint& out, std::string& why) {
  // Exactly one comma is accepted, so "1,2,3" is refused as well as "12".
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) {
    why = std::string(what) + " is two numbers, " + form + ", and " + inQuotes(text) + " is not";
    return false;
  }
  const std::string_view fields[] = {text.substr(0, comma), text.substr(comma + 1)};
  float values[2] = {};
  for (int k = 0; k < 2; ++k) {
    const FieldError error = readNumberField(fields[k], values[k]);
    if (error == FieldError::none) continue;
    why = inQuotes(fields[k]) + (error == FieldError::outOfRange ? " is too large for a map" : " is not a number");
    return false;
  }
  // Reached only when both fields were read, so a failed pair leaves out untouched.
  out = {values[0], values[1]};
  return true;
}

// Coordinates are narrowed to float, the precision readPair reads them back in.
std::string calibrationText(std::span<const CalibrationPoint> points) {
  std::string text;
  for (const CalibrationPoint& p : points) {
    appendNumberText(text, static_cast<float>(p.picture.x));
    text += ',';
    appendNumberText(text, static_cast<float>(p.picture.y));
    text += '=';
    appendNumberText(text, static_cast<float>(p.map.x));
    text += ',';
    appendNumberText(text, static_cast<float>(p.map.y));
    text += "\r\n";
  }
  return text;
}

}  // namespace

// The suffix follows the whole name, so "a.png" and "a.jpg" keep separate files
// ("a.png.calibration").
std::string calibrationPathOf(const std::string& picturePath) { return picturePath + ".calibration"; }

CalibrationFile readCalibrationText(std::string_view bytes, const std::string& name) {
  CalibrationFile file;
  file.found = true;
  forEachFileRow(bytes, [&](long row, std::size_t, std::string_view text) {
    if (blank(text)) return true;
    std::string why;
    CalibrationPoint p;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
      why = "no \"=\" between the picture point and its map location";
    else if (readPair(text.substr(0, equals), "the picture point", "PX,PY", p.picture, why))
      readPair(text.substr(equals + 1), "the map location", "X,Y", p.map, why);
    // The second readPair's result is dropped above because a failing pair always fills why, which
    // makes why the one test for a bad row.
    if (!why.empty()) {
      file.error = name + ": row " + std::to_string(row) + ": " + why;
      return false;
    }
    file.points.push_back(p);
    return true;
  });
  if (file.error.empty() && file.points.empty()) file.error = name + ": holds no calibration point";
  if (!file.error.empty()) {
    // One bad row discards the good ones too; when calibrate refuses the points below, they stay
    // in the result.
    file.points.clear();
    return file;
  }
  std::string why;
  file.calibration = calibrate(file.points, why);
  if (!file.calibration) file.error = name + ": the points do not place the picture: " + why;
  return file;
}

CalibrationFile readCalibrationFile(const std::string& picturePath) {
  const std::string path = calibrationPathOf(picturePath);
  CalibrationFile file;
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  // Tested before ec, which may also be set for a missing path and would turn an uncalibrated
  // picture into an error.
  if (status.type() == std::filesystem::file_type::not_found) return file;
  file.found = true;
  // A pipe or a device could block a read or never end it.
  if (ec || status.type() != std::filesystem::file_type::regular) {
    file.error = path + ": cannot read: " + (ec ? ec.message() : std::string("not a regular file"));
    return file;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size > kLargestCalibrationFile) {
    file.error = path + ": not read: the file is larger than a calibration file can be";
    return file;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  if (!ec && in) bytes << in.rdbuf();
  // The stream state is tested on in, not on bytes: copying an empty file sets the fail bit of
  // bytes, and such a file should go on to be reported as holding no point.
  if (ec || !in || in.bad()) {
    file.error = path + ": cannot read: " + (ec ? ec.message() : std::string(std::strerror(errno)));
    return file;
  }
  return readCalibrationText(bytes.view(), path);
}

Status writeCalibrationFile(const std::string& picturePath, std::span<const CalibrationPoint> points) {
  const std::string text = calibrationText(points);
  return replaceFile(calibrationPathOf(picturePath), [&](int fd) { return writeAllBytes(fd, text); });
}

Status removeCalibrationFile(const std::string& picturePath) {
  const std::string path = calibrationPathOf(picturePath);
  // A file that is already gone counts as removed, so calling this twice succeeds.
  if (std::remove(path.c_str()) != 0 && errno != ENOENT)
    return Status::failure(fileFailure(path, "cannot remove", errno));
  return Status::success();
}

}  // namespace cartovane
