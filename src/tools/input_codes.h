#pragma once

namespace cartovane {

// Mouse buttons and modifier keys as bit sets, and key codes as virtual-key numbers; the
// shell translates the toolkit's events into these once, at its boundary.
inline constexpr int kButtonLeft = 1;
inline constexpr int kButtonRight = 2;
inline constexpr int kButtonMiddle = 4;

inline constexpr int kShiftMask = 1;
inline constexpr int kCtrlMask = 2;
inline constexpr int kAltMask = 4;

inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyShift = 16;
inline constexpr int kKeyCtrl = 17;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyDelete = 46;
inline constexpr int kKeyZ = 90;
inline constexpr int kKeyAdd = 107;       // keypad plus
inline constexpr int kKeySubtract = 109;  // keypad minus
inline constexpr int kKeyPlus = 187;      // "=" / "+" of the main keyboard
inline constexpr int kKeyMinus = 189;     // "-" / "_" of the main keyboard

}  // namespace cartovane
