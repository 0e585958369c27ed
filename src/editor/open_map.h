#pragma once

#include <string>
#include <vector>

#include "document/map_document.h"
#include "document/map_file.h"
#include "document/status.h"

namespace cartovane {
class Dialogs;
struct Controls;
struct Editor;
struct GameLink;
struct Services;
struct ToolBench;
struct Viewport;
struct Zone;

// The file types of every map file dialog.
inline constexpr const char* kMapFileFilter = "Text files (*.txt)|*.txt|All Files(*.*)|*.*";

// Appends the file's records to the layer, names the layer after it and brings the view up
// to date (the base layer is fitted). The whole file is read first: one that cannot be
// read or is refused (wide text, not a map file, too large) is reported in a message box
// and changes nothing. One that stops at a malformed row, or at running out of memory, is
// reported too; the rows read before stay and the layer is left without a file name, so
// that saving asks for one instead of truncating the file. A layer outside 0 to 3 is
// refused with a message and nothing read.
Status loadMapFile(Zone& zone, Viewport& viewport, ToolBench& bench, Services& services, Controls& controls,
                   const std::string& path, MapLayer layer);
// The two halves of loadMapFile, for commands that must know the file can be read before
// they empty a layer for it: the file's bytes into `file`, or a failure shown in a message
// box; then the one way a file's bytes go into a layer, 0 to 3, which takes them over.
Status readLayerFile(Dialogs& dialogs, const std::string& path, MapFileBytes& file);
Status loadIntoLayer(Zone& zone, Viewport& viewport, ToolBench& bench, Services& services, Controls& controls,
                     const std::string& path, MapFileBytes&& file, MapLayer layer);
// Asks for a file and loads it into the layer, which is emptied only once a file has been
// chosen and read; a cancelled dialog or a file that cannot be read changes nothing. A
// layer outside 0 to 3 asks for nothing.
void chooseAndLoadLayer(Editor& ed, MapLayer layer);
// The second half of chooseAndLoadLayer, once a file is chosen (Open Recent reopens a
// layer's file through it, its entry's layer checked as it was read): the layer, 0 to 3,
// is emptied only once the file has been read, and becomes the active layer. The file
// goes on the recent list when it loads.
bool replaceLayerWithFile(Zone& zone, Viewport& viewport, ToolBench& bench, const GameLink& game, Services& services,
                          Controls& controls, const std::string& path, MapLayer layer);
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
void openDroppedFiles(Zone& zone, Viewport& viewport, ToolBench& bench, Services& services, Controls& controls,
                      const std::vector<std::string>& files);

}  // namespace cartovane
