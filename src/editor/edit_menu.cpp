#include "editor/edit_menu.h"

#include "document/map_file.h"
#include "editor/editor.h"
#include "editor/layers.h"

namespace cartovane {

namespace {

std::string caption(const char* verb, const std::string& step) {
  return step.empty() ? std::string(verb) : std::string(verb) + " " + step;
}

// The captions show each layer's file as the commands that name layers set them: the
// file's name, or the layer's default name when it has none.
void showRestoredNames(Editor& ed, LayerMask renamed) {
  for (MapLayer l = 0; l < kLayerCount; ++l) {
    if (!(renamed & layerBit(l))) continue;
    const std::string& path = ed.doc.layerFileName(l);
    ed.controls.layerCaption[l] = path.empty() ? layerDefaultName(l) : fileNameOfPath(path);
  }
}

void afterStep(Editor& ed, const History::Result& result) {
  if (!result.applied) return;
  showRestoredNames(ed, result.renamedLayers);
  drawFrame(ed);
}

}  // namespace

EditMenu editMenu(const Editor& ed) {
  EditMenu menu;
  menu.undoEnabled = ed.history.canUndo();
  menu.redoEnabled = ed.history.canRedo();
  if (menu.undoEnabled) menu.undoCaption = caption("Undo", ed.history.undoName());
  if (menu.redoEnabled) menu.redoCaption = caption("Redo", ed.history.redoName());
  return menu;
}

void undo(Editor& ed) {
  const std::optional<ViewBeforeClose> reopened = viewBeforeClose(ed);
  const History::Result result = ed.history.undo(ed.doc);
  if (result.applied && reopened) putViewBack(ed, *reopened);
  afterStep(ed, result);
}

void redo(Editor& ed) { afterStep(ed, ed.history.redo(ed.doc)); }

}  // namespace cartovane
