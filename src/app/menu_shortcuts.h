#pragma once

#include <QKeySequence>
#include <functional>

class QAction;

namespace cartovane {
struct Editor;

// Gives a menu entry a shortcut, shown beside its caption. The key press of a shortcut
// goes to the entry, not to the map, but the map has seen Ctrl go down before it: when the
// entry's command opens a box, Ctrl comes up in the box and the map would go on believing
// it held (Ctrl+click adds to the selection). So after the command the map is told of a
// Ctrl that is no longer down. `afterEvent` mirrors the window.
void addMenuShortcut(QAction* action, const QKeySequence& keys, Editor& ed,
                     std::function<void()> afterEvent);

}  // namespace cartovane
