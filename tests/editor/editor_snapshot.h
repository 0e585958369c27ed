#pragma once

#include <string>

#include "document/history_snapshot.h"
#include "editor/editor.h"
#include "editor/mirror.h"
#include "editor/mirror.h"

namespace cartovane::testing {

// The document as documentText shows it, with the layers' check box captions.
inline std::string documentText(const Editor& ed) {
  const ShownControls shown = shownControls(ed);
  return documentText(ed.doc, &shown.layerCaption);
}

}  // namespace cartovane::testing
