#pragma once

#include <QScrollArea>

namespace cartovane {

// Holds the option panel below the tool panel, at the window's right edge. While the
// client area is tall enough the whole panel shows and no scroll bar does; on a screen too
// short for it (a large scale factor on a small screen) a vertical scroll bar reaches the
// part below the window's edge. Only the panel moves: the map and the tool panel stay
// where they are. Nothing scrolls sideways.
class PanelScroll : public QScrollArea {
  Q_OBJECT
 public:
  explicit PanelScroll(QWidget* panel, QWidget* parent = nullptr);

 protected:
  // Keys a control leaves alone pass on to the window as they did without the scroll
  // area: an arrow key must not move the panel under the user's hand.
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace cartovane
