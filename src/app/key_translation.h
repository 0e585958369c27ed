#pragma once

#include <Qt>

namespace cartovane {

// Qt's mouse buttons, modifiers and keys as the bit sets and virtual-key codes of
// tools/input_codes.h. Unknown keys give 0.
int buttonBits(Qt::MouseButtons buttons);
int modifierBits(Qt::KeyboardModifiers modifiers);
int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);
// The modifier bits of a key event as the core expects them: a press of Shift, Ctrl or Alt
// already counts that key as held, its release no longer does (platforms differ here).
int keyModifierBits(int qtKey, Qt::KeyboardModifiers modifiers, bool pressed);

}  // namespace cartovane
