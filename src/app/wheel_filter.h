#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <utility>

class QWheelEvent;
class QWidget;

namespace cartovane {
struct Editor;

// Sees every wheel event of one top-level window before the window handles it, and hands
// it to the core's wheel handler once, unless it is meant for a control that does
// something with the wheel itself (a slider, a spin box, a scroll area with something to
// scroll): the wheel over such a control belongs to it alone. Installed on the
// application; it never consumes an event, so every widget still gets its wheel as before.
class WheelFilter : public QObject {
  Q_OBJECT
 public:
  // afterWheel runs after each call into the core (the window mirrors its controls).
  WheelFilter(Editor& ed, QWidget* window, std::function<void()> afterWheel = {},
              QObject* parent = nullptr);
  // Runs before each call into the core (the map hands over a mouse move it holds).
  void setBeforeWheel(std::function<void()> beforeWheel) { beforeWheel_ = std::move(beforeWheel); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool reachesTheCore(const QWheelEvent& wheel) const;

  Editor& ed_;
  QPointer<QWidget> window_;
  std::function<void()> afterWheel_;
  std::function<void()> beforeWheel_;
};

}  // namespace cartovane
