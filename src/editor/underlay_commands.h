#pragma once

#include <optional>
#include <string>

#include "render/view.h"

namespace cartovane {

struct Controls;
struct Services;
struct Viewport;
struct Zone;

// The user's pictures under the map (Viewport::underlays): each with the calibration file
// beside it, laid on the map where its points say once it is calibrated, or on the window
// as the underlay always was while it is not (see pictureOnWindow).

// Reads the picture and its calibration file into the underlay, in place of the user's
// pictures (File > Open Underlay Image, loadUnderlay) or beside them (Add Underlay
// Image...), and turns the underlay on. The folder is remembered first. A file that is no
// picture is named in a message and changes nothing else; a calibration file that cannot
// be read is named with its row and reason, and the picture opens uncalibrated. The set is
// remembered with the zone.
bool openUnderlayPicture(Viewport& viewport, const Zone& zone, Services& services, const std::string& path,
                         bool besideTheOthers);
// The open dialog for a picture, titled `title`, in the folder the last one came from.
std::optional<std::string> askUnderlayFile(const Zone& zone, Services& services, const std::string& title);
// File > Add Underlay Image...: the open dialog of Open Underlay Image, then the picture
// beside the others.
void chooseAddedUnderlay(Viewport& viewport, const Zone& zone, Services& services);
// Takes every picture of the user's away: the built-in parchment fills the window again.
void closeUnderlayPictures(Viewport& viewport, const Zone& zone, Services& services);

// File > Underlays...: the list of the pictures with their opacities, where one can be
// removed. The set is remembered with the zone.
void editUnderlayList(Viewport& viewport, const Zone& zone, Services& services);

// Tools > Calibrate Underlay...: asks which picture when there are several, sets its
// calibration aside and lays it on the window, alone, for the clicks (calibrationClick).
void startCalibration(Viewport& viewport, Services& services, Controls& controls);
// A left press on the map while calibrating: the point of the picture under it, whose map
// location an input box asks for ("x, y" in map units or the game's location text). Two
// points lay the picture on the map and write its calibration file; a third makes the
// calibration a full affine one and ends the calibrating. Points that cannot place the
// picture are refused with a message naming the problem, and that point may be clicked
// again. Cancel on the box ends the calibrating (see stopCalibration). Returns the map area
// the picture covers when the click laid it on the map for the first time, for the view
// to show it.
struct MapArea {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
};
std::optional<MapArea> calibrationClick(Viewport& viewport, Services& services, Controls& controls,
                                        SurfacePoint at);
// Ends the calibrating: with fewer than two points the picture gets back what it had.
void stopCalibration(Viewport& viewport);
// What the status bar says while calibrating, in place of the tool's hint.
std::string calibrationHint(const Viewport& viewport);

// Tools > Remove Calibration: asks which calibrated picture when there are several; its
// calibration file is removed and it is laid on the window again.
void removeCalibration(Viewport& viewport, Services& services, Controls& controls);

// After a whole zone is opened: the pictures remembered with it take the place of those
// under the map. A picture that cannot be opened any more is named in one message.
void restoreZoneUnderlays(Viewport& viewport, const Zone& zone, Services& services);
// Keeps the user's pictures with the zone, when its base layer has a file.
void rememberUnderlaysWithZone(const Viewport& viewport, const Zone& zone, Services& services);

}  // namespace cartovane
