/*
 * Keeps the program's name in one constant that includers share.
 */
#pragma once

namespace cartovane {
inline constexpr const char* kApplicationName = "Cartovane";
}
