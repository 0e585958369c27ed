#include "app/menu_shortcuts.h"

#include <QAction>
#include <QGuiApplication>

#include "app/key_translation.h"
#include "editor/editor.h"
#include "editor/map_input.h"

namespace cartovane {

void addMenuShortcut(QAction* action, const QKeySequence& keys, Editor& ed,
                     std::function<void()> afterEvent) {
  action->setShortcut(keys);
  // The window's shortcuts reach the entry wherever the focus is in the window, the map
  // included; the menu shows the keys.
  action->setShortcutContext(Qt::WindowShortcut);
  // Connected after the entry's own command, so this runs once the command is done.
  QObject::connect(action, &QAction::triggered, action, [&ed, afterEvent = std::move(afterEvent)] {
    if (!ed.pointer.ctrlDown) return;
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    if (held & Qt::ControlModifier) return;
    mapKeyUp(ed, Key::ctrl, modifiers(held));
    if (afterEvent) afterEvent();
  });
}

}  // namespace cartovane
