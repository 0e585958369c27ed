#pragma once

#include <QImage>
#include <string>

#include "document/status.h"
#include "render/surface.h"

namespace cartovane {

// Writes the image as an opaque PNG or JPEG through a temporary file renamed over the
// target, so that a failure leaves whatever the file held before. The message names the
// file and the reason.
Status writePictureFile(const QImage& image, const std::string& path, PictureFormat format);

}  // namespace cartovane
