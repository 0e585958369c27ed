#include "app/panel_scroll.h"

#include <QKeyEvent>

namespace cartovane {

PanelScroll::PanelScroll(QWidget* panel, QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("panelScroll"));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The panel keeps its size; the area around it shows the window's background.
  setWidgetResizable(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setWidget(panel);
}

void PanelScroll::keyPressEvent(QKeyEvent* event) { event->ignore(); }

}  // namespace cartovane
