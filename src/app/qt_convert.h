#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cmath>

#include "document/colour.h"
#include "editor/controls.h"
#include "render/surface.h"

namespace cartovane {

// The core works in twips and Rgb; the widgets in logical pixels (kTwipsPerPixel to a
// pixel) and QColor. Convert only here.

inline int toPixels(float twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
inline float toTwips(double pixels) { return static_cast<float>(pixels * kTwipsPerPixel); }

inline QRect toPixelRect(float left, float top, float width, float height) {
  return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}
inline QRect toPixelRect(const ControlRect& r) { return toPixelRect(r.left, r.top, r.width, r.height); }

inline QColor toQColor(Rgb c) { return QColor(c.red, c.green, c.blue); }

// The object name of the `index`th of a row of widgets: "chkLayer(2)".
inline QString indexedName(const char* base, int index) {
  return QString::fromLatin1(base) + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

}  // namespace cartovane
