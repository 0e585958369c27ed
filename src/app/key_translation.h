#pragma once

#include <Qt>

#include "interaction/input.h"

namespace cartovane {

// Qt's mouse buttons, modifiers and keys as the map's own, translated here once.
// Buttons: none, one of left, right and middle, or `several`; others count as none.
MouseButton mouseButton(Qt::MouseButtons buttons);
Modifiers modifiers(Qt::KeyboardModifiers mods);
Key mapKey(int qtKey);
// The modifiers of a key event as the map expects them: a press of Shift, Ctrl or Alt
// already counts that key as held, its release no longer does (platforms differ here).
Modifiers keyModifiers(int qtKey, Qt::KeyboardModifiers mods, bool pressed);

}  // namespace cartovane
