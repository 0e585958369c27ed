#include "app/picture_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <thread>
#include <vector>

#include <QImageWriter>
#include <QSaveFile>
#include <zlib.h>

#include "app/qimage_surface.h"
#include "render/line_raster.h"

namespace cartovane {

namespace {

constexpr int kJpegQuality = 90;

Status failed(const std::string& path, const QString& reason) {
  return Status::failure("Cannot export the picture to \"" + path + "\": " +
                         reason.toStdString());
}

// A PNG's rows, each behind its filter byte (none), deflated in pieces of rows at once, a
// piece to a thread: each piece starts a fresh dictionary and all but the last end on a
// byte boundary with no final block, so that the pieces laid end to end are one deflate
// stream (with the whole stream's checksum after them), and the file reads back as any
// other. The fastest level: on a map over the parchment it writes about four times faster
// than the adaptive filters at the default level, and the file comes out smaller, as the
// parchment's fine grain defeats the filters anyway.
struct Piece {
  int rowBegin = 0, rowEnd = 0;
  bool last = false;
  std::vector<unsigned char> out;
  uLong adler = 0;
  bool ok = false;
};

void deflatePiece(const QImage& rgb, Piece& piece) {
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  std::vector<unsigned char>& out = piece.out;
  std::size_t used = 0;
  // Deflates what is given, the output growing as it comes (a map compresses to a small
  // part of its pixels), until all is taken and, with a flush, all is out.
  const auto pump = [&](int flush) {
    for (;;) {
      if (z.avail_out == 0) {
        used = out.size();
        out.resize(used + std::clamp<std::size_t>(used, std::size_t{1} << 16, std::size_t{1} << 28));
        z.next_out = out.data() + used;
        z.avail_out = static_cast<uInt>(out.size() - used);
      }
      const int result = deflate(&z, flush);
      if (result == Z_STREAM_ERROR) return false;
      if (flush == Z_FINISH ? result == Z_STREAM_END : z.avail_in == 0 && z.avail_out > 0) return true;
    }
  };
  try {
    const std::size_t rowBytes = 1 + static_cast<std::size_t>(rgb.width()) * 3;
    std::vector<unsigned char> row(rowBytes, 0);
    uLong adler = adler32(0, nullptr, 0);
    bool ok = true;
    for (int y = piece.rowBegin; y < piece.rowEnd && ok; ++y) {
      std::memcpy(row.data() + 1, rgb.constScanLine(y), rowBytes - 1);
      adler = adler32(adler, row.data(), static_cast<uInt>(rowBytes));
      z.next_in = row.data();
      z.avail_in = static_cast<uInt>(rowBytes);
      const bool end = y + 1 == piece.rowEnd;
      ok = pump(!end ? Z_NO_FLUSH : piece.last ? Z_FINISH : Z_SYNC_FLUSH);
    }
    out.resize(out.size() - z.avail_out);
    piece.adler = adler;
    piece.ok = ok;
  } catch (const std::bad_alloc&) {
    piece.ok = false;
  }
  deflateEnd(&z);
}

void putBig(unsigned char* at, std::uint32_t v) {
  at[0] = static_cast<unsigned char>(v >> 24);
  at[1] = static_cast<unsigned char>(v >> 16);
  at[2] = static_cast<unsigned char>(v >> 8);
  at[3] = static_cast<unsigned char>(v);
}

bool writeChunk(QIODevice& device, const char type[4], const unsigned char* data, std::size_t length) {
  unsigned char head[8];
  putBig(head, static_cast<std::uint32_t>(length));
  std::memcpy(head + 4, type, 4);
  uLong crc = crc32(0, head + 4, 4);
  if (length > 0) crc = crc32(crc, data, static_cast<uInt>(length));
  unsigned char tail[4];
  putBig(tail, static_cast<std::uint32_t>(crc));
  return device.write(reinterpret_cast<const char*>(head), 8) == 8 &&
         (length == 0 || device.write(reinterpret_cast<const char*>(data), static_cast<qint64>(length)) ==
                             static_cast<qint64>(length)) &&
         device.write(reinterpret_cast<const char*>(tail), 4) == 4;
}

// The data of one image stream in chunks of a size any reader takes.
bool writeImageData(QIODevice& device, const unsigned char* data, std::size_t length) {
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  for (std::size_t at = 0; at < length; at += kChunk)
    if (!writeChunk(device, "IDAT", data + at, std::min(kChunk, length - at))) return false;
  return true;
}

}  // namespace

QString writeFastPng(const QImage& image, QIODevice& device, int pieces) {
  if (image.isNull()) return QStringLiteral("there is no picture to write");
  // Three bytes a pixel in the file's own order, whatever the machine's byte order; the
  // map has no transparent parts, so an alpha channel would only make the file larger.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull()) return QStringLiteral("out of memory");
  const QString failedWrite = QStringLiteral("the file could not be written");
  const QString noMemory = QStringLiteral("out of memory");
  // A piece of fewer rows than this costs more to start a thread for than it saves.
  constexpr int kLeastRows = 32;
  if (pieces <= 0) pieces = std::min({RasterBands::usableCpus(), 8, rgb.height() / kLeastRows});
  pieces = std::clamp(pieces, 1, rgb.height());
  std::vector<Piece> parts;
  std::vector<std::thread> threads;
  try {
    parts.resize(static_cast<std::size_t>(pieces));
    for (int i = 0; i < pieces; ++i) {
      Piece& p = parts[static_cast<std::size_t>(i)];
      p.rowBegin = static_cast<int>(static_cast<long long>(rgb.height()) * i / pieces);
      p.rowEnd = static_cast<int>(static_cast<long long>(rgb.height()) * (i + 1) / pieces);
      p.last = i + 1 == pieces;
    }
    threads.reserve(parts.size() - 1);
    for (std::size_t i = 1; i < parts.size(); ++i)
      threads.emplace_back([&rgb, &p = parts[i]] { deflatePiece(rgb, p); });
  } catch (const std::exception&) {
    // Pieces no thread could be started for are deflated here, after the first.
  }
  if (parts.empty()) return noMemory;
  deflatePiece(rgb, parts[0]);
  for (std::thread& t : threads) t.join();
  for (std::size_t i = threads.size() + 1; i < parts.size(); ++i) deflatePiece(rgb, parts[i]);

  uLong adler = adler32(0, nullptr, 0);
  for (const Piece& p : parts) {
    if (!p.ok) return noMemory;
    adler = adler32_combine(adler, p.adler,
                            static_cast<z_off_t>((1 + static_cast<std::size_t>(rgb.width()) * 3) *
                                                 static_cast<std::size_t>(p.rowEnd - p.rowBegin)));
  }
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  unsigned char header[13];
  putBig(header, static_cast<std::uint32_t>(rgb.width()));
  putBig(header + 4, static_cast<std::uint32_t>(rgb.height()));
  header[8] = 8;   // bits a channel
  header[9] = 2;   // RGB
  header[10] = 0;  // deflate
  header[11] = 0;  // filtered a row at a time
  header[12] = 0;  // not interlaced
  // The stream's own header (deflate, 32 KB window, fastest level) and, after the pieces,
  // its checksum.
  const unsigned char streamHead[2] = {0x78, 0x01};
  unsigned char streamTail[4];
  putBig(streamTail, static_cast<std::uint32_t>(adler));
  bool written = device.write(reinterpret_cast<const char*>(kSignature), 8) == 8 &&
                 writeChunk(device, "IHDR", header, sizeof header) &&
                 writeImageData(device, streamHead, sizeof streamHead);
  for (const Piece& p : parts) written = written && writeImageData(device, p.out.data(), p.out.size());
  written = written && writeImageData(device, streamTail, sizeof streamTail) &&
            writeChunk(device, "IEND", nullptr, 0);
  return written ? QString() : failedWrite;
}

Status writePictureFile(const QImage& image, const std::string& path, PictureFormat format) {
  if (image.isNull()) return failed(path, QStringLiteral("there is no picture to write"));
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) return failed(path, file.errorString());

  if (format == PictureFormat::Png) {
    if (QString reason = writeFastPng(image, file); !reason.isEmpty()) {
      // The device's own account of a failed write says more than the encoder's.
      if (file.error() != QFileDevice::NoError) reason = file.errorString();
      file.cancelWriting();
      return failed(path, reason);
    }
  } else {
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
      const QString reason = writer.errorString();
      file.cancelWriting();
      return failed(path, reason);
    }
  }
  if (!file.commit()) return failed(path, file.errorString());
  return Status::success();
}

// The surface's own export, defined beside the file writing it is made of.
Status QImageSurface::writePicture(const std::string& path, PictureFormat format) const {
  return writePictureFile(image(), path, format);
}

}  // namespace cartovane
