#include <gtest/gtest.h>

#include "app/key_translation.h"
#include "interaction/input.h"

namespace cartovane {
namespace {

struct KeyCase {
  int qtKey;
  Qt::KeyboardModifiers modifiers;
  int code;
};

TEST(KeyTranslation, QtKeysBecomeTheVirtualKeyCodesTheMapHandlersUse) {
  const KeyCase cases[] = {
      {Qt::Key_Plus, Qt::NoModifier, Key::plus},
      {Qt::Key_Plus, Qt::ShiftModifier, Key::plus},  // "+" is Shift and "=" on most keyboards
      {Qt::Key_Equal, Qt::NoModifier, Key::plus},
      {Qt::Key_Minus, Qt::NoModifier, Key::minus},
      {Qt::Key_Underscore, Qt::ShiftModifier, Key::minus},
      {Qt::Key_Plus, Qt::KeypadModifier, Key::plus},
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
      {Qt::Key_A, Qt::NoModifier, 65},
      {Qt::Key_5, Qt::NoModifier, 53},
      {Qt::Key_Control, Qt::ControlModifier, Key::ctrl},
      {Qt::Key_Shift, Qt::ShiftModifier, Key::shift},
      {Qt::Key_F1, Qt::NoModifier, 0},
      {Qt::Key_Space, Qt::NoModifier, 0},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(virtualKeyCode(c.qtKey, c.modifiers), c.code)
        << "Qt key 0x" << std::hex << c.qtKey << " modifiers 0x" << c.modifiers.toInt();
}

TEST(KeyTranslation, ButtonsAndModifiersBecomeBitSets) {
  EXPECT_EQ(buttonBits(Qt::NoButton), 0);
  EXPECT_EQ(buttonBits(Qt::LeftButton), MouseButton::left);
  EXPECT_EQ(buttonBits(Qt::RightButton), MouseButton::right);
  EXPECT_EQ(buttonBits(Qt::MiddleButton), MouseButton::middle);
  EXPECT_EQ(buttonBits(Qt::LeftButton | Qt::RightButton), MouseButton::left | MouseButton::right);
  EXPECT_EQ(buttonBits(Qt::BackButton), 0);

  EXPECT_EQ(modifierBits(Qt::NoModifier), 0);
  EXPECT_EQ(modifierBits(Qt::ShiftModifier), kShiftMask);
  EXPECT_EQ(modifierBits(Qt::ControlModifier), kCtrlMask);
  EXPECT_EQ(modifierBits(Qt::AltModifier), kAltMask);
  EXPECT_EQ(modifierBits(Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier),
            kShiftMask | kCtrlMask);
}

struct ModifierKeyCase {
  int qtKey;
  Qt::KeyboardModifiers reported;
  bool pressed;
  int bits;
};

TEST(KeyTranslation, AModifierKeyCountsAsHeldFromItsPressToItsRelease) {
  // Platforms disagree on whether a modifier's own event already carries its flag.
  const ModifierKeyCase cases[] = {
      {Qt::Key_Shift, Qt::NoModifier, true, kShiftMask},
      {Qt::Key_Shift, Qt::ShiftModifier, true, kShiftMask},
      {Qt::Key_Shift, Qt::ShiftModifier, false, 0},
      {Qt::Key_Shift, Qt::NoModifier, false, 0},
      {Qt::Key_Shift, Qt::ControlModifier, false, kCtrlMask},
      {Qt::Key_Control, Qt::NoModifier, true, kCtrlMask},
      {Qt::Key_Control, Qt::ControlModifier | Qt::ShiftModifier, false, kShiftMask},
      {Qt::Key_Alt, Qt::NoModifier, true, kAltMask},
      {Qt::Key_Right, Qt::ShiftModifier, true, kShiftMask},
      {Qt::Key_Right, Qt::ShiftModifier, false, kShiftMask},
      {Qt::Key_Right, Qt::NoModifier, false, 0},
  };
  for (const ModifierKeyCase& c : cases)
    EXPECT_EQ(keyModifierBits(c.qtKey, c.reported, c.pressed), c.bits)
        << "Qt key 0x" << std::hex << c.qtKey << (c.pressed ? " press" : " release");
}

}  // namespace
}  // namespace cartovane
