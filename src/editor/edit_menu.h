#pragma once

#include <string>

namespace cartovane {
struct Editor;
struct Zone;

// What the Edit menu shows: "Undo" / "Redo" followed by the name of the step each would
// take, and whether there is one.
struct EditMenu {
  std::string undoCaption = "Undo";
  bool undoEnabled = false;
  std::string redoCaption = "Redo";
  bool redoEnabled = false;
};
EditMenu editMenu(const Zone& zone);

// Take back, or make again, one step of the history: the records, their order, their
// layer, the layers' file names and the captions that show them. Records come back
// unselected. Nothing happens while there is no step to take.
void undo(Editor& ed);
void redo(Editor& ed);

// Edit > Delete: the selected records of every layer go, as one step. Unlike the Delete
// key over the map, nothing goes when nothing is selected: an entry named for the
// selection takes back no newest line.
void deleteSelectedRecords(Editor& ed);

}  // namespace cartovane
