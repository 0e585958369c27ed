#include "app/client_scroll.h"

#include <QKeyEvent>
#include <algorithm>

#include "app/map_widget.h"

namespace cartovane {

ClientScroll::ClientScroll(QWidget* client, QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("clientScroll"));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(true);
  setWidget(client);
}

int ClientScroll::panelsBottom() const {
  int bottom = 0;
  if (const QWidget* client = widget())
    for (const QObject* child : client->children()) {
      const auto* w = qobject_cast<const QWidget*>(child);
      if (!w || w->isWindow() || w->isHidden() || qobject_cast<const MapWidget*>(w)) continue;
      bottom = std::max(bottom, w->geometry().bottom() + 1);
    }
  return bottom;
}

void ClientScroll::resizeEvent(QResizeEvent* event) {
  // Measured at each resize, so panels built or moved since the last one count; the scroll
  // area then decides from it whether a scroll bar is needed.
  if (QWidget* client = widget()) {
    const int needed = panelsBottom();
    if (client->minimumHeight() != needed) client->setMinimumHeight(needed);
  }
  QScrollArea::resizeEvent(event);
}

void ClientScroll::keyPressEvent(QKeyEvent* event) { event->ignore(); }

}  // namespace cartovane
