#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/map_document.h"
#include "document/status.h"

namespace cartovane {
struct Editor;

// The file types of every map file dialog.
inline constexpr const char* kMapFileFilter = "Text files (*.txt)|*.txt|All Files(*.*)|*.*";

// Appends the file's records to the layer, names the layer after it and brings the view up
// to date (the base layer is fitted). The whole file is read first: one that cannot be
// read or is refused (wide text, not a map file, too large) is reported in a message box
// and changes nothing. One that stops at a malformed row, or at running out of memory, is
// reported too; the rows read before stay and the layer is left without a file name, so
// that saving asks for one instead of truncating the file.
Status loadMapFile(Editor& ed, const std::string& path, MapLayer layer);
// The checked text of a file, and the byte-order mark that stood before it ("" for none),
// which the layer keeps so that a save gives it back.
struct FileToLoad {
  std::string text;
  std::string leadingMark;
};
// The two halves of loadMapFile, for commands that must know the file can be read before
// they empty a layer for it: the file's text, or nullopt after a message.
std::optional<FileToLoad> readFileToLoad(Editor& ed, const std::string& path);
Status loadMapText(Editor& ed, const std::string& path, std::string_view text, MapLayer layer,
                   std::string_view leadingMark = {});
// Asks for a file and loads it into the layer, which is emptied only once a file has been
// chosen and read; a cancelled dialog or a file that cannot be read changes nothing.
void chooseAndLoadLayer(Editor& ed, MapLayer layer);
// The second half of chooseAndLoadLayer, once a file is chosen (Open Recent reopens a
// layer's file through it): the layer is emptied only once the file has been read, and
// becomes the active layer. The file goes on the recent list when it loads.
bool replaceLayerWithFile(Editor& ed, const std::string& path, MapLayer layer);
// The dropped file list, in the order the platform gives it. A file named like a layer file
// of a zone whose base file is dropped with it, in the same folder (zone_2.txt beside
// zone.txt, as Whole Zone matches them), goes to that layer, and the base file to the base
// layer, when those layers are free; every other file goes to the first free layer left.
// A free layer has neither a file nor records, so no layer ever holds the records of two
// files; a file that could not be read at all leaves its layer free for the next. The
// files for which no layer is left are not opened and are named in one message. The
// layer of a zone's base file dropped with its layer files is the active layer afterwards,
// else the lowest layer that got a file (zone_1.txt's, not zone_3.txt's). The files that load go on
// the recent list: a zone all of whose files loaded into their layers as one whole zone,
// the files of a zone dropped in part each as a file of its layer, any other as dropped.
void openDroppedFiles(Editor& ed, const std::vector<std::string>& files);

}  // namespace cartovane
