#include "document/map_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>

#include "document/file_replace.h"
#include "document/map_text.h"
#include "document/number_text.h"

namespace cartovane {

namespace {

// The bytes of a regular file as they are. A pipe or a device is refused because reading
// it could block or never end; a file too large for a map, before any of it is read.
Status readWholeFile(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Status::failure(fileFailure(path, "cannot open", errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Status::failure(fileFailure(path, "cannot read", errno));
  if (!S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return Status::failure(fileFailure(path, "cannot read", EISDIR));
    return Status::failure(path + ": cannot read: not a regular file");
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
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
      const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        bytes.clear();
        return Status::failure(fileFailure(path, "cannot read", error));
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

}  // namespace

Status readFileBytes(const std::string& path, std::string& bytes) {
  if (Status s = readWholeFile(path, bytes); !s) return s;
  std::string_view rows;
  if (Status s = checkMapText(bytes, path, rows); !s) {
    bytes.clear();
    return s;
  }
  bytes.erase(0, bytes.size() - rows.size());
  return Status::success();
}

Status readMapRows(MapDocument& doc, const std::string& path, MapLayer layer) {
  std::string bytes;
  if (Status s = readFileBytes(path, bytes); !s) return s;
  try {
    return readMapRowsFromBuffer(doc, bytes, layer, path);
  } catch (const std::bad_alloc&) {
    return noMemoryForRecords(path, bytes.size());
  }
}

Status readMapRowsFromBuffer(MapDocument& doc, std::string_view bytes, MapLayer layer,
                             const std::string& name) {
  // Rows are split by forEachMapRow; a carriage return as the very last byte of the file is
  // the CR LF of a last row cut short.
  if (bytes.empty()) return Status::success();
  const char* p = bytes.data();
  const char* const end = p + bytes.size();

  // Room for every row as a line, found by a quick count, saves the copies of regrowing
  // the list; what a file of many labels leaves unused is given back below. No line row
  // is shorter than 20 bytes ("L 0,0,0,0,0,0,0,0,0" and its row end), which bounds the
  // room a file of empty rows could ask for.
  std::size_t rows = 1;
  for (const char* q = p; (q = static_cast<const char*>(std::memchr(q, '\n', static_cast<std::size_t>(end - q)))); ++q)
    ++rows;
  doc.reserveLines(std::min(rows, bytes.size() / 20 + 1));
  struct GiveBackUnused {
    MapDocument& doc;
    ~GiveBackUnused() { doc.releaseUnusedLineRoom(); }
  } giveBack{doc};

  Status result;
  forEachMapRow(bytes, [&](long row, bool isLine, std::string_view fields) {
    Status s = isLine ? doc.addLineFromText(fields, layer) : doc.addLabelFromText(fields, layer);
    if (s) return true;
    result = Status::failure(name + ": row " + std::to_string(row) + ": " + s.message());
    return false;
  });
  return result;
}

namespace {

void appendWhole(std::string& out, int value) {
  char buffer[8];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

}  // namespace

void appendLineRow(std::string& out, const MapLine& line) {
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
  out += "\r\n";
}

void appendLabelRow(std::string& out, const MapLabel& label) {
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
  out += "\r\n";
}

namespace {

// Appends the rows of the layer to `buffer` in file order, lines then labels, and calls
// `flush` after each; it returns false to stop.
template <typename Flush>
void forEachRow(const MapDocument& doc, MapLayer layer, std::string& buffer, Flush flush) {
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

}  // namespace

std::string layerFileText(const MapDocument& doc, MapLayer layer) {
  // About the length of a row of map-sized coordinates; a guess that saves regrowing.
  const auto inLayer = [layer](const auto& r) { return r.layer == layer; };
  const auto rows = std::count_if(doc.lines().begin(), doc.lines().end(), inLayer) +
                    std::count_if(doc.labels().begin(), doc.labels().end(), inLayer);
  std::string out;
  out.reserve(static_cast<std::size_t>(rows) * 64);
  forEachRow(doc, layer, out, [](std::string&) { return true; });
  return out;
}


Status writeLayerFile(const MapDocument& doc, MapLayer layer, const std::string& path) {
  return replaceFile(path, [&](int fd) {
    // The rows go out in pieces as they are made, so a large layer needs no copy of its
    // whole text, and the disk is already busy with the first pieces while the last are
    // still being formatted, which leaves the closing fsync little to wait for.
    constexpr std::size_t kPiece = 1 << 20;
    std::string buffer;
    buffer.reserve(kPiece + 4096);
    Status status;
    off_t written = 0;
    forEachRow(doc, layer, buffer, [&](std::string& b) {
      if (b.size() < kPiece) return true;
      status = writeAllBytes(fd, b);
#ifdef __linux__
      (void)::sync_file_range(fd, written, static_cast<off_t>(b.size()), SYNC_FILE_RANGE_WRITE);
#endif
      written += static_cast<off_t>(b.size());
      b.clear();
      return status.ok();
    });
    if (status) status = writeAllBytes(fd, buffer);
    return status;
  });
}

std::string folderOfPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string fileNameOfPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(slash + 1));
}

}  // namespace cartovane
