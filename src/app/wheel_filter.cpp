#include "app/wheel_filter.h"

#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <utility>

#include "editor/editor.h"
#include "editor/navigation_commands.h"

namespace cartovane {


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
      if (beforeWheel_) beforeWheel_();
      wheelTurned(ed_, wheel->angleDelta().y());
      if (afterWheel_) afterWheel_();
    }
  }
  return false;
}

}  // namespace cartovane
