/*
 * Carries out undo, redo and delete on the document through its history, and works out the
 * captions the Edit menu shows for them. Undo and redo both read the step's name first, then move
 * the history, then pass the result to a shared ending that reports and redraws only if a step was
 * applied. Delete reports its own outcome.
 */
#include "editor/edit_menu.h"

#include "document/map_file.h"
#include "editor/editor.h"
#include "editor/layers.h"
#include "editor/status_text.h"
#include "interaction/selection.h"

namespace cartovane {

namespace {

std::string caption(const char* verb, const std::string& step) {
  return step.empty() ? std::string(verb) : std::string(verb) + " " + step;
}

// A step that was not applied leaves the status text and the map alone. With a step named "Move"
// the report reads "Undone: Move"; a step without a name gives just "Undone".
void afterStep(Zone& zone, Viewport& viewport, const ToolBench& bench, const GameLink& game, Controls& controls,
               const History::Result& result, const char* done, const std::string& step) {
  if (!result.applied) return;
  reportDone(controls, step.empty() ? std::string(done) : std::string(done) + ": " + step);
  drawFrame(zone, viewport, bench, game, controls);
}

}  // namespace

EditMenu editMenu(const Zone& zone) {
  EditMenu menu;
  menu.undoEnabled = zone.history.canUndo();
  menu.redoEnabled = zone.history.canRedo();
  // The name is asked for only when there is a step; otherwise the struct's plain "Undo" stays.
  if (menu.undoEnabled) menu.undoCaption = caption("Undo", zone.history.undoName());
  if (menu.redoEnabled) menu.redoCaption = caption("Redo", zone.history.redoName());
  return menu;
}

// The step's name is taken before the step moves to the other side of the history.
void undo(Editor& ed) {
  const std::string step = ed.history.canUndo() ? ed.history.undoName() : std::string();
  // Asked before the history moves, and put back only once the undo has been applied.
  const std::optional<ViewBeforeClose> reopened = viewBeforeClose(ed);
  const History::Result result = ed.history.undo(ed.doc);
  if (result.applied && reopened) putViewBack(ed, ed.controls, *reopened);
  afterStep(ed, ed, ed, ed, ed.controls, result, "Undone", step);
}

void redo(Editor& ed) {
  // Read in a statement of its own: as an argument beside the redo call below, it could be
  // evaluated after the step had moved.
  const std::string step = ed.history.canRedo() ? ed.history.redoName() : std::string();
  afterStep(ed, ed, ed, ed, ed.controls, ed.history.redo(ed.doc), "Redone", step);
}

void deleteSelectedRecords(Editor& ed) {
  // Counted before the deletion, which takes the selected records away: 3 lines and 2 labels are
  // reported as 5 records.
  const std::size_t selected = ed.doc.selectedLineCount() + ed.doc.selectedLabelCount();
  if (!deleteSelection(ed.doc, ed.history)) {
    reportDone(ed.controls, "Nothing deleted: no line or label is selected");
    return;
  }
  reportDone(ed.controls, countedName("Deleted", selected, "record"));
  drawFrame(ed, ed, ed, ed, ed.controls);
}

}  // namespace cartovane
