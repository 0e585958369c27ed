#pragma once

#include <string>

#include "document/history_snapshot.h"
#include "editor/editor.h"

namespace cartovane::testing {

// The document as documentText shows it, with the layers' check box captions.
inline std::string documentText(const Editor& ed) { return documentText(ed.doc, &ed.controls.layerCaption); }

}  // namespace cartovane::testing
