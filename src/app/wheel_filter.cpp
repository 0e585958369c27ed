#include "app/wheel_filter.h"

#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <utility>

#include "editor/editor.h"
#include "navigation/wheel.h"

namespace cartovane {

namespace {

// The key-state word a wheel message carries: buttons and the Shift and Ctrl keys. The
// core does not use it; it is passed for completeness.
int wheelKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  int keys = 0;
  if (buttons & Qt::LeftButton) keys |= 0x01;
  if (buttons & Qt::RightButton) keys |= 0x02;
  if (modifiers & Qt::ShiftModifier) keys |= 0x04;
  if (modifiers & Qt::ControlModifier) keys |= 0x08;
  if (buttons & Qt::MiddleButton) keys |= 0x10;
  return keys;
}

}  // namespace

WheelFilter::WheelFilter(Editor& ed, QWidget* window, std::function<void()> afterWheel,
                         QObject* parent)
    : QObject(parent), ed_(ed), window_(window), afterWheel_(std::move(afterWheel)) {}

bool WheelFilter::eventFilter(QObject* watched, QEvent* event) {
  // Qt hands a wheel event first to the window's QWindow, then to the widget under the
  // mouse and, while it is ignored, to each parent in turn; an application filter sees
  // every one of those deliveries. Watching only the QWindow counts each event once and
  // covers every child, which is what a hook in front of the window procedure would see.
  if (event->type() == QEvent::Wheel && window_ && watched == window_->windowHandle()) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    // A sideways scroll is not the vertical wheel the core steps with.
    if (wheel->angleDelta().y() != 0) {
      const QPoint global = wheel->globalPosition().toPoint();
      if (beforeWheel_) beforeWheel_();
      onMouseWheel(ed_, wheelKeyState(wheel->buttons(), wheel->modifiers()),
                   wheel->angleDelta().y(), global.x(), global.y());
      if (afterWheel_) afterWheel_();
    }
  }
  return false;
}

}  // namespace cartovane
