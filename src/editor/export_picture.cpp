/*
 * Writes the map to a picture file by drawing it once more on the editor's own surface, without
 * overlays or selection marks, and saving that surface. The path goes through two steps: a missing
 * extension is added first, then the format is chosen from the completed name. Because the
 * window's surface is drawn over, the window's frame cache has to be told afterwards.
 */
#include "editor/export_picture.h"

#include <string_view>

#include "document/map_file.h"
#include "editor/editor.h"
#include "editor/file_dialogs.h"
#include "render/renderer.h"

namespace cartovane {

namespace {

constexpr const char* kPictureFolderKey = "previousPictureFolder";

// The zone's name as a picture's: "butcher.txt" proposes "butcher.png".
std::string proposedPictureName(const Zone& zone) {
  std::string name = zoneFileName(zone.doc);
  if (name.empty()) return name;
  const std::size_t dot = name.rfind('.');
  // Only the last extension goes: "butcher.old.txt" proposes "butcher.old.png". A name that merely
  // begins with a dot is kept whole, so ".txt" proposes ".txt.png".
  if (dot != std::string::npos && dot != 0) name.erase(dot);
  return name + ".png";
}

// Only `s` is lowered, and only its ASCII letters, so `ending` must be given in lower case. For
// "MAP.JPG" and ".jpg" the first 3 characters are dropped and ".JPG" is compared letter by letter.
bool endsWithNoCase(std::string_view s, std::string_view ending) {
  if (s.size() < ending.size()) return false;
  s.remove_prefix(s.size() - ending.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ending[i]) return false;
  }
  return true;
}

}  // namespace

std::string picturePathFor(const std::string& chosen) {
  // Only the file name is searched, so a dot in a folder does not count: "maps.v1/zone" becomes
  // "maps.v1/zone.png".
  const std::string name = fileNameOfPath(chosen);
  // A leading dot names a hidden file, it does not start an extension.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return chosen + ".png";
  return chosen;
}

PictureFormat pictureFormatOf(const std::string& path) {
  return endsWithNoCase(path, ".jpg") || endsWithNoCase(path, ".jpeg") ? PictureFormat::Jpeg
                                                                        : PictureFormat::Png;
}

void exportPicture(Editor& ed) {
  if (!ed.surface) return;
  const auto chosen = ed.dialogs->saveFile({"Export Picture", dialogFolder(ed.doc, ed.settings, kPictureFolderKey),
                                            proposedPictureName(ed), kPictureFilter});
  if (!chosen || chosen->empty()) return;
  // Remembered before anything is written, so the folder is kept even if the write fails.
  if (ed.settings) ed.settings->set("settings", kPictureFolderKey, folderOfPath(*chosen));
  const std::string path = picturePathFor(*chosen);
  // Drawn whole, whatever the window's last frame saved; the window's next frame puts the
  // overlays and the selection's colour back.
  FrameCache plain;
  // The pen width is carried into the fresh cache and back out again, since both caches serve the
  // same surface.
  plain.surfacePenWidth = ed.frames.surfacePenWidth;
  const std::vector<PlacedPicture> placed = placedPictures(ed.underlays);
  renderFrame(ed.doc, ed.view, ed.render, {ed.underlay.get(), ed.mesh.get(), placed}, Overlays{},
              *ed.surface, plain, SelectedRecords::unmarked);
  ed.frames.surfacePenWidth = plain.surfacePenWidth;
  // The surface now holds the exported picture, not the window's last frame, so the record of what
  // that frame was drawn from must go, whether or not the write succeeds.
  ed.frames.drawnFrom.reset();
  if (const Status written = ed.surface->writePicture(path, pictureFormatOf(path)); !written)
    ed.dialogs->message(written.message());
}

}  // namespace cartovane
