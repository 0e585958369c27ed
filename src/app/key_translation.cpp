/*
 * Turns Qt's input values into the map's own with stateless functions, where keyModifiers starts
 * from the result of modifiers and then corrects it for the key that caused the event.
 */
#include "app/key_translation.h"

namespace cartovane {

MouseButton mouseButton(Qt::MouseButtons buttons) {
  const bool left = buttons & Qt::LeftButton;
  const bool right = buttons & Qt::RightButton;
  const bool middle = buttons & Qt::MiddleButton;
  const int count = int(left) + int(right) + int(middle);
  // This must come before the single tests: left and right together give a count of 2, and the
  // next line alone would report left.
  if (count > 1) return MouseButton::several;
  if (left) return MouseButton::left;
  if (right) return MouseButton::right;
  if (middle) return MouseButton::middle;
  return MouseButton::none;
}

Modifiers modifiers(Qt::KeyboardModifiers mods) {
  // The values are positional, in the order shift, ctrl, alt.
  return {bool(mods & Qt::ShiftModifier), bool(mods & Qt::ControlModifier), bool(mods & Qt::AltModifier)};
}

Modifiers keyModifiers(int qtKey, Qt::KeyboardModifiers mods, bool pressed) {
  Modifiers m = modifiers(mods);
  bool* own = qtKey == Qt::Key_Shift     ? &m.shift
              : qtKey == Qt::Key_Control ? &m.ctrl
              : qtKey == Qt::Key_Alt     ? &m.alt
                                         : nullptr;
  // Only the event's own key is overwritten: releasing Shift with Ctrl down clears shift and keeps
  // ctrl. Other keys leave own null.
  if (own) *own = pressed;
  return m;
}

Key mapKey(int qtKey) {
  // The keypad's plus and minus zoom like the main keyboard's; "=" and "_" share their keys.
  switch (qtKey) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      return Key::plus;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
      return Key::minus;
    case Qt::Key_Left:
      return Key::left;
    case Qt::Key_Right:
      return Key::right;
    case Qt::Key_Up:
      return Key::up;
    case Qt::Key_Down:
      return Key::down;
    case Qt::Key_Delete:
      return Key::del;
    case Qt::Key_Escape:
      return Key::escape;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return Key::enter;
    case Qt::Key_Shift:
      return Key::shift;
    case Qt::Key_Control:
      return Key::ctrl;
    case Qt::Key_Z:
      return Key::z;
    // Alt lands here too, so it reaches the map only as a modifier.
    default:
      return Key::other;
  }
}

}  // namespace cartovane
