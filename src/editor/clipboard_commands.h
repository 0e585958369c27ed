#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cartovane {

struct Editor;
struct Zone;
class History;
class MapDocument;

// The selected records of every layer as the rows of a map file: lines then labels, each
// in the standard number text and ending in CR LF, so that a text editor shows one row a
// record and a map file can take them as they are. "" when nothing is selected.
std::string selectedRowsText(const MapDocument& doc);

// What a paste did: the records added and the rows that could not be read.
struct PasteResult {
  std::size_t added = 0;
  // One "row N: reason" entry a row, rows counted from 1 in the pasted text as a reader of
  // a file counts them.
  std::vector<std::string> unreadRows;
  bool anyMapRow = false;
};

// Adds the "L " and "P " rows of `text` to the active layer as one step named after the
// count, and makes them the selection. Other rows are passed over as a file's are; a map
// row that cannot be read is left out and the rest are still added.
PasteResult pasteRowsText(MapDocument& doc, History& history, std::string_view text);

// The message a paste leaves for the user; "" when there is nothing to tell.
std::string pasteMessage(const PasteResult& result);

// Edit > Copy: the selected records to the clipboard as rows (selectedRowsText). With
// nothing selected the clipboard keeps what it holds.
void copySelection(Editor& ed);
// Edit > Cut: the selected records to the clipboard as Copy puts them there, then
// removed, as one step. With nothing selected the clipboard keeps what it holds.
void cutSelection(Editor& ed);
// Edit > Paste: the map rows of the clipboard's text into the active layer, selected, as
// one step; the rows it could not read are named in one message.
void pasteClipboard(Editor& ed);
// Edit > Select All: the records of the active layer become the selection.
void selectAllOfActiveLayer(Zone& zone);

}  // namespace cartovane
