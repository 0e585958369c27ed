#pragma once

#include <cstdint>

namespace cartovane {

// The mouse buttons a press or release is about, or a move finds held. `several` stands for
// any two or more at once, which no tool acts on.
enum class MouseButton : std::uint8_t { none, left, right, middle, several };

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;

  bool shiftAlone() const { return shift && !ctrl && !alt; }
  bool any() const { return shift || ctrl || alt; }
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

// The keys the map acts on; every other key is `other`. The shell translates the toolkit's
// keys into these once, at its boundary: the main keyboard's and the keypad's plus and
// minus alike.
enum class Key : std::uint8_t { other, enter, escape, shift, ctrl, left, right, up, down, del, z, plus, minus };

}  // namespace cartovane
