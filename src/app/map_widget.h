#pragma once

#include <QWidget>
#include <functional>

#include "app/qimage_surface.h"

namespace cartovane {
struct Editor;

// The map surface: shows the image the renderer and the tools draw into and forwards the
// mouse, the keys and dropped files to the core's map handlers, in twips. Children placed
// on it (the label box, the crosshair, the rubber band) show above the image.
class MapWidget : public QWidget {
  Q_OBJECT
 public:
  // afterEvent runs after each call into the core (the window mirrors its controls).
  MapWidget(Editor& ed, std::function<void()> afterEvent, QWidget* parent = nullptr);

  QImageSurface& surface() { return surface_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void forwarded();

  Editor& ed_;
  std::function<void()> afterEvent_;
  QImageSurface surface_;
};

}  // namespace cartovane
