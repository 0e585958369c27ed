// The pictures the program carries and writes: the parchment taken from the build's
// resource is the one its generator draws, and a PNG written the fast way reads back
// pixel for pixel as the image it was written from.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QBuffer>
#include <QFile>
#include <QImage>

#include "app/artwork.h"
#include "app/picture_file.h"
#include "app/qimage_surface.h"
#include "document/map_document.h"
#include "render/renderer.h"
#include "support/fakes.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

constexpr float T = kTwipsPerPixel;

TEST(CarriedParchment, IsWhatTheGeneratorDraws) {
  // Without the resource the picture is drawn at every start, the very cost it saves.
  ASSERT_TRUE(QFile::exists(QStringLiteral(":/cartovane/parchment.rgb32")));
  const QImage carried = parchmentImage();
  const QImage drawn = generateParchment();
  ASSERT_EQ(carried.size(), QSize(kParchmentWidth, kParchmentHeight));
  ASSERT_EQ(carried.format(), drawn.format());
  EXPECT_EQ(differingPixels(carried, drawn), 0);
}

QImage readBack(const QByteArray& bytes) {
  QImage image;
  image.loadFromData(bytes, "PNG");
  return image;
}

// A frame over the parchment and plain fills of awkward sizes, at one and two device
// pixels to a logical one.
TEST(FastPng, ReadsBackAsTheImageItWasWrittenFrom) {
  MapDocument doc;
  for (const char* row : {"-100,-80,0,100,80,0,255,0,0", "-100,80,0,100,-80,0,0,0,255",
                          "0,-90,0,0,90,0,0,128,0"})
    ASSERT_TRUE(doc.addLineFromText(row).ok());
  ASSERT_TRUE(doc.addLabelFromText("10,10,0,0,0,0,2,Gate").ok());
  View view;
  view.currentScale = 1.5f;
  view.offsetX = 160 * T;
  view.offsetY = 120 * T;
  const QtPicture paper(parchmentImage());

  struct Case {
    QSize size;
    qreal ratio;
  } cases[] = {{{320, 240}, 1}, {{320, 240}, 2}, {{1, 1}, 1}, {{3, 7}, 1}, {{257, 3}, 1.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()));
    QImageSurface surface(c.size, c.ratio);
    FrameCache cache;
    renderFrame(doc, view, RenderOptions{}, {&paper, nullptr}, {}, surface, cache);
    const QImage& image = surface.image();
    // Compressed whole, and in pieces of rows at once, more of them than there are rows too.
    for (const int pieces : {1, 2, 3, 8, 0}) {
      SCOPED_TRACE("pieces " + std::to_string(pieces));
      QBuffer buffer;
      ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
      ASSERT_TRUE(writeFastPng(image, buffer, pieces).isEmpty());
      const QImage back = readBack(buffer.data());
      ASSERT_EQ(back.size(), image.size());
      EXPECT_EQ(differingPixels(back.convertToFormat(QImage::Format_RGB32), image), 0);
    }
  }
}

// A device that takes only so many bytes, like a disk that fills up.
class ShortDevice : public QIODevice {
 public:
  explicit ShortDevice(qint64 room) : room_(room) { open(QIODevice::WriteOnly); }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char*, qint64 n) override {
    if (n > room_) return -1;
    room_ -= n;
    return n;
  }

 private:
  qint64 room_;
};

TEST(FastPng, AFailedWriteIsReportedAndLeavesNoFile) {
  const QImage image = parchmentImage();
  for (qint64 room : {0, 10, 5000}) {
    ShortDevice device(room);
    EXPECT_FALSE(writeFastPng(image, device).isEmpty()) << room;
  }
  EXPECT_FALSE(writeFastPng(QImage(), *std::make_unique<ShortDevice>(100)).isEmpty());

  // Through the file writer: the target is left as it was, and the message names it.
  const std::string dir = testing::makeTempDir();
  const std::string path = dir + "/no/such/folder/map.png";
  const Status st = writePictureFile(image, path, PictureFormat::Png);
  ASSERT_FALSE(st.ok());
  EXPECT_NE(st.message().find(path), std::string::npos) << st.message();
}

}  // namespace
}  // namespace cartovane
