#include "app/map_widget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>
#include <QUrl>
#include <QWheelEvent>
#include <string>
#include <utility>
#include <vector>

#include "app/key_translation.h"
#include "app/qt_convert.h"
#include "editor/editor.h"
#include "editor/map_input.h"
#include "editor/open_map.h"

namespace cartovane {

namespace {

std::vector<std::string> localFiles(const QMimeData* data) {
  std::vector<std::string> files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
  return files;
}

}  // namespace

MapWidget::MapWidget(Editor& ed, std::function<void()> afterEvent, QWidget* parent)
    : QWidget(parent),
      ed_(ed),
      afterEvent_(std::move(afterEvent)),
      surface_(QSize(1, 1), devicePixelRatioF()) {
  setMouseTracking(true);
  setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  setContextMenuPolicy(Qt::PreventContextMenu);
  // The whole widget is painted from the image on every update.
  setAttribute(Qt::WA_OpaquePaintEvent);
  surface_.setShowCallback([this] {
    // A still selection's pulse puts kept frames back, which differ only where the
    // selected records are; the rest of the widget is left as it is on the screen.
    if (const std::optional<QRegion> changed = surface_.changedByRestore())
      update(*changed);
    else
      update();
  });
}

void MapWidget::forwarded() {
  if (afterEvent_) afterEvent_();
}

bool MapWidget::fitSurface() {
  const QSize logical = size();
  const qreal ratio = devicePixelRatioF();
  if (surface_.logicalSize() == logical && surface_.devicePixelRatio() == ratio) return false;
  surface_.resizePixels(logical, ratio);
  return true;
}

bool MapWidget::event(QEvent* event) {
  // Delete, with or without Shift, is the map's own key (with nothing selected it takes
  // back the newest line or label) before Edit > Delete, whose shortcut it also is.
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete && !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
      event->accept();
      return true;
    }
  }
  // Qt tells a widget that its window moved to another screen by this event; the
  // screen's density may differ. The changed surface makes the next frame draw again.
  if (event->type() == QEvent::ScreenChangeInternal && fitSurface()) update();
  return QWidget::event(event);
}

void MapWidget::paintEvent(QPaintEvent* event) {
  // A ratio that changed without a screen change (the screen's own scale was set anew)
  // shows here first.
  fitSurface();
  QPainter p(this);
  const QImage& image = surface_.image();
  const qreal ratio = image.devicePixelRatio();
  // Only what the event asks for is copied; a pulse step asks for a few tiles.
  const QRectF whole(QPointF(0, 0), image.deviceIndependentSize());
  for (const QRect& r : event->region()) {
    const QRectF target = QRectF(r) & whole;
    if (target.isEmpty()) continue;
    const QRectF source(target.x() * ratio, target.y() * ratio, target.width() * ratio,
                        target.height() * ratio);
    p.drawImage(target, image, source);
  }
}

void MapWidget::resizeEvent(QResizeEvent*) { fitSurface(); }

void MapWidget::wheelEvent(QWheelEvent* event) { event->accept(); }

bool MapWidget::samplesEveryMove(const Move& move) const {
  return ed_.tools.samplesEveryMove(move.held);
}

void MapWidget::deliver(const Move& move) {
  mapMove(ed_, move.held, move.mods, move.at);
  forwarded();
}

void MapWidget::flushPendingMove() {
  if (!pendingMove_) return;
  const Move move = *pendingMove_;
  pendingMove_.reset();
  deliver(move);
}

void MapWidget::holdMovesThisTurn() {
  if (turnTaken_) return;
  turnTaken_ = true;
  // Queued behind the events already waiting, so the rest of a burst is held first; the
  // held move then takes this turn's place and the next moves wait for the turn after.
  QMetaObject::invokeMethod(
      this,
      [this] {
        turnTaken_ = false;
        if (!pendingMove_) return;
        flushPendingMove();
        holdMovesThisTurn();
      },
      Qt::QueuedConnection);
}

void MapWidget::mousePressEvent(QMouseEvent* event) {
  // A press or a release ends a burst: the move after it goes straight through.
  flushPendingMove();
  turnTaken_ = false;
  const QPointF at = event->position();
  mapPress(ed_, mouseButton(event->button()), modifiers(event->modifiers()),
           {toTwips(at.x()), toTwips(at.y())});
  forwarded();
}

void MapWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  const Move move{mouseButton(event->buttons()), modifiers(event->modifiers()),
                  {toTwips(at.x()), toTwips(at.y())}};
  if (pendingMove_ && (pendingMove_->held != move.held || pendingMove_->mods != move.mods))
    flushPendingMove();
  if (turnTaken_ && !samplesEveryMove(move)) {
    pendingMove_ = move;
    return;
  }
  flushPendingMove();
  deliver(move);
  holdMovesThisTurn();
}

void MapWidget::mouseReleaseEvent(QMouseEvent* event) {
  flushPendingMove();
  turnTaken_ = false;
  const QPointF at = event->position();
  mapRelease(ed_, mouseButton(event->button()), modifiers(event->modifiers()),
             {toTwips(at.x()), toTwips(at.y())});
  forwarded();
}

void MapWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends this in place of the second press: the tools hear that press as ever (a
  // Line chain takes its point, a Pointer click toggles), then the double-click itself.
  mousePressEvent(event);
  const QPointF at = event->position();
  mapDoubleClick(ed_, mouseButton(event->button()), modifiers(event->modifiers()),
                 {toTwips(at.x()), toTwips(at.y())});
  forwarded();
}

void MapWidget::keyPressEvent(QKeyEvent* event) {
  flushPendingMove();
  mapKeyDown(ed_, mapKey(event->key()), keyModifiers(event->key(), event->modifiers(), true));
  forwarded();
}

void MapWidget::keyReleaseEvent(QKeyEvent* event) {
  // Some platforms repeat a held key as release and press pairs; only the last release
  // is a real one.
  if (event->isAutoRepeat()) return;
  flushPendingMove();
  mapKeyUp(ed_, mapKey(event->key()), keyModifiers(event->key(), event->modifiers(), false));
  forwarded();
}

void MapWidget::enterEvent(QEnterEvent* event) {
  flushPendingMove();
  const QPointF at = event->position();
  mapEntered(ed_, {toTwips(at.x()), toTwips(at.y())});
  forwarded();
}

void MapWidget::leaveEvent(QEvent*) {
  flushPendingMove();
  mapLeft(ed_);
  forwarded();
}

void MapWidget::dragEnterEvent(QDragEnterEvent* event) {
  if (!localFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void MapWidget::dragMoveEvent(QDragMoveEvent* event) {
  if (!localFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void MapWidget::dropEvent(QDropEvent* event) {
  const std::vector<std::string> files = localFiles(event->mimeData());
  if (files.empty()) return;
  event->acceptProposedAction();
  flushPendingMove();
  openDroppedFiles(ed_, ed_, ed_, ed_, ed_.controls, files);
  forwarded();
}

}  // namespace cartovane
