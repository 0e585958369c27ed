#include "app/picture_file.h"

#include <QImageWriter>
#include <QSaveFile>

#include "app/qimage_surface.h"

namespace cartovane {

namespace {

constexpr int kJpegQuality = 90;

Status failed(const std::string& path, const QString& reason) {
  return Status::failure("Cannot export the picture to \"" + path + "\": " +
                         reason.toStdString());
}

}  // namespace

Status writePictureFile(const QImage& image, const std::string& path, PictureFormat format) {
  if (image.isNull()) return failed(path, QStringLiteral("there is no picture to write"));
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) return failed(path, file.errorString());

  QImageWriter writer(&file, format == PictureFormat::Jpeg ? "jpeg" : "png");
  if (format == PictureFormat::Jpeg) writer.setQuality(kJpegQuality);
  // The map has no transparent parts; an alpha channel would only make the file larger.
  if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
    const QString reason = writer.errorString();
    file.cancelWriting();
    return failed(path, reason);
  }
  if (!file.commit()) return failed(path, file.errorString());
  return Status::success();
}

// The surface's own export, defined beside the file writing it is made of.
Status QImageSurface::writePicture(const std::string& path, PictureFormat format) const {
  return writePictureFile(image(), path, format);
}

}  // namespace cartovane
