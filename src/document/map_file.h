#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "document/map_document.h"
#include "document/status.h"

namespace cartovane {

// A map file's bytes as they were read: the byte-order mark, if any, still in front of
// the rows, which a layer keeps so that a save gives it back.
struct MapFileBytes {
  std::string bytes;
  std::size_t markSize = 0;

  std::string_view rows() const { return std::string_view(bytes).substr(markSize); }
};

// Reads the bytes of a whole regular map file, checked by checkMapText (wide text and a
// file without map rows refused, `file` then empty). A directory, a pipe, a device or a
// file larger than kLargestMapFile is refused before any read, and running out of memory
// is a failure like any other. The message names the path and the reason.
Status readMapFile(const std::string& path, MapFileBytes& file);

// Appends the "L " and "P " rows of a file to the layer, 0 (the base layer) to 3. On a
// malformed row the rows before it stay, reading stops and the message names the file
// (`name`), the 1-based row number and the reason. The layer's table of file rows
// (MapDocument::layerSource) becomes this file's, made of the bytes themselves; after a
// malformed row it is empty, so no row of a file read only in part is ever copied into
// another. Running out of memory is a failure like a malformed row.
Status readMapRows(MapDocument& doc, MapFileBytes&& file, MapLayer layer, const std::string& name);
// The same, the file read by readMapFile, whose refusals leave the document as it was.
Status readMapRows(MapDocument& doc, const std::string& path, MapLayer layer);

// How the reader splits a map file into rows, for everything that must agree with it on
// records and row numbers. A row ends at a line feed, at a carriage return and line feed,
// or at a carriage return alone, wherever it stands: a file of CR LF rows with one row
// ended by a lone carriage return (pasted from an old Macintosh file) reads whole, and
// each row keeps its own row end.
// Calls onRow(rowNumber, offset, text) for every row of the file in order, rows counted
// from 1, `offset` where the row starts, `text` the row without its row end; stops early
// when it returns false.
template <class OnRow>
void forEachFileRow(std::string_view bytes, OnRow&& onRow) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  const auto next = [end](const char* from, char c) {
    const void* at = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return at ? static_cast<const char*>(at) : end;
  };
  // The next line feed and carriage return at or after p, each looked for again only once
  // p has passed it: a file without carriage returns looks for one once.
  const char* lf = nullptr;
  const char* cr = nullptr;
  for (long row = 1; p < end; ++row) {
    if (!lf || lf < p) lf = next(p, '\n');
    if (!cr || cr < p) cr = next(p, '\r');
    const char* stop = std::min(lf, cr);
    const char* following = stop == end ? end : stop + 1;
    if (stop == cr && following == lf) ++following;  // CR LF
    std::string_view text(p, static_cast<std::size_t>(stop - p));
    const std::size_t offset = static_cast<std::size_t>(p - bytes.data());
    p = following;
    if (!onRow(row, offset, text)) return;
  }
}

// Whether a row is a record row: only the first two bytes decide, case-sensitively.
inline bool isLineRow(std::string_view text) { return text.size() >= 2 && text[0] == 'L' && text[1] == ' '; }
inline bool isLabelRow(std::string_view text) { return text.size() >= 2 && text[0] == 'P' && text[1] == ' '; }

// Calls onRow(rowNumber, isLine, fieldText) for each "L " / "P " row in order; every
// other row is skipped. Stops early when it returns false.
template <class OnRow>
void forEachMapRow(std::string_view bytes, OnRow&& onRow) {
  forEachFileRow(bytes, [&](long row, std::size_t, std::string_view text) {
    const bool line = isLineRow(text);
    if (!line && !isLabelRow(text)) return true;
    return static_cast<bool>(onRow(row, line, text.substr(2)));
  });
}
// The same over a copy of bytes already in memory; `name` is used in messages.
// `leadingMark` is what stood before `bytes` in the file (a byte-order mark).
Status readMapRowsFromBuffer(MapDocument& doc, std::string_view bytes, MapLayer layer,
                             const std::string& name, std::string_view leadingMark = {});
// The rows of a map file as readMapFile reads them, without the byte-order mark, which
// `leadingMark` receives when given ("" for none).
Status readFileBytes(const std::string& path, std::string& bytes, std::string* leadingMark = nullptr);

// How a layer is written.
enum class RowForm {
  // Every record in the standard number text, lines then labels, each row ending in
  // CR LF: what "normalize" writes.
  standard,
  // The rows of the file the layer was read from (SourceRows) as they were, its row end
  // kept: a record not changed since is its original row, byte for byte; a changed one
  // stands where its row stood in the standard number text; a deleted one's row is left
  // out; rows that are no record stay where they were. Records the file did not hold
  // follow at the end, lines then labels. A layer never read from a file is written in
  // the standard form.
  asRead,
};

// The text of one layer as a file of that form.
std::string layerFileText(const MapDocument& doc, MapLayer layer, RowForm form = RowForm::standard);
// One record in the standard number text, followed by `rowEnd`.
void appendLineRow(std::string& out, const MapLine& line, std::string_view rowEnd = "\r\n");
void appendLabelRow(std::string& out, const MapLabel& label, std::string_view rowEnd = "\r\n");

// Writes layer `layer` to `path`, replacing the target atomically (a temporary file in the
// same folder renamed over it): after a failure or a crash the file holds its old content
// or the new one, whole. The message names the path and the system's reason.
Status writeLayerFile(const MapDocument& doc, MapLayer layer, const std::string& path,
                      RowForm form = RowForm::standard);

// The path up to and including its last "/" (on Windows its last "/", "\" or the ":" of a
// drive), and the part after it; "" when none.
std::string folderOfPath(std::string_view path);
std::string fileNameOfPath(std::string_view path);

}  // namespace cartovane
