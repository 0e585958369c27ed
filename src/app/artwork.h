#pragma once

#include <QIcon>
#include <QImage>

namespace cartovane {

// The program's own pictures, drawn in code so that they are the same on every run.

inline constexpr int kToolIconWidth = 17;
inline constexpr int kToolIconHeight = 16;

inline constexpr int kParchmentWidth = 505;
inline constexpr int kParchmentHeight = 386;

// The built-in underlay: aged parchment, 505 x 386 pixels, made once at build time.
QImage parchmentImage();
// Draws the parchment from its noise, as the build does; tens of milliseconds.
QImage generateParchment();
// The tracing-paper veil: 1024 x 768, a checkerboard of 2 x 2-pixel white and black cells.
QImage meshImage();
// The seven tool buttons, by tool number (0 Pointer ... 6 Crosshair), 17 x 16 with
// transparency; a null image for any other index.
QImage toolImage(int index);
// The "Fit content to screen" button, 24 x 24.
QImage fitImage();
// The window's icon, 32 x 32: a folded map.
QImage windowImage();

QIcon toolIcon(int index);
QIcon fitIcon();
QIcon windowIcon();

}  // namespace cartovane
