// Underlay "pictures" that are not pictures, through the real Qt loader.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QImage>
#include <string>

#include "app/qimage_surface.h"
#include "editor/shell.h"
#include "scratch.h"
#include "support/fakes.h"

namespace cartovane {
namespace {

using robustness::ScratchFolder;

// The window's dialogs, except that pictures come from the real loader.
class QtPictureDialogs : public testing::FakeDialogs {
 public:
  // Only decoding is real here: messages still land in FakeDialogs, so a test can count them, and
  // the scripted pictures map is not consulted.
  std::unique_ptr<Picture> loadPicture(const std::string& path, std::string& error) override {
    return loadQtPicture(path, error);
  }
};

// Low byte first, as BMP fields are stored: 54 in four bytes becomes 36 00 00 00 in hexadecimal.
// At most four bytes may be asked for, since shifting a 32-bit value by 32 is undefined.
std::string littleEndian(std::uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  return out;
}

// A BMP header that promises 100000 x 100000 pixels of 32 bits (40 GB) and holds none.
std::string hugeBmpHeader() {
  // The first 14 bytes are the file header, the next 40 the info header. Both the file size and
  // the pixel offset are therefore 54, which is exactly where the string ends.
  std::string b = "BM" + littleEndian(54, 4) + littleEndian(0, 4) + littleEndian(54, 4);
  b += littleEndian(40, 4) + littleEndian(100000, 4) + littleEndian(100000, 4);
  b += littleEndian(1, 2) + littleEndian(32, 2) + littleEndian(0, 4) + littleEndian(0, 4);
  b += littleEndian(2835, 4) + littleEndian(2835, 4) + littleEndian(0, 4) + littleEndian(0, 4);
  return b;
}

// A xorshift generator with a fixed seed gives the same bytes in every run, so a failure can be
// repeated. The seed must not be zero, because a zero state would stay zero.
std::string noise(std::size_t n) {
  std::string out;
  std::uint32_t x = 2463534242u;
  for (std::size_t i = 0; i < n; ++i) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    out += static_cast<char>(x & 0xff);
  }
  return out;
}

struct NotAPicture {
  const char* name;
  std::string bytes;
};

// Entries with zero bytes inside carry an explicit length (26 and 22), as a plain literal would
// end at its first zero. Names must differ, because one test writes them all into a single folder.
const NotAPicture kNotPictures[] = {
    {"map.jpg", "L 1,2,3,4,5,6,7,8,9\r\n"},
    {"empty.bmp", ""},
    {"signature_only.png", "\x89PNG\r\n\x1a\n"},
    {"cut_short.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x10\0\0\0\x10\0\x08\x06", 26)},
    {"cut_short.jpg", std::string("\xff\xd8\xff\xe0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0\xff\xdb", 22)},
    {"header_only.gif", "GIF89a"},
    {"noise.gif", noise(4096)},
    {"noise.bmp", "BM" + noise(4096)},
    {"huge.bmp", hugeBmpHeader()},
    {"no_extension", noise(300)},
};

TEST(HostilePicture, LoaderRefusesWhatIsNotAPictureAndSaysWhy) {
  ScratchFolder folder;
  std::vector<std::string> paths;
  for (const NotAPicture& p : kNotPictures) {
    paths.push_back(folder.file(p.name));
    testing::writeFileBytes(paths.back(), p.bytes);
  }
  // These last two paths fail before any decoding: one was never written, the other is a directory
  // with a picture's extension.
  paths.push_back(folder.file("missing.jpg"));
  ASSERT_EQ(::mkdir(folder.file("folder.jpg").c_str(), 0755), 0);
  paths.push_back(folder.file("folder.jpg"));

  for (const std::string& path : paths) {
    std::string error;
    const std::unique_ptr<Picture> picture = loadQtPicture(path, error);
    EXPECT_EQ(picture, nullptr) << path;
    EXPECT_NE(error.find(path), std::string::npos) << path << ": " << error;
  }

  // The same loader reads a real picture, so the refusals above are about the files.
  QImage real(7, 5, QImage::Format_RGB32);
  // Unequal sides let the checks below notice a swapped width and height.
  real.fill(Qt::darkGreen);
  for (const char* name : {"real.png", "real.bmp", "real.jpg"}) {
    // Qt picks the format from the file's suffix. Only sizes are compared afterwards, so the
    // colour loss of JPEG does not matter.
    ASSERT_TRUE(real.save(QString::fromStdString(folder.file(name))));
    std::string error;
    const std::unique_ptr<Picture> picture = loadQtPicture(folder.file(name), error);
    ASSERT_NE(picture, nullptr) << name << ": " << error;
    EXPECT_EQ(picture->width(), 7);
    EXPECT_EQ(picture->height(), 5);
  }
}

TEST(HostilePicture, UnderlayThatIsNotAPictureChangesNothing) {
  ScratchFolder folder;
  for (const NotAPicture& p : kNotPictures) {
    SCOPED_TRACE(p.name);
    const std::string path = folder.file(p.name);
    testing::writeFileBytes(path, p.bytes);

    // Both starting values are tried because a failed load that forced the flags on or off would
    // go unnoticed in the round where they already had that value.
    for (const bool underlayOn : {true, false}) {
      testing::PartsFixture f;
      QtPictureDialogs dialogs;
      // The fixture's own dialogs are replaced before the load, so the messages counted below are
      // those of this round alone.
      f.services.dialogs = &dialogs;
      f.viewport.render.underlayOn = underlayOn;
      f.viewport.render.tracingPaperOn = underlayOn;
      // The raw pointer is kept to compare identity: even an equal picture put in its place would
      // fail the check.
      const Picture* before = f.viewport.underlay.get();

      loadUnderlay(f.zone, f.viewport, f.bench, f.game, f.services, f.controls, path);
      EXPECT_EQ(f.viewport.underlay.get(), before);
      EXPECT_EQ(f.viewport.render.underlayOn, underlayOn);
      EXPECT_EQ(f.viewport.render.tracingPaperOn, underlayOn);
      ASSERT_EQ(dialogs.messages.size(), 1u);
      EXPECT_NE(dialogs.messages[0].find(path), std::string::npos) << dialogs.messages[0];
      // The folder is remembered all the same, so the next dialog starts where the user was.
      EXPECT_EQ(f.settings.get("settings", "previousImageFolder", ""), folder.path() + "/");
    }
  }

  // A real picture through the same path does replace the underlay.
  testing::PartsFixture f;
  // Without this half, a loadUnderlay that refused everything would pass the test.
  QtPictureDialogs dialogs;
  f.services.dialogs = &dialogs;
  QImage real(9, 4, QImage::Format_RGB32);
  real.fill(Qt::blue);
  ASSERT_TRUE(real.save(QString::fromStdString(folder.file("real.bmp"))));
  loadUnderlay(f.zone, f.viewport, f.bench, f.game, f.services, f.controls, folder.file("real.bmp"));
  EXPECT_TRUE(dialogs.messages.empty());
  ASSERT_NE(f.viewport.underlay, nullptr);
  EXPECT_EQ(f.viewport.underlay->width(), 9);
  EXPECT_TRUE(f.viewport.render.underlayOn);
}

}  // namespace
}  // namespace cartovane
