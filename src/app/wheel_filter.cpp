#include "app/wheel_filter.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <utility>

#include "app/map_widget.h"
#include "editor/editor.h"
#include "editor/navigation_commands.h"

namespace cartovane {
namespace {

// Whether `w` does something of its own with a wheel turn: such a control keeps the
// wheel, even at the end of its range where the turn moves nothing (a slider at its
// maximum must not start zooming the map). A disabled widget passes the wheel on, as Qt
// does. A scroll area counts only while it has something to scroll; the viewport of one
// reaches it through its parent.
bool takesWheel(const QWidget* w, const QWheelEvent& wheel) {
  if (!w->isEnabled()) return false;
  if (qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
      qobject_cast<const QComboBox*>(w) || qobject_cast<const QTabBar*>(w))
    return true;
  if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w)) {
    const bool sideways = std::abs(wheel.angleDelta().x()) > std::abs(wheel.angleDelta().y());
    const QScrollBar* bar = sideways ? area->horizontalScrollBar() : area->verticalScrollBar();
    return bar && bar->minimum() < bar->maximum();
  }
  return false;
}

}  // namespace

WheelFilter::WheelFilter(Editor& ed, QWidget* window, std::function<void()> afterWheel,
                         QObject* parent)
    : QObject(parent), ed_(ed), window_(window), afterWheel_(std::move(afterWheel)) {}

bool WheelFilter::reachesTheCore(const QWheelEvent& wheel) const {
  // The widget Qt will hand the event to, found as Qt finds it, and the parents it then
  // climbs through while they ignore it. The map takes every wheel turn, so what lies
  // behind it never sees one.
  QWidget* under = window_->childAt(wheel.position().toPoint());
  for (QWidget* w = under; w && w != window_; w = w->parentWidget()) {
    if (qobject_cast<MapWidget*>(w)) return true;
    if (takesWheel(w, wheel)) return false;
    if (w->testAttribute(Qt::WA_NoMousePropagation)) break;
  }
  return true;
}

bool WheelFilter::eventFilter(QObject* watched, QEvent* event) {
  // Qt hands a wheel event first to the window's QWindow, then to the widget under the
  // mouse and, while it is ignored, to each parent in turn; an application filter sees
  // every one of those deliveries. Watching only the QWindow counts each event once and
  // covers every child. The core gets the turn unless a control under the mouse (a slider,
  // a spin box, a list) takes it: over the map and over the parts of the window that do
  // nothing with the wheel it zooms or steps Z, over a control it only moves that control.
  if (event->type() == QEvent::Wheel && window_ && watched == window_->windowHandle()) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    // A sideways scroll is not the vertical wheel the core steps with.
    if (wheel->angleDelta().y() != 0 && reachesTheCore(*wheel)) {
      if (beforeWheel_) beforeWheel_();
      wheelTurned(ed_, wheel->angleDelta().y());
      if (afterWheel_) afterWheel_();
    }
  }
  return false;
}

}  // namespace cartovane
