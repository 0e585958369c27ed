#include <gtest/gtest.h>

#include "app/key_translation.h"
#include "interaction/input.h"

namespace cartovane {
namespace {

// A key event as Qt delivers it. The map's key depends on the key alone; the modifiers
// are those the event carries, so that a key read differently with Shift, Ctrl or the
// keypad flag would show here.
struct KeyCase {
  int qtKey;
  Qt::KeyboardModifiers modifiers;
  Key key;
};

TEST(KeyTranslation, QtKeysBecomeTheKeysTheMapActsOn) {
  const KeyCase cases[] = {
      {Qt::Key_Plus, Qt::NoModifier, Key::plus},
      {Qt::Key_Plus, Qt::ShiftModifier, Key::plus},  // "+" is Shift and "=" on most keyboards
      {Qt::Key_Equal, Qt::NoModifier, Key::plus},
      {Qt::Key_Minus, Qt::NoModifier, Key::minus},
      {Qt::Key_Underscore, Qt::ShiftModifier, Key::minus},
      {Qt::Key_Plus, Qt::KeypadModifier, Key::plus},  // the keypad's zoom like the main keys
      {Qt::Key_Minus, Qt::KeypadModifier, Key::minus},
      {Qt::Key_Left, Qt::NoModifier, Key::left},
      {Qt::Key_Right, Qt::ShiftModifier, Key::right},
      {Qt::Key_Up, Qt::NoModifier, Key::up},
      {Qt::Key_Down, Qt::ControlModifier, Key::down},
      {Qt::Key_Left, Qt::KeypadModifier, Key::left},  // keypad arrows with Num Lock off
      {Qt::Key_Delete, Qt::NoModifier, Key::del},
      {Qt::Key_Delete, Qt::ShiftModifier, Key::del},
      {Qt::Key_Escape, Qt::NoModifier, Key::escape},
      {Qt::Key_Return, Qt::NoModifier, Key::enter},
      {Qt::Key_Enter, Qt::KeypadModifier, Key::enter},
      {Qt::Key_Z, Qt::NoModifier, Key::z},
      {Qt::Key_Z, Qt::ShiftModifier, Key::z},
      {Qt::Key_A, Qt::NoModifier, Key::other},  // letters but Z, and digits, are no map key
      {Qt::Key_5, Qt::NoModifier, Key::other},
      {Qt::Key_Control, Qt::ControlModifier, Key::ctrl},
      {Qt::Key_Shift, Qt::ShiftModifier, Key::shift},
      {Qt::Key_F1, Qt::NoModifier, Key::other},
      {Qt::Key_Space, Qt::NoModifier, Key::other},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(mapKey(c.qtKey), c.key)
        << "Qt key 0x" << std::hex << c.qtKey << " modifiers 0x" << c.modifiers.toInt();
}

TEST(KeyTranslation, ButtonsAndModifiersBecomeTheMapsOwn) {
  const struct {
    Qt::MouseButtons qt;
    MouseButton button;
  } buttons[] = {
      {Qt::NoButton, MouseButton::none},
      {Qt::LeftButton, MouseButton::left},
      {Qt::RightButton, MouseButton::right},
      {Qt::MiddleButton, MouseButton::middle},
      {Qt::LeftButton | Qt::RightButton, MouseButton::several},
      {Qt::BackButton, MouseButton::none},
  };
  for (const auto& c : buttons)
    EXPECT_EQ(mouseButton(c.qt), c.button) << "Qt buttons 0x" << std::hex << c.qt.toInt();

  const struct {
    Qt::KeyboardModifiers qt;
    Modifiers mods;
  } mods[] = {
      {Qt::NoModifier, Modifiers{}},
      {Qt::ShiftModifier, Modifiers{.shift = true}},
      {Qt::ControlModifier, Modifiers{.ctrl = true}},
      {Qt::AltModifier, Modifiers{.alt = true}},
      {Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier,
       Modifiers{.shift = true, .ctrl = true}},
  };
  for (const auto& c : mods)
    EXPECT_EQ(modifiers(c.qt), c.mods) << "Qt modifiers 0x" << std::hex << c.qt.toInt();
}

struct ModifierKeyCase {
  int qtKey;
  Qt::KeyboardModifiers reported;
  bool pressed;
  Modifiers held;
};

TEST(KeyTranslation, AModifierKeyCountsAsHeldFromItsPressToItsRelease) {
  // Platforms disagree on whether a modifier's own event already carries its flag.
  constexpr Modifiers none{}, shift{.shift = true}, ctrl{.ctrl = true}, alt{.alt = true};
  const ModifierKeyCase cases[] = {
      {Qt::Key_Shift, Qt::NoModifier, true, shift},
      {Qt::Key_Shift, Qt::ShiftModifier, true, shift},
      {Qt::Key_Shift, Qt::ShiftModifier, false, none},
      {Qt::Key_Shift, Qt::NoModifier, false, none},
      {Qt::Key_Shift, Qt::ControlModifier, false, ctrl},
      {Qt::Key_Control, Qt::NoModifier, true, ctrl},
      {Qt::Key_Control, Qt::ControlModifier | Qt::ShiftModifier, false, shift},
      {Qt::Key_Alt, Qt::NoModifier, true, alt},
      {Qt::Key_Right, Qt::ShiftModifier, true, shift},
      {Qt::Key_Right, Qt::ShiftModifier, false, shift},
      {Qt::Key_Right, Qt::NoModifier, false, none},
  };
  for (const ModifierKeyCase& c : cases)
    EXPECT_EQ(keyModifiers(c.qtKey, c.reported, c.pressed), c.held)
        << "Qt key 0x" << std::hex << c.qtKey << (c.pressed ? " press" : " release");
}

}  // namespace
}  // namespace cartovane
