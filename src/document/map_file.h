#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "document/map_document.h"
#include "document/status.h"

namespace cartovane {

// Appends the "L " and "P " rows of a file to the document with the given layer argument
// (0 = the active layer). On a malformed row the rows before it stay, reading stops and
// the message names the file, the 1-based row number and the reason. The file is read by
// readFileBytes, whose refusals leave the document as it was.
Status readMapRows(MapDocument& doc, const std::string& path, MapLayer layer);

// How the reader splits a map file into rows, for everything that must agree with it on
// records and row numbers. A line feed ends a row and a carriage return just before it
// belongs to the row end, so CR LF and LF files read alike; a lone carriage return
// elsewhere is an ordinary byte of the row. Only the first two bytes decide the kind of a
// row, case-sensitively; every other row is skipped. Calls
// onRow(rowNumber, isLine, fieldText) for each "L " / "P " row in order, rows counted from
// 1; stops early when it returns false.
template <class OnRow>
void forEachMapRow(std::string_view bytes, OnRow&& onRow) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  for (long row = 1; p < end; ++row) {
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* rowEnd = lf ? lf : end;
    std::string_view text(p, static_cast<std::size_t>(rowEnd - p));
    p = lf ? lf + 1 : end;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.size() < 2 || text[1] != ' ' || (text[0] != 'L' && text[0] != 'P')) continue;
    if (!onRow(row, text[0] == 'L', text.substr(2))) return;
  }
}
// The same over bytes already in memory; `name` is used in messages.
Status readMapRowsFromBuffer(MapDocument& doc, std::string_view bytes, MapLayer layer,
                             const std::string& name);
// Reads the text of a whole regular map file into `bytes`, checked by checkMapText (a UTF-8
// byte-order mark left out; wide text and a file without map rows refused, `bytes` then
// empty). A directory, a pipe, a device or a file larger than kLargestMapFile is refused
// before any read, and running out of memory is a failure like any other. The message
// names the path and the reason.
Status readFileBytes(const std::string& path, std::string& bytes);

// The rows of one layer (lines, then labels), each ending in CR LF.
std::string layerFileText(const MapDocument& doc, MapLayer layer);
void appendLineRow(std::string& out, const MapLine& line);
void appendLabelRow(std::string& out, const MapLabel& label);

// Writes layer `layer` to `path`, replacing the target atomically (a temporary file in the
// same folder renamed over it): after a failure or a crash the file holds its old content
// or the new one, whole. The message names the path and the system's reason.
Status writeLayerFile(const MapDocument& doc, MapLayer layer, const std::string& path);

// The path up to and including its last "/", and the part after it; "" when none.
std::string folderOfPath(std::string_view path);
std::string fileNameOfPath(std::string_view path);

}  // namespace cartovane
