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
// else the reason. Its rows are compressed in `pieces` at once, each on a thread of its
// own (0: one per CPU the process may use, at most 8, a piece no smaller than a few
// dozen rows); the pixels read back the same for any number.
QString writeFastPng(const QImage& image, QIODevice& device, int pieces = 0);

}  // namespace cartovane
