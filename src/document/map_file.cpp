#include "document/map_file.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "document/file_replace.h"
#include "document/map_text.h"
#include "document/number_text.h"

namespace cartovane {

namespace {

// The bytes of a regular file as they are; a file too large for a map is refused before
// any of it is read.
Status readWholeFile(const std::string& path, std::string& bytes) {
  FileForReading file;
  if (Status s = file.open(path); !s) return s;
  const std::uint64_t size = file.size();
  if (size > kLargestMapFile) return tooLargeToRead(path, size);

  // The size is only a first guess: a file that grows while it is read is read to its end,
  // unless it grows past the largest map file. Memory can run out below that size; the
  // layers already loaded must then stay, so the failure is a message, not the end.
  try {
    bytes.resize(static_cast<std::size_t>(size) + 1);
    std::size_t used = 0;
    for (;;) {
      if (used == bytes.size()) {
        if (used > kLargestMapFile) {
          bytes.clear();
          return tooLargeToRead(path, used);
        }
        bytes.resize(std::min<std::size_t>(bytes.size() * 2, kLargestMapFile + 1));
      }
      Status failure;
      const std::int64_t n = file.read(bytes.data() + used, bytes.size() - used, failure);
      if (n == 0) break;
      if (n < 0) {
        bytes.clear();
        return failure;
      }
      used += static_cast<std::size_t>(n);
    }
    bytes.resize(used);
  } catch (const std::bad_alloc&) {
    bytes = std::string();
    return noMemoryToRead(path, size);
  }
  return Status::success();
}


Status readRowsOf(MapDocument& doc, std::string file, std::size_t markSize, MapLayer layer,
                  const std::string& name);

}  // namespace

Status readMapFile(const std::string& path, MapFileBytes& file) {
  file.markSize = 0;
  if (Status s = readWholeFile(path, file.bytes); !s) return s;
  std::string_view rows;
  if (Status s = checkMapText(file.bytes, path, rows); !s) {
    file.bytes.clear();
    return s;
  }
  file.markSize = file.bytes.size() - rows.size();
  return Status::success();
}

Status readFileBytes(const std::string& path, std::string& bytes, std::string* leadingMark) {
  MapFileBytes file;
  if (Status s = readMapFile(path, file); !s) {
    bytes.clear();
    return s;
  }
  if (leadingMark) leadingMark->assign(file.bytes, 0, file.markSize);
  bytes = std::move(file.bytes);
  bytes.erase(0, file.markSize);
  return Status::success();
}

Status readMapRows(MapDocument& doc, MapFileBytes&& file, MapLayer layer, const std::string& name) {
  // The bytes become the layer's table of rows as they are, without a copy.
  return makingRecords(name, file.bytes.size(),
                       [&] { return readRowsOf(doc, std::move(file.bytes), file.markSize, layer, name); });
}

Status readMapRows(MapDocument& doc, const std::string& path, MapLayer layer) {
  MapFileBytes file;
  if (Status s = readMapFile(path, file); !s) return s;
  return readMapRows(doc, std::move(file), layer, path);
}

Status readMapRowsFromBuffer(MapDocument& doc, std::string_view bytes, MapLayer layer,
                             const std::string& name, std::string_view leadingMark) {
  MapFileBytes file;
  file.bytes.reserve(leadingMark.size() + bytes.size());
  file.bytes.append(leadingMark);
  file.bytes.append(bytes);
  file.markSize = leadingMark.size();
  return readMapRows(doc, std::move(file), layer, name);
}

namespace {

// The row end of the file's first row; CR LF, as the writer's own rows end, for a file
// of one row without any.
std::string firstRowEnd(std::string_view bytes) {
  const std::size_t at = bytes.find_first_of("\r\n");
  if (at == std::string_view::npos) return "\r\n";
  if (bytes[at] == '\n') return "\n";
  return at + 1 < bytes.size() && bytes[at + 1] == '\n' ? "\r\n" : "\r";
}

Status readRowsOf(MapDocument& doc, std::string file, std::size_t markSize, MapLayer layer,
                  const std::string& name) {
  std::string_view bytes = std::string_view(file).substr(markSize);
  // At most one row more than there are row ends of either kind (forEachFileRow); memchr
  // counts them many times faster than a loop over the bytes.
  const auto countOf = [&bytes](char c) {
    std::size_t n = 0;
    const char* const end = bytes.data() + bytes.size();
    for (const char* q = bytes.data(); q != end; ++q, ++n)
      if (!(q = static_cast<const char*>(std::memchr(q, c, static_cast<std::size_t>(end - q))))) break;
    return n;
  };
  const std::size_t rows = 1 + countOf('\n') + countOf('\r');

  // The layer's rows are this file's from now on, an empty file's too. A layer that does
  // not exist gets no table; its first record is refused below.
  SourceRows* source = doc.startLayerSource(layer, rows);
  // Offsets in the table count from the start of the file, the mark included.
  const std::size_t base = source ? markSize : 0;
  if (source) {
    source->bytes = std::move(file);
    bytes = std::string_view(source->bytes).substr(markSize);
    source->rowEnd = firstRowEnd(bytes);
    if (markSize) source->rows.push_back({0, SourceRows::kept});
  }
  if (bytes.empty()) return Status::success();

  // Room for every row as a line, found by the count above, saves the copies of regrowing
  // the list; what a file of many labels leaves unused is given back below. No line row
  // is shorter than 20 bytes ("L 0,0,0,0,0,0,0,0,0" and its row end), which bounds the
  // room a file of empty rows could ask for.
  doc.reserveLines(std::min(rows, bytes.size() / 20 + 1));
  struct GiveBackUnused {
    MapDocument& doc;
    ~GiveBackUnused() { doc.releaseUnusedLineRoom(); }
  } giveBack{doc};

  Status result;
  forEachFileRow(bytes, [&](long row, std::size_t offset, std::string_view text) {
    const bool isLine = isLineRow(text);
    if (!isLine && !isLabelRow(text)) {
      // Rows that are no record, one after the other, are one kept entry together.
      if (source && (source->rows.empty() || source->rows.back().kind != SourceRows::kept))
        source->rows.push_back({base + offset, SourceRows::kept});
      return true;
    }
    std::uint32_t number = kNoSourceRow;
    if (source) {
      number = source->firstNumber + static_cast<std::uint32_t>(source->rows.size());
      source->rows.push_back({base + offset, isLine ? SourceRows::line : SourceRows::label});
    }
    const std::string_view fields = text.substr(2);
    Status s = isLine ? doc.addLineFromText(fields, layer, number) : doc.addLabelFromText(fields, layer, number);
    if (s) return true;
    // A file read only in part is no file the layer is tied to: none of its rows may be
    // copied into whatever file the records read so far are saved to later. They are
    // written as new records.
    if (source) {
      const std::uint32_t first = source->firstNumber;
      *source = SourceRows{};
      source->firstNumber = first;
    }
    result = Status::failure(name + ": row " + std::to_string(row) + ": " + s.message());
    return false;
  });
  return result;
}

}  // namespace

namespace {

void appendWhole(std::string& out, int value) {
  char buffer[8];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

}  // namespace

void appendLineRow(std::string& out, const MapLine& line, std::string_view rowEnd) {
  out += "L ";
  for (float v : {line.start.x, line.start.y, line.start.z, line.end.x, line.end.y, line.end.z}) {
    appendNumberText(out, v);
    out += ',';
  }
  appendWhole(out, line.red);
  out += ',';
  appendWhole(out, line.green);
  out += ',';
  appendWhole(out, line.blue);
  out += rowEnd;
}

void appendLabelRow(std::string& out, const MapLabel& label, std::string_view rowEnd) {
  out += "P ";
  for (float v : {label.position.x, label.position.y, label.position.z}) {
    appendNumberText(out, v);
    out += ',';
  }
  for (int v : {int(label.red), int(label.green), int(label.blue), int(label.size)}) {
    appendWhole(out, v);
    out += ',';
  }
  out += label.text;
  out += rowEnd;
}

namespace {

void appendRow(std::string& out, const MapLine& line, std::string_view rowEnd) { appendLineRow(out, line, rowEnd); }
void appendRow(std::string& out, const MapLabel& label, std::string_view rowEnd) { appendLabelRow(out, label, rowEnd); }

// Appends the rows of the layer to `buffer` in file order, lines then labels, and calls
// `flush` after each; it returns false to stop.
template <typename Flush>
void forEachStandardRow(const MapDocument& doc, MapLayer layer, std::string& buffer, Flush flush) {
  for (const MapLine& l : doc.lines())
    if (l.layer == layer) {
      appendLineRow(buffer, l);
      if (!flush(buffer)) return;
    }
  for (const MapLabel& p : doc.labels())
    if (p.layer == layer) {
      appendLabelRow(buffer, p);
      if (!flush(buffer)) return;
    }
}

bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool sameBits(const MapVertex& a, const MapVertex& b) {
  return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
}

// Whether the row's fields read as the record holds them: then the row still says what
// the record says, however its numbers are written, whatever happened to the record in
// between.
bool rowReadsAs(std::string_view fields, const MapLine& line) {
  MapLine read;
  return readLineFields(fields, read).ok() && sameBits(read.start, line.start) && sameBits(read.end, line.end) &&
         read.colour() == line.colour();
}
bool rowReadsAs(std::string_view fields, const MapLabel& label) {
  MapLabel read;
  return readLabelFields(fields, read).ok() && sameBits(read.position, label.position) &&
         read.colour() == label.colour() && read.size == label.size && read.text == label.text;
}

constexpr std::uint32_t kNoOwner = 0xFFFFFFFFu;

// Which record of `list` each record row of the layer's file is written for. A record
// whose row still reads as it takes that row first; then a changed record takes its row
// if no other record has (a copy of a record carries its row number too); every other
// record of the layer goes to `later`, in list order.
template <typename T>
void assignRows(const std::vector<T>& list, MapLayer layer, const SourceRows& source, SourceRows::Kind kind,
                std::vector<std::uint32_t>& owner, std::vector<bool>& asItWas, std::vector<std::uint32_t>& later) {
  const std::size_t none = source.rows.size();
  const auto rowOf = [&](const T& record) {
    const std::size_t at = source.indexOf(record.sourceRow);
    return at != none && source.rows[at].kind == kind ? at : none;
  };
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].layer != layer) continue;
    const std::size_t at = rowOf(list[i]);
    if (at != none && owner[at] == kNoOwner && rowReadsAs(source.rowText(at).substr(2), list[i])) {
      owner[at] = static_cast<std::uint32_t>(i);
      asItWas[at] = true;
    }
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].layer != layer) continue;
    const std::size_t at = rowOf(list[i]);
    if (at != none && owner[at] == i) continue;
    if (at != none && owner[at] == kNoOwner)
      owner[at] = static_cast<std::uint32_t>(i);
    else
      later.push_back(static_cast<std::uint32_t>(i));
  }
}

// The layer as the file it was read from, with the user's changes (RowForm::asRead);
// appends to `buffer` and calls `flush` as forEachStandardRow does.
template <typename Flush>
void forEachRowAsRead(const MapDocument& doc, MapLayer layer, std::string& buffer, Flush flush) {
  const SourceRows& source = doc.layerSource(layer);
  const std::size_t n = source.rows.size();
  std::vector<std::uint32_t> owner(n, kNoOwner);
  std::vector<bool> asItWas(n, false);
  std::vector<std::uint32_t> laterLines, laterLabels;
  assignRows(doc.lines(), layer, source, SourceRows::line, owner, asItWas, laterLines);
  assignRows(doc.labels(), layer, source, SourceRows::label, owner, asItWas, laterLabels);

  // The last byte of the rows written, once the buffer may have been flushed. A leading
  // byte-order mark is no row: the records of a file that held only the mark follow it.
  char last = 0;
  const auto done = [&] {
    if (!buffer.empty() && buffer != kUtf8Mark) last = buffer.back();
    return flush(buffer);
  };
  for (std::size_t at = 0; at < n; ++at) {
    const SourceRows::Kind kind = static_cast<SourceRows::Kind>(source.rows[at].kind);
    if (kind == SourceRows::kept || asItWas[at]) {
      buffer += source.rowBytes(at);
    } else if (owner[at] == kNoOwner) {
      continue;  // its record was deleted
    } else {
      // A changed record keeps its row's place and row end.
      const std::string_view rowEnd = source.rowBytes(at).substr(source.rowText(at).size());
      if (kind == SourceRows::line)
        appendRow(buffer, doc.line(owner[at]), rowEnd);
      else
        appendRow(buffer, doc.label(owner[at]), rowEnd);
    }
    if (!done()) return;
  }
  if (laterLines.empty() && laterLabels.empty()) return;

  // The file's last row may have had no row end, or only the carriage return of its CR LF.
  if (last == '\r') {
    if (source.rowEnd == "\r\n") buffer += '\n';
  } else if (last != 0 && last != '\n') {
    buffer += source.rowEnd;
  }
  for (std::uint32_t i : laterLines) {
    appendRow(buffer, doc.line(i), source.rowEnd);
    if (!done()) return;
  }
  for (std::uint32_t i : laterLabels) {
    appendRow(buffer, doc.label(i), source.rowEnd);
    if (!done()) return;
  }
}

template <typename Flush>
void forEachRow(const MapDocument& doc, MapLayer layer, RowForm form, std::string& buffer, Flush flush) {
  if (form == RowForm::asRead && layer >= 0 && layer < kLayerCount && !doc.layerSource(layer).rows.empty())
    forEachRowAsRead(doc, layer, buffer, flush);
  else
    forEachStandardRow(doc, layer, buffer, flush);
}

}  // namespace

std::string layerFileText(const MapDocument& doc, MapLayer layer, RowForm form) {
  // About the length of a row of map-sized coordinates; a guess that saves regrowing.
  const auto inLayer = [layer](const auto& r) { return r.layer == layer; };
  const auto rows = std::count_if(doc.lines().begin(), doc.lines().end(), inLayer) +
                    std::count_if(doc.labels().begin(), doc.labels().end(), inLayer);
  std::string out;
  out.reserve(static_cast<std::size_t>(rows) * 64);
  forEachRow(doc, layer, form, out, [](std::string&) { return true; });
  return out;
}


Status writeLayerFile(const MapDocument& doc, MapLayer layer, const std::string& path, RowForm form) {
  return replaceFile(path, [&](int fd) {
    // The rows go out in pieces as they are made, so a large layer needs no copy of its
    // whole text, and the disk is already busy with the first pieces while the last are
    // still being formatted, which leaves the closing fsync little to wait for.
    constexpr std::size_t kPiece = 1 << 20;
    std::string buffer;
    buffer.reserve(kPiece + 4096);
    Status status;
    std::uint64_t written = 0;
    forEachRow(doc, layer, form, buffer, [&](std::string& b) {
      if (b.size() < kPiece) return true;
      status = writeAllBytes(fd, b);
      startWritingOut(fd, written, b.size());
      written += b.size();
      b.clear();
      return status.ok();
    });
    if (status) status = writeAllBytes(fd, buffer);
    return status;
  });
}

std::string folderOfPath(std::string_view path) {
  const std::size_t slash = path.find_last_of(kFolderSeparators);
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string fileNameOfPath(std::string_view path) {
  const std::size_t slash = path.find_last_of(kFolderSeparators);
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(slash + 1));
}

}  // namespace cartovane
