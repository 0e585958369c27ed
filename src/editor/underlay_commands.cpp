/*
 * Manages the user's pictures under the map: opening, closing, fading and calibrating them, and
 * keeping the list with the zone. The list's order is the drawing order, the last on top, and a
 * separate holder keeps the picture laid on the window. A running calibration refers to its
 * picture by index, so functions that reorder or replace the list stop it first, and they settle
 * the holder afterwards. Calibrating goes from startCalibration through one calibrationClick for
 * each point, and ends at the third point or in stopCalibration.
 */
#include "editor/underlay_commands.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include "document/game_location.h"
#include "document/map_file.h"
#include "document/number_text.h"
#include "editor/controls.h"
#include "editor/file_dialogs.h"
#include "editor/parts.h"
#include "editor/status_text.h"
#include "editor/zone_underlays.h"
#include "render/calibration_file.h"
#include "render/renderer.h"

namespace cartovane {

namespace {

constexpr const char* kSettingsSection = "settings";
constexpr const char* kImageFolderKey = "previousImageFolder";
// Every kind the loader reads comes first, so that no picture is hidden when the dialog opens.
constexpr const char* kUnderlayFilter =
    "Images (*.png *.jpg *.jpeg *.gif *.bmp)|*.png;*.jpg;*.jpeg;*.gif;*.bmp|"
    "PNG Images (*.png)|*.png|JPEG Images (*.jpg)|*.jpg;*.jpeg|GIF Images (*.gif)|*.gif|"
    "Bitmap Images (*.bmp)|*.bmp|All Files(*.*)|*.*";
constexpr const char* kCalibrateTitle = "Calibrate Underlay";

std::string shownName(const std::string& path) {
  const std::string name = fileNameOfPath(path);
  return name.empty() ? path : name;
}

// A distance in map units as the messages give it: to a hundredth.
std::string distanceText(double d) { return numberText(static_cast<float>(std::round(d * 100) / 100)); }

// The holder follows the pictures: the one of the user's that is laid on the window, else
// the built-in parchment, one copy made the first time it comes back.
void settleWindowUnderlay(Viewport& v) {
  // A picture of the user's goes first, and the built-in one is then not even made.
  if (const UnderlayPicture* shown = pictureOnWindow(v.underlays)) {
    v.underlay = shown->picture;
    return;
  }
  // With neither a copy nor a maker, the holder keeps what it had.
  if (!v.builtInUnderlay && v.makeBuiltInUnderlay) v.builtInUnderlay = v.makeBuiltInUnderlay();
  if (v.builtInUnderlay) v.underlay = v.builtInUnderlay;
}

// Moves the picture last, where it is drawn over the others and, uncalibrated, is the one
// laid on the window. Returns its new index.
std::size_t bringToTop(Viewport& v, std::size_t index) {
  // For [A, B, C] and index 0 the list becomes [B, C, A] and 2 is returned. The others keep their
  // order but those after `index` move down by one, so indices taken before the call no longer
  // hold.
  std::rotate(v.underlays.begin() + static_cast<std::ptrdiff_t>(index),
              v.underlays.begin() + static_cast<std::ptrdiff_t>(index) + 1, v.underlays.end());
  return v.underlays.size() - 1;
}

// The pictures' names as a list offers them: their file names, or the whole path where two
// share a name.
std::vector<std::string> choiceNames(const Viewport& v, const std::vector<std::size_t>& indices) {
  std::vector<std::string> names;
  for (std::size_t i : indices) {
    const std::string name = shownName(v.underlays[i].path);
    // The count includes the picture itself, so a shared name is one found more than once. For
    // "a/map.png" and "b/map.png" both entries become whole paths, and the user can tell them
    // apart.
    const bool shared = std::count_if(indices.begin(), indices.end(), [&](std::size_t j) {
                          return shownName(v.underlays[j].path) == name;
                        }) > 1;
    names.push_back(shared ? v.underlays[i].path : name);
  }
  return names;
}

// One of the pictures at `indices`: the only one, or the one the user picks (`proposed`
// offered first). Nullopt on Cancel, or for an answer that names none of them (said in a
// message).
std::optional<std::size_t> pickPicture(const Viewport& v, Services& s, const std::vector<std::size_t>& indices,
                                       std::size_t proposed, const std::string& question, const std::string& title) {
  // Expects at least one index; the callers return early when they have none.
  if (indices.size() == 1) return indices[0];
  const std::vector<std::string> names = choiceNames(v, indices);
  const auto at = std::find(indices.begin(), indices.end(), proposed);
  // A proposed picture that is not among the indices falls back to the first entry.
  const std::string answer = s.dialogs->inputWithChoices(
      question, title, names, at == indices.end() ? 0 : static_cast<std::size_t>(at - indices.begin()));
  if (answer.empty()) return std::nullopt;
  // `names` and `indices` run in parallel, so the position of the matching name gives the picture.
  // A typed whole path is accepted even where the list shows only the file name.
  for (std::size_t k = 0; k < names.size(); ++k)
    if (names[k] == answer || v.underlays[indices[k]].path == answer) return indices[k];
  s.dialogs->message(title + ": \"" + answer + "\" is none of the underlay pictures.");
  return std::nullopt;
}

std::string pointPrompt(std::size_t number, PlanePoint pixel, const std::string& name) {
  return "Map location of point " + std::to_string(number) + ", at pixel " +
         numberText(static_cast<float>(pixel.x)) + ", " + numberText(static_cast<float>(pixel.y)) + " of " +
         name + ": \"x, y\" in map units as in the file's rows, or the game's location as /loc prints it "
         "(\"Your Location is 1234.56, -789.00, 12.34\")";
}

// The map location the user types for a point, asked again with the text as typed while
// it is none; nullopt on Cancel.
std::optional<PlanePoint> askMapLocation(Services& s, const std::string& prompt) {
  std::string proposed;
  for (;;) {
    const std::string answer = s.dialogs->input(prompt, kCalibrateTitle, proposed);
    if (answer.empty()) return std::nullopt;
    std::string why;
    // Only x and y are used; a height in the answer is dropped, since the picture lies flat under
    // the map.
    if (const std::optional<MapVertex> at = readMapLocation(answer, why)) return PlanePoint{at->x, at->y};
    s.dialogs->message(std::string(kCalibrateTitle) + ": \"" + answer + "\" is not a map location: " + why + ".");
    proposed = answer;
  }
}

// The point of the picture drawn at `at` on the surface, where the frame draws it now;
// nullopt when the picture is not drawn there.
std::optional<PlanePoint> picturePointAt(const Viewport& v, const UnderlayPicture& pic, SurfacePoint at) {
  if (!pic.picture || !v.surface) return std::nullopt;
  // A calibrated picture is placed through the map and the current view, an uncalibrated one by
  // the window's size and the aspect switch. The same click can therefore mean another pixel once
  // the view or the window changes.
  std::optional<AffineMap> toSurface;
  if (pic.calibration)
    toSurface = pictureToSurface(pic.calibration->pictureToMap, v.view);
  else
    toSurface = windowUnderlayPlacement(*pic.picture, v.surface->width(), v.surface->height(), v.render.keepAspect);
  // The placement leads from picture to surface, so its inverse takes the click back to a pixel. A
  // placement without an inverse gives no point.
  const std::optional<AffineMap> back = toSurface ? toSurface->inverse() : std::nullopt;
  if (!back) return std::nullopt;
  const PlanePoint p = back->apply({at.x, at.y});
  // Written as a negated "inside" test, so that a coordinate that is not a number is turned down
  // too. The picture's edges count as inside.
  if (!(p.x >= 0 && p.y >= 0 && p.x <= pic.picture->width() && p.y <= pic.picture->height())) return std::nullopt;
  return p;
}

// Needs both the picture and its calibration. All four corners are mapped because a calibration
// can turn the picture, and then any of them may be the outermost. The area starts inside out, so
// the first corner sets all four limits. At 2 map units a pixel from 10, 20, a picture of 200 by
// 100 covers 10 to 410 and 20 to 220.
MapArea areaOf(const UnderlayPicture& pic) {
  const double w = pic.picture->width(), h = pic.picture->height();
  MapArea area{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const PlanePoint corner : {PlanePoint{0, 0}, PlanePoint{w, 0}, PlanePoint{0, h}, PlanePoint{w, h}}) {
    const PlanePoint m = pic.calibration->pictureToMap.apply(corner);
    area.minX = std::min(area.minX, static_cast<float>(m.x));
    area.maxX = std::max(area.maxX, static_cast<float>(m.x));
    area.minY = std::min(area.minY, static_cast<float>(m.y));
    area.maxY = std::max(area.maxY, static_cast<float>(m.y));
  }
  return area;
}

std::vector<std::size_t> allPictures(const Viewport& v) {
  std::vector<std::size_t> all(v.underlays.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  return all;
}

// The picture at `path` with the calibration file beside it; nullopt, with the reason in
// `error`, when it is no picture. `calibrationError` as underlayPictureWithCalibration has it.
std::optional<UnderlayPicture> readUnderlayPicture(Services& s, const std::string& path, std::string& error,
                                                   std::string& calibrationError) {
  std::unique_ptr<Picture> loaded = s.dialogs->loadPicture(path, error);
  if (!loaded) {
    // The loader may fail without giving a reason, and the callers' messages need one.
    if (error.empty()) error = "not a picture this program can read";
    return std::nullopt;
  }
  return underlayPictureWithCalibration(path, std::move(loaded), calibrationError);
}

bool saysNoPictures(const Viewport& v, Services& s, const std::string& command) {
  if (!v.underlays.empty()) return false;
  s.dialogs->message(command +
                     ": there is no picture of your own under the map. Open one first with File, \"Open "
                     "Underlay Image\" or \"Add Underlay Image...\".");
  return true;
}

}  // namespace

bool openUnderlayPicture(Viewport& viewport, const Zone& zone, Services& services, const std::string& path,
                         bool besideTheOthers) {
  // The folder is remembered before reading, so a failed picture still moves the next
  // dialog to where the user was looking.
  services.settings->set(kSettingsSection, kImageFolderKey, folderOfPath(path));
  std::string error, calibrationError;
  // Reading comes before any change, so a file that fails leaves the pictures and a running
  // calibration as they were.
  std::optional<UnderlayPicture> picture = readUnderlayPicture(services, path, error, calibrationError);
  if (!picture) {
    services.dialogs->message("Cannot open the underlay picture \"" + path + "\": " + error);
    return false;
  }
  // Has to come before the list changes, because stopping may put the old points back into the
  // picture at the stored index.
  stopCalibration(viewport);
  if (besideTheOthers)
    // The same file again is read afresh, calibration and all, and comes on top.
    std::erase_if(viewport.underlays, [&](const UnderlayPicture& p) { return p.path == path; });
  else
    viewport.underlays.clear();
  viewport.underlays.push_back(std::move(*picture));
  viewport.render.underlayOn = true;
  settleWindowUnderlay(viewport);
  // Saved once the list is final, so that the zone's entry matches what is shown. A calibration
  // that could not be read is no reason to leave the picture out.
  rememberUnderlaysWithZone(viewport, zone, services);
  if (!calibrationError.empty())
    services.dialogs->message("The underlay picture \"" + path + "\" opens uncalibrated: " + calibrationError);
  return true;
}

std::optional<std::string> askUnderlayFile(const Zone& zone, Services& services, const std::string& title) {
  return services.dialogs->openFile(
      {title, dialogFolder(zone.doc, services.settings, kImageFolderKey), "", kUnderlayFilter});
}

void chooseAddedUnderlay(Viewport& viewport, const Zone& zone, Services& services) {
  const auto path = askUnderlayFile(zone, services, "Add Underlay Image");
  if (!path) return;
  openUnderlayPicture(viewport, zone, services, *path, true);
}

void closeUnderlayPictures(Viewport& viewport, const Zone& zone, Services& services) {
  stopCalibration(viewport);
  viewport.underlays.clear();
  // With the list empty, this brings the built-in parchment back.
  settleWindowUnderlay(viewport);
  rememberUnderlaysWithZone(viewport, zone, services);
}

void editUnderlayList(Viewport& viewport, const Zone& zone, Services& services) {
  if (saysNoPictures(viewport, services, "Underlays")) return;
  std::vector<UnderlayRow> rows;
  for (const UnderlayPicture& p : viewport.underlays)
    rows.push_back({shownName(p.path), p.path, p.calibration.has_value(),
                    static_cast<int>(std::lround(p.opacity * 100)), false});
  const std::optional<std::vector<UnderlayRow>> edited = services.dialogs->editUnderlays(rows);
  // Rows are matched to pictures by position, so an answer with another number of rows is dropped
  // like a Cancel.
  if (!edited || edited->size() != rows.size()) return;
  // Stopping waits until the dialog is accepted, so a Cancel leaves the calibration running. It
  // changes no picture's position, and the rows still match.
  stopCalibration(viewport);
  std::vector<UnderlayPicture> kept;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if ((*edited)[i].removed) continue;
    UnderlayPicture& p = viewport.underlays[i];
    // Percentages outside the range are pulled in: 130 gives 1.0 and -5 gives 0.0.
    p.opacity = static_cast<float>(std::clamp((*edited)[i].opacityPercent, 0, 100)) / 100.0f;
    kept.push_back(std::move(p));
  }
  viewport.underlays = std::move(kept);
  settleWindowUnderlay(viewport);
  rememberUnderlaysWithZone(viewport, zone, services);
}

void startCalibration(Viewport& viewport, Services& services, Controls& controls) {
  // An unfinished calibration is undone first, so that the old points and placement are in the
  // picture again when they are set aside below.
  stopCalibration(viewport);
  if (saysNoPictures(viewport, services, kCalibrateTitle)) return;
  const UnderlayPicture* shown = pictureOnWindow(viewport.underlays);
  // `shown` points into the list, so its distance from the first element is the index. With no
  // picture on the window, the topmost one is proposed.
  const std::size_t proposed = shown ? static_cast<std::size_t>(shown - viewport.underlays.data())
                                     : viewport.underlays.size() - 1;
  const std::optional<std::size_t> chosen =
      pickPicture(viewport, services, allPictures(viewport), proposed, "Which picture to calibrate?", kCalibrateTitle);
  if (!chosen) return;
  const std::size_t index = bringToTop(viewport, *chosen);
  UnderlayPicture& pic = viewport.underlays[index];
  UnderlayCalibrating calibrating;
  calibrating.picture = index;
  // The old points and calibration are set aside for stopCalibration, which puts them back if
  // fewer than two points are given. With its calibration cleared, the picture lies on the window
  // and not on the map, and can be clicked there.
  calibrating.pointsBefore = std::move(pic.points);
  calibrating.before = pic.calibration;
  pic.points.clear();
  pic.calibration.reset();
  viewport.calibrating = std::move(calibrating);
  // The picture is clicked where it can be seen: alone on the window, the underlay on.
  viewport.render.underlayOn = true;
  settleWindowUnderlay(viewport);
  controls.focusMap();
}

// Takes one click as the next point. The first is only stored, the second lays the picture on the
// map, and the third refines that and ends the calibration. The picture's map area is returned
// only for the second point, when it first gets its place; every other outcome gives nullopt.
std::optional<MapArea> calibrationClick(Viewport& viewport, Services& services, Controls& controls,
                                        SurfacePoint at) {
  if (!viewport.calibrating) return std::nullopt;
  UnderlayCalibrating& cal = *viewport.calibrating;
  // The index is not checked here. It holds because the list is changed only after the calibration
  // has been stopped.
  UnderlayPicture& pic = viewport.underlays[cal.picture];
  const std::string name = shownName(pic.path);
  if (!viewport.render.underlayOn) {
    services.dialogs->message(std::string(kCalibrateTitle) + ": the underlay is off; click \"On\" or \"Tracing "
                              "Paper\" to see " + name + ".");
    return std::nullopt;
  }
  const std::optional<PlanePoint> pixel = picturePointAt(viewport, pic, at);
  if (!pixel) {
    services.dialogs->message(std::string(kCalibrateTitle) + ": the click is not on the picture " + name +
                              "; click a point of the picture.");
    return std::nullopt;
  }
  const std::size_t number = cal.points.size() + 1;
  const std::optional<PlanePoint> place = askMapLocation(services, pointPrompt(number, *pixel, name));
  if (!place) {
    // Cancel ends the whole calibration: at point 1 or 2 the old state comes back, at point 3 the
    // placement by two points stays. `cal` refers to what this call resets and must not be used
    // after it.
    stopCalibration(viewport);
    return std::nullopt;
  }
  // The picture may have lain on the map by two points already: the third is measured
  // against that placement before the three replace it.
  const std::optional<Calibration> fromTwo = pic.calibration;
  cal.points.push_back({*pixel, *place});
  // A single point cannot place the picture, so the click ends here and the hint asks for the
  // second.
  if (cal.points.size() == 1) return std::nullopt;

  std::string why;
  const std::optional<Calibration> placed = calibrate(cal.points, why);
  if (!placed) {
    // The refused point is taken off again, so the next click gets the same number. The picture
    // itself has not been touched yet, and a placement by two points survives a bad third.
    cal.points.pop_back();
    services.dialogs->message(std::string(kCalibrateTitle) + ": " + why + ". Click point " +
                              std::to_string(number) + " again, elsewhere, or press Escape to stop.");
    return std::nullopt;
  }
  pic.points = cal.points;
  pic.calibration = placed;
  std::string done = "Calibrated " + name + " from " + std::to_string(cal.points.size()) + " points (residual " +
                     distanceText(placed->residual) + " map units";
  if (fromTwo) {
    // The clicked pixel is sent through the older placement and compared with the typed location.
    // If it lands at 103, 204 and the user typed 100, 200, the message says 5 map units. A large
    // distance hints at a wrong point.
    const PlanePoint expected = fromTwo->pictureToMap.apply(*pixel);
    done += "; point 3 lay " + distanceText(std::hypot(expected.x - place->x, expected.y - place->y)) +
            " map units from where points 1 and 2 put it";
  }
  done += ")";
  // The file is written after the second point and again after the third, so stopping at two still
  // leaves a calibration on disk. A failed write does not undo the placement.
  if (const Status written = writeCalibrationFile(pic.path, pic.points); !written) {
    services.dialogs->message(written.message() + "\nThe calibration holds until the picture is closed.");
    done += "; its calibration file was not written";
  }
  reportDone(controls, done);
  // Noted before the reset below, which destroys the object `cal` refers to.
  const bool firstPlacement = cal.points.size() == 2;
  if (cal.points.size() == 3) viewport.calibrating.reset();
  // The picture has a calibration now, so what lies on the window has to be chosen anew.
  settleWindowUnderlay(viewport);
  if (!firstPlacement) return std::nullopt;
  return areaOf(pic);
}

void stopCalibration(Viewport& viewport) {
  if (!viewport.calibrating) return;
  UnderlayCalibrating& cal = *viewport.calibrating;
  // From two points on, the new placement is already in the picture and is kept. With none or one,
  // the state set aside at the start is put back.
  if (cal.points.size() < 2 && cal.picture < viewport.underlays.size()) {
    UnderlayPicture& pic = viewport.underlays[cal.picture];
    pic.points = std::move(cal.pointsBefore);
    pic.calibration = cal.before;
  }
  viewport.calibrating.reset();
  settleWindowUnderlay(viewport);
}

std::string calibrationHint(const Viewport& viewport) {
  // Gives an empty hint when no calibration runs, or when its index no longer names a picture.
  if (!viewport.calibrating || viewport.calibrating->picture >= viewport.underlays.size()) return {};
  const UnderlayCalibrating& cal = *viewport.calibrating;
  const std::string name = shownName(viewport.underlays[cal.picture].path);
  switch (cal.points.size()) {
    case 0:
      return "Calibrate Underlay: click point 1 on " + name + ", a place whose location you know (Escape stops)";
    case 1:
      return "Calibrate Underlay: click point 2 on " + name + ", far from point 1 across and down (Escape stops)";
    // Reached with two points: the third resets the calibration, and the check above then returns
    // first.
    default:
      return "Calibrate Underlay: " + name + " lies on the map; click a third point for a full calibration, "
             "or press Escape to keep two";
  }
}

void removeCalibration(Viewport& viewport, Services& services, Controls& controls) {
  // Comes before the search below, since stopping may give a picture its old calibration back, and
  // that one should be offered too.
  stopCalibration(viewport);
  std::vector<std::size_t> calibrated;
  for (std::size_t i = 0; i < viewport.underlays.size(); ++i)
    if (viewport.underlays[i].calibration) calibrated.push_back(i);
  if (calibrated.empty()) {
    services.dialogs->message("Remove Calibration: no picture under the map is calibrated.");
    return;
  }
  // The proposal is the last calibrated picture in the list, the one drawn topmost.
  const std::optional<std::size_t> chosen = pickPicture(viewport, services, calibrated, calibrated.back(),
                                                        "Which picture's calibration to remove?", "Remove Calibration");
  if (!chosen) return;
  // On top and without a calibration, it becomes the picture laid on the window.
  const std::size_t index = bringToTop(viewport, *chosen);
  UnderlayPicture& pic = viewport.underlays[index];
  pic.points.clear();
  pic.calibration.reset();
  settleWindowUnderlay(viewport);
  // The calibration is already gone from memory here, so a file that cannot be removed matters
  // only at the next opening.
  if (const Status removed = removeCalibrationFile(pic.path); !removed) {
    services.dialogs->message(removed.message() + "\nThe picture opens calibrated again next time.");
    return;
  }
  reportDone(controls, "Removed the calibration of " + shownName(pic.path));
}

void restoreZoneUnderlays(Viewport& viewport, const Zone& zone, Services& services) {
  const std::optional<std::vector<ZoneUnderlay>> kept =
      zoneUnderlays(*services.settings, zone.doc.layerFileName(0));
  // Nullopt leaves the present pictures alone, while an empty list goes on and clears them.
  if (!kept) return;
  stopCalibration(viewport);
  // The new list is built on the side and replaces the old one in one go. A picture that cannot be
  // read is left out and the rest still load; the reasons are gathered into a single message at
  // the end.
  std::vector<UnderlayPicture> pictures;
  std::string problems;
  for (const ZoneUnderlay& z : *kept) {
    std::string error, calibrationError;
    std::optional<UnderlayPicture> p = readUnderlayPicture(services, z.path, error, calibrationError);
    if (!p) {
      problems += "\n\"" + z.path + "\": " + error;
      continue;
    }
    if (!calibrationError.empty()) problems += "\n\"" + z.path + "\" opens uncalibrated: " + calibrationError;
    // Undoes the percentage written by rememberUnderlaysWithZone: 40 becomes 0.4.
    p->opacity = static_cast<float>(z.opacityPercent) / 100.0f;
    pictures.push_back(std::move(*p));
  }
  viewport.underlays = std::move(pictures);
  settleWindowUnderlay(viewport);
  if (!problems.empty())
    services.dialogs->message("Not every underlay picture of " + shownName(zone.doc.layerFileName(0)) +
                              " came back:" + problems);
}

// The entry goes under the file name of the zone's layer 0, the same key restoreZoneUnderlays
// reads. The list is saved in drawing order, so the pictures come back stacked alike.
void rememberUnderlaysWithZone(const Viewport& viewport, const Zone& zone, Services& services) {
  std::vector<ZoneUnderlay> kept;
  for (const UnderlayPicture& p : viewport.underlays)
    kept.push_back({p.path, static_cast<int>(std::lround(p.opacity * 100))});
  rememberZoneUnderlays(*services.settings, zone.doc.layerFileName(0), kept);
}

}  // namespace cartovane
