#pragma once

#include <cstdint>

namespace cartovane {

// Three 8-bit channels in the order red, green, blue; equal when all three are.
struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kPureRed{255, 0, 0};

}  // namespace cartovane
