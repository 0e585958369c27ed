#include "editor/window_title.h"

#include "document/map_file.h"
#include "editor/parts.h"
#include "editor/guard.h"

namespace cartovane {

std::string programTitle() { return std::string("Cartovane v") + CARTOVANE_VERSION; }

std::string windowTitle(const Zone& zone) {
  const std::string& path = zone.doc.layerFileName(0);
  std::string title;
  if (path.empty()) {
    title = programTitle();
  } else {
    // A name that ends in a separator has no file part; the whole name still tells the
    // user which file it is.
    const std::string name = fileNameOfPath(path);
    title = (name.empty() ? path : name) + " \u2014 Cartovane";
  }
  return hasUnsavedWork(zone) ? "*" + title : title;
}

}  // namespace cartovane
