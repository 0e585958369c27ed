#pragma once

#include <QImage>
#include <QString>
#include <string>

#include "document/status.h"
#include "render/surface.h"

class QIODevice;

namespace cartovane {

// Writes the image as an opaque PNG or JPEG through a temporary file renamed over the
// target, so that a failure leaves whatever the file held before. The message names the
// file and the reason.
Status writePictureFile(const QImage& image, const std::string& path, PictureFormat format);

// Encodes the image as an opaque 8-bit RGB PNG onto the device: empty when it worked,
// else the reason.
QString writeFastPng(const QImage& image, QIODevice& device);

}  // namespace cartovane
