#include "app/picture_file.h"

#include <csetjmp>
#include <cstdio>

#include <QImageWriter>
#include <QSaveFile>
#include <png.h>

#include "app/qimage_surface.h"

namespace cartovane {

namespace {

constexpr int kJpegQuality = 90;

Status failed(const std::string& path, const QString& reason) {
  return Status::failure("Cannot export the picture to \"" + path + "\": " +
                         reason.toStdString());
}

// What the encoder reaches from libpng's callbacks. Plain data only: libpng leaves a
// failure by longjmp, which must not skip a destructor.
struct PngJob {
  QIODevice* device = nullptr;
  const QImage* rgb = nullptr;  // Format_RGB888
  char reason[256] = {};
};

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (job->device->write(reinterpret_cast<const char*>(data), static_cast<qint64>(length)) !=
      static_cast<qint64>(length))
    png_error(png, "the file could not be written");
}

void pngFlush(png_structp) {}

void pngFailed(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  std::snprintf(job->reason, sizeof job->reason, "%s", message ? message : "the picture could not be encoded");
  png_longjmp(png, 1);
}

void pngWarned(png_structp, png_const_charp) {}

// libpng's own work, apart from anything with a destructor.
bool encode(PngJob& job) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, pngFailed, pngWarned);
  if (!png) {
    std::snprintf(job.reason, sizeof job.reason, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    if (!job.reason[0]) std::snprintf(job.reason, sizeof job.reason, "out of memory");
    return false;
  }
  png_set_write_fn(png, &job, pngWrite, pngFlush);
  const QImage& rgb = *job.rgb;
  png_set_IHDR(png, info, static_cast<png_uint_32>(rgb.width()), static_cast<png_uint_32>(rgb.height()),
               8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // No row filter and the fastest deflate: on a map over the parchment this writes about
  // four times faster than libpng's adaptive filters at the default level, and the file
  // comes out smaller, as the parchment's fine grain defeats the filters anyway.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  for (int y = 0; y < rgb.height(); ++y)
    png_write_row(png, const_cast<png_bytep>(reinterpret_cast<const png_byte*>(rgb.constScanLine(y))));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

QString writeFastPng(const QImage& image, QIODevice& device) {
  if (image.isNull()) return QStringLiteral("there is no picture to write");
  // Three bytes a pixel in the file's own order, whatever the machine's byte order; the
  // map has no transparent parts, so an alpha channel would only make the file larger.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull()) return QStringLiteral("out of memory");
  PngJob job;
  job.device = &device;
  job.rgb = &rgb;
  if (!encode(job)) return QString::fromLocal8Bit(job.reason);
  return {};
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
