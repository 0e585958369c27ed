#include "app/menu_shortcuts.h"

#include <QAction>
#include <QGuiApplication>

#include "app/key_translation.h"
#include "editor/editor.h"
#include "tools/dispatch.h"
#include "tools/input_codes.h"

namespace cartovane {

void addMenuShortcut(QAction* action, const QKeySequence& keys, Editor& ed,
                     std::function<void()> afterEvent) {
  action->setShortcut(keys);
  // The window's shortcuts reach the entry wherever the focus is in the window, the map
  // included; the menu shows the keys.
  action->setShortcutContext(Qt::WindowShortcut);
  // Connected after the entry's own command, so this runs once the command is done.
  QObject::connect(action, &QAction::triggered, action, [&ed, afterEvent = std::move(afterEvent)] {
    if (!ed.tools.ctrlKeyDown) return;
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    if (held & Qt::ControlModifier) return;
    map_KeyUp(ed, kKeyCtrl, modifierBits(held));
    if (afterEvent) afterEvent();
  });
}

}  // namespace cartovane
