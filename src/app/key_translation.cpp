#include "app/key_translation.h"

#include "tools/input_codes.h"

namespace cartovane {

int buttonBits(Qt::MouseButtons buttons) {
  int bits = 0;
  if (buttons & Qt::LeftButton) bits |= kButtonLeft;
  if (buttons & Qt::RightButton) bits |= kButtonRight;
  if (buttons & Qt::MiddleButton) bits |= kButtonMiddle;
  return bits;
}

int modifierBits(Qt::KeyboardModifiers modifiers) {
  int bits = 0;
  if (modifiers & Qt::ShiftModifier) bits |= kShiftMask;
  if (modifiers & Qt::ControlModifier) bits |= kCtrlMask;
  if (modifiers & Qt::AltModifier) bits |= kAltMask;
  return bits;
}

int keyModifierBits(int qtKey, Qt::KeyboardModifiers modifiers, bool pressed) {
  int own = 0;
  if (qtKey == Qt::Key_Shift) own = kShiftMask;
  if (qtKey == Qt::Key_Control) own = kCtrlMask;
  if (qtKey == Qt::Key_Alt) own = kAltMask;
  const int bits = modifierBits(modifiers);
  return pressed ? (bits | own) : (bits & ~own);
}

int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
  // The keypad's plus and minus zoom like the main keyboard's but have codes of their own;
  // Qt tells them apart only by the keypad modifier.
  const bool keypad = modifiers & Qt::KeypadModifier;
  switch (qtKey) {
    case Qt::Key_Plus:
      return keypad ? kKeyAdd : kKeyPlus;
    case Qt::Key_Equal:
      return kKeyPlus;
    case Qt::Key_Minus:
      return keypad ? kKeySubtract : kKeyMinus;
    case Qt::Key_Underscore:
      return kKeyMinus;
    case Qt::Key_Left:
      return kKeyLeft;
    case Qt::Key_Right:
      return kKeyRight;
    case Qt::Key_Up:
      return kKeyUp;
    case Qt::Key_Down:
      return kKeyDown;
    case Qt::Key_Delete:
      return kKeyDelete;
    case Qt::Key_Escape:
      return kKeyEscape;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kKeyEnter;
    case Qt::Key_Shift:
      return kKeyShift;
    case Qt::Key_Control:
      return kKeyCtrl;
    default:
      break;
  }
  // Letters and digits have the same numbers in both worlds.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
  return 0;
}

}  // namespace cartovane
