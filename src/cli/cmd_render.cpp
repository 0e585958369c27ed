#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#ifdef CARTOVANE_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#include <QByteArray>
#include <QGuiApplication>
#include <QSaveFile>
#include <QString>

#include "app/artwork.h"
#include "app/map_font.h"
#include "app/picture_file.h"
#include "app/qimage_surface.h"
#include "cli/commands.h"
#include "document/dropped_files.h"
#include "document/map_document.h"
#include "document/map_file.h"
#include "interaction/tool.h"
#include "interaction/zoom.h"
#include "render/frame_cache.h"
#include "render/line_raster.h"
#include "render/render_options.h"
#include "render/renderer.h"
#include "render/underlay_pictures.h"
#include "render/view.h"

namespace cartovane::cli {

namespace {

constexpr int kDefaultWidth = 1000;
constexpr int kDefaultHeight = 700;
// Far beyond any screen, and still a picture that fits in memory.
constexpr int kLargestSide = 16384;

// A message box's text is written in lines and paragraphs; each is a line of stderr.
void printMessage(const std::string& text) {
  std::string_view rest = text;
  for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1))
    printFailure(rest.substr(0, end));
  printFailure(rest);
}

// The whole text must be the number: "700px" stops at the "p" and is refused, as are an empty
// text, a leading space or "+", and a number too large for int. A minus sign does parse, and the
// range test then turns it down. `side` may already be changed when this returns false.
bool readSide(std::string_view text, int& side) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), side);
  return ec == std::errc() && end == text.data() + text.size() && side >= 1 && side <= kLargestSide;
}

// "WxH" in pixels, each side 1 to kLargestSide.
bool parseSize(std::string_view text, int& width, int& height) {
  // "1000x700" splits at index 4 into "1000" and "700". Only the first x splits, so "10x20x30"
  // leaves "20x30" for the height and fails. With nothing after the x, the second substr is empty
  // and readSide refuses it.
  const std::size_t x = text.find_first_of("xX");
  return x != std::string_view::npos && readSide(text.substr(0, x), width) &&
         readSide(text.substr(x + 1), height);
}

struct RenderArgs {
  std::vector<std::string> files;
  std::vector<std::string> underlays;
  std::string output;
  int width = kDefaultWidth;
  int height = kDefaultHeight;
};

std::optional<RenderArgs> parseArgs(const std::vector<std::string>& args, int& usageExit) {
  RenderArgs r;
  bool optionsEnded = false;
  auto fail = [&](const std::string& message) {
    usageExit = usageError("render", message);
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (a == "-o" || a == "--output" || a == "--size" || a == "--underlay")) {
      if (i + 1 == args.size()) return fail("'" + a + "' needs a value");
      const std::string& value = args[++i];
      if (a == "--size") {
        if (!parseSize(value, r.width, r.height))
          return fail("the size must be WIDTHxHEIGHT in pixels, each 1 to " +
                      std::to_string(kLargestSide) + ", not '" + value + "'");
      } else if (a == "--underlay") {
        r.underlays.push_back(value);
      } else {
        r.output = value;
      }
    } else if (!optionsEnded && a.rfind("--output=", 0) == 0) {
      r.output = a.substr(9);
    } else if (!optionsEnded && a.rfind("--underlay=", 0) == 0) {
      r.underlays.push_back(a.substr(11));
    } else if (!optionsEnded && a.rfind("--size=", 0) == 0) {
      if (!parseSize(a.substr(7), r.width, r.height))
        return fail("the size must be WIDTHxHEIGHT in pixels, each 1 to " +
                    std::to_string(kLargestSide) + ", not '" + a.substr(7) + "'");
    } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
      return fail("unknown option '" + a + "'");
    } else {
      r.files.push_back(a);
    }
  }
  if (r.files.empty()) return fail("no map file given");
  if (r.output.empty()) return fail("no output file given (-o OUT.png)");
  return r;
}

// Replaces the output whole or not at all, like the editor's own saving.
bool writePng(const QImage& image, const std::string& path) {
  // QSaveFile writes to a temporary file and puts it in place of the target on commit(), so a
  // failure before that leaves an existing picture as it was. An empty `reason` stands for success
  // below, and each failing branch fills it.
  QSaveFile file(QString::fromStdString(path));
  QString reason;
  if (!file.open(QIODevice::WriteOnly)) {
    reason = file.errorString();
  } else if (reason = writeFastPng(image, file); !reason.isEmpty()) {
    // When the device itself failed, such as on a full disk, its own error text replaces the one
    // from writeFastPng.
    if (file.error() != QFileDevice::NoError) reason = file.errorString();
    file.cancelWriting();
  } else if (!file.commit()) {
    reason = file.errorString();
  }
  if (reason.isEmpty()) return true;
  printFailure(path + ": cannot write: " + reason.toStdString());
  return false;
}

// Whether the files are small enough to be read while Qt starts. Large ones are read
// alone: their records may take nearly all the memory there is, which Qt's start-up must
// not be left to find out (it has no way to fail but to end the program).
bool readAlongsideQt(const std::vector<std::string>& files) {
  constexpr std::uintmax_t kMostBytes = std::uintmax_t{16} << 20;
  std::uintmax_t bytes = 0;
  for (const std::string& path : files) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error) bytes += size;  // one that cannot be read fails at once
  }
  return bytes <= kMostBytes;
}

// A thread running `work`, or none when the system has no thread to give: the caller
// then does the work itself.
template <class Work>
std::thread startThread(Work work) {
  try {
    return std::thread(std::move(work));
  } catch (const std::system_error&) {
    return {};
  }
}

}  // namespace

const char kRenderDetails[] =
    "The files go into the layers as files dropped on a fresh window do: a layer file of a\n"
    "zone given with its base file (zone_2.txt with zone.txt) into its layer and the base file\n"
    "into the base layer, every other file into the first layer still free; more files than\n"
    "layers are reported and nothing is written. The view is fitted to the base layer as after\n"
    "opening it, and the picture is the editor's frame on the parchment underlay. --size is in\n"
    "pixels, 1000x700 unless given. A file that does not read whole is reported and no picture\n"
    "is written.\n"
    "Each --underlay PICTURE is put under the map as Add Underlay Image puts it, in the order\n"
    "given: a picture with a calibration file beside it (PICTURE.calibration) lies on the map\n"
    "where its points say, one without fills the picture alone, as in the window. A picture\n"
    "or a calibration file that cannot be read is reported and nothing is written.\n";

int runRender(const std::vector<std::string>& args) {
  int usageExit = kExitUsage;
  const std::optional<RenderArgs> request = parseArgs(args, usageExit);
  if (!request) return usageExit;

  // The picture needs fonts and a paint engine, not a screen. Set before any thread
  // starts: the environment is no place to write while another thread reads it.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  MapDocument doc;
  View view;
  RenderOptions options;
  ScaleReadout readout;
  PointerState pointer;
  const Navigation nav{view,    doc,     readout, pointer, static_cast<float>(request->width) * kTwipsPerPixel,
                       static_cast<float>(request->height) * kTwipsPerPixel, nullptr};
  // Into the layers as a drop on a fresh window, which fits the view to the base layer.
  // Nothing of Qt: the files are read on a thread of their own while this one starts Qt,
  // its fonts and the surface, which take about as long. What went wrong is told once
  // they are read, as Qt's start-up sets the locale the printing reads.
  std::vector<std::string> messages;
  const auto readFiles = [&] {
    startView(nav);
    const DroppedFiles drop = openFilesTogether(doc, request->files, [&](std::size_t i, MapLayer layer) {
      const std::string& path = request->files[i];
      const int recordsBefore = doc.lineCount() + doc.labelCount();
      if (const Status read = readMapRows(doc, path, layer); !read) {
        messages.push_back(failedLoadMessage(read, doc.lineCount() + doc.labelCount() > recordsBefore));
        return false;
      }
      doc.setLayerFileName(layer, path);
      options.layerVisible[layer] = true;
      reapplyStripZoom(nav);
      if (layer == 0) fitToContent(nav);
      return true;
    });
    if (!drop.unopened.empty()) messages.push_back(noFreeLayerMessage(drop.unopened));
  };
  const bool alongside = RasterBands::usableCpus() > 1;
  std::thread reader = alongside && readAlongsideQt(request->files) ? startThread(readFiles) : std::thread();
  // The font configuration, which Qt's first font loads, takes longer than starting Qt
  // itself: loaded meanwhile, Qt finds it loaded.
#ifdef CARTOVANE_HAS_FONTCONFIG
  std::thread fonts = alongside ? startThread([] { FcInit(); }) : std::thread();
#endif

  static int argc = 1;
  static char name[] = "cartovane-tool";
  static char* argv[] = {name, nullptr};
  std::unique_ptr<QGuiApplication> app;
  if (!QGuiApplication::instance()) app = std::make_unique<QGuiApplication>(argc, argv);
#ifdef CARTOVANE_HAS_FONTCONFIG
  if (fonts.joinable()) fonts.join();
#endif
  registerMapFont();
  QImageSurface surface(QSize(request->width, request->height));
  const QtPicture parchment(parchmentImage());

  if (reader.joinable())
    reader.join();
  else
    readFiles();
  for (const std::string& message : messages) printMessage(message);
  bool told = !messages.empty();

  // The pictures as Add Underlay Image puts them under the window's map, each with the
  // calibration file beside it. One the window would open uncalibrated is reported here:
  // the picture is for checking that calibration.
  std::vector<UnderlayPicture> pictures;
  for (const std::string& path : request->underlays) {
    std::string error;
    std::unique_ptr<Picture> picture = loadQtPicture(path, error);
    if (!picture) {
      told = true;
      printFailure(error);
      continue;
    }
    pictures.push_back(underlayPictureWithCalibration(path, std::move(picture), error));
    if (!error.empty()) {
      told = true;
      printFailure(error);
    }
  }
  if (told) {
    printFailure(request->output + ": not written");
    return kExitFailed;
  }
  // The picture of the map alone, as the window draws it: no tool has left anything on it.
  const UnderlayPicture* onWindow = pictureOnWindow(pictures);
  const std::vector<PlacedPicture> placed = placedPictures(pictures);
  FrameCache frames;
  renderFrame(doc, view, options, {onWindow ? onWindow->picture.get() : &parchment, nullptr, placed}, Overlays{},
              surface, frames);
  if (!writePng(surface.image(), request->output)) return kExitFailed;
  std::printf("%s: %d x %d pixels, %s and %s\n", shown(request->output).c_str(), request->width,
              request->height, counted(doc.lineCount(), "line").c_str(),
              counted(doc.labelCount(), "label").c_str());
  return kExitOk;
}

}  // namespace cartovane::cli
