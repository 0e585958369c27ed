#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "app/qimage_surface.h"
#include "interaction/input.h"
#include "render/view.h"

namespace cartovane {
struct Editor;

// The map surface: shows the image the renderer and the tools draw into and forwards the
// mouse, the keys and dropped files to the core's map handlers, in twips. Children placed
// on it (the label box, the crosshair, the rubber band) show above the image.
//
// Mouse moves come in bursts while a drag outruns the frames. The first move of an event
// loop turn reaches the core at once; the ones after it are held, and only the newest of
// them is handed over when the loop comes round, unless the tool samples every position
// (the tool says so: freehand drawing). A move with other buttons or keys, any other map event and
// flushPendingMove() hand the held move over first, so the core sees events in the order
// they came.
//
// The surface is kept at the widget's logical size and its screen's device pixel ratio; a
// move to a screen of another density makes it again at the new ratio, and the next frame
// draws it afresh. The wheel over the map is the core's (the wheel filter hands it over);
// the map takes it, so nothing behind the map scrolls with it.
class MapWidget : public QWidget {
  Q_OBJECT
 public:
  // afterEvent runs after each call into the core (the window mirrors its controls).
  MapWidget(Editor& ed, std::function<void()> afterEvent, QWidget* parent = nullptr);

  QImageSurface& surface() { return surface_; }
  // Hands a held mouse move to the core now. Whatever reaches the core from elsewhere (a
  // frame, the wheel, a control) calls this first.
  void flushPendingMove();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  struct Move {
    MouseButton held = MouseButton::none;
    Modifiers mods;
    SurfacePoint at;
  };
  void forwarded();
  // Sizes the surface to the widget and its screen; true when that changed anything.
  bool fitSurface();
  bool samplesEveryMove(const Move& move) const;
  void deliver(const Move& move);
  // Marks that a move reached the core in this turn of the event loop.
  void holdMovesThisTurn();

  Editor& ed_;
  std::function<void()> afterEvent_;
  QImageSurface surface_;
  std::optional<Move> pendingMove_;
  bool turnTaken_ = false;  // a move reached the core since the loop last came round
};

}  // namespace cartovane
