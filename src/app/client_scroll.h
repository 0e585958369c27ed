#pragma once

#include <QScrollArea>

namespace cartovane {

// Holds the window's client area, whose panels stand at fixed places. While the window is
// tall enough for the panels the client fills it exactly and no scroll bar shows, so every
// panel is where it always was; on a screen too small for them (a large scale factor on a
// small screen) the client keeps the height the panels need and a vertical scroll bar
// reaches the part below the window's edge. Horizontally nothing scrolls: the panels
// follow the window's right edge. The map under the mouse keeps the wheel to itself.
class ClientScroll : public QScrollArea {
  Q_OBJECT
 public:
  explicit ClientScroll(QWidget* client, QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Keys a control leaves alone pass on to the window as they did without the scroll
  // area: an arrow key must not move the client under the user's hand.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The lowest bottom edge of the client's panels; the map follows the window and is not
  // one of them.
  int panelsBottom() const;
};

}  // namespace cartovane
