/*
 * Paints the panels' small controls by hand and turns the events Qt delivers to them into signals,
 * leaving what a press or a step means to whoever is connected. Setters store a value and ask for
 * a repaint, and paintEvent later draws from the stored state. Swatch and ImageButton also take
 * keys, and hand those they have no use for to QWidget's handler, which leaves them to the parent.
 * WrappingCheckBox keeps the toggling of QCheckBox but replaces its drawing and hit area,
 * measuring the caption with the same helpers it paints with.
 */
#include "app/panel_widgets.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <qdrawutil.h>

#include "app/key_translation.h"

namespace cartovane {

namespace {

// Tab reaches the panel's own controls, but a click leaves the keyboard with the map: its
// keys keep working after a tool or a colour is picked with the mouse.
constexpr Qt::FocusPolicy kPanelFocus = Qt::TabFocus;

// Qt tells the main Enter key (Key_Return) from the keypad's (Key_Enter); both count.
bool isActivationKey(int key) { return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter; }

// The dotted focus frame just inside a control's edge.
void paintFocus(QWidget* w, QPainter& p) {
  if (!w->hasFocus()) return;
  QStyleOptionFocusRect focus;
  focus.initFrom(w);
  // Two pixels in, the frame stays clear of the one-pixel shaded border: a 20 by 20 control gets a
  // 16 by 16 frame at (2, 2).
  focus.rect = w->rect().adjusted(2, 2, -2, -2);
  w->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, w);
}

}  // namespace

// ------------------------------------------------------------------ Swatch

Swatch::Swatch(QWidget* parent) : QWidget(parent) {
  // Without tracking Qt sends moves only while a button is down; with it mouseMoved also reports
  // plain hovering, with no button held.
  setMouseTracking(true);
  setFocusPolicy(kPanelFocus);
}

void Swatch::setColour(const QColor& colour) {
  // An unchanged value costs no repaint, so the setters can be called freely to mirror state.
  if (colour == colour_) return;
  colour_ = colour;
  update();
}

void Swatch::setCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  // What the caption shows is painted, so a screen reader hears it as the description.
  setAccessibleDescription(caption_);
  update();
}

void Swatch::setCaptionColour(const QColor& colour) {
  if (colour == captionColour_) return;
  captionColour_ = colour;
  update();
}

void Swatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), colour_);
  qDrawShadePanel(&p, rect(), palette(), true, 1);
  if (!caption_.isEmpty()) {
    p.setPen(captionColour_);
    p.drawText(rect(), Qt::AlignCenter, caption_);
  }
  paintFocus(this, p);
}

void Swatch::mousePressEvent(QMouseEvent* event) {
  emit mousePressed(mouseButton(event->button()),
                    event->position().toPoint());
}

void Swatch::mouseMoveEvent(QMouseEvent* event) {
  // A move has no button of its own, so the set of held buttons is read here, where a press reads
  // the one that went down.
  emit mouseMoved(mouseButton(event->buttons()),
                  event->position().toPoint());
}

void Swatch::mouseReleaseEvent(QMouseEvent* event) {
  // Qt keeps sending the mouse to the widget that was pressed, even outside it, so the position
  // decides: dragging off the swatch before letting go gives no click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
}

void Swatch::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double-click arrives here instead of in mousePressEvent, so it emits no
  // mousePressed. Its release still emits clicked, so listeners get clicked, doubleClicked,
  // clicked.
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

void Swatch::keyPressEvent(QKeyEvent* event) {
  // Combinations with Ctrl or Alt are left to the window. Shift is not tested, so Shift with an
  // arrow steps as the arrow alone does.
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return QWidget::keyPressEvent(event);
  if (isActivationKey(event->key())) {
    // Repeats of a held key are swallowed, not passed on, so holding Space activates once.
    if (!event->isAutoRepeat()) emit activated();
    return;
  }
  // The step is relative because the swatch knows no slider value. Home and End send the whole
  // span of 255, which can overshoot: from 40, End asks for 295, so the receiver has to limit the
  // result.
  int delta = 0;
  switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up:
      delta = 1;
      break;
    case Qt::Key_Left:
    case Qt::Key_Down:
      delta = -1;
      break;
    case Qt::Key_PageUp:
      delta = 16;
      break;
    case Qt::Key_PageDown:
      delta = -16;
      break;
    case Qt::Key_End:
      delta = 255;
      break;
    case Qt::Key_Home:
      delta = -255;
      break;
    default:
      return QWidget::keyPressEvent(event);
  }
  // Only a colour slider takes steps; other swatches leave the keys to the window.
  if (!isSignalConnected(QMetaMethod::fromSignal(&Swatch::stepped))) return QWidget::keyPressEvent(event);
  emit stepped(delta);
}

void Swatch::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void Swatch::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

// ------------------------------------------------------------------ ImageButton

ImageButton::ImageButton(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {
  setFocusPolicy(kPanelFocus);
}

void ImageButton::setSunken(bool sunken) {
  if (sunken == sunken_) return;
  sunken_ = sunken;
  update();
}

void ImageButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QRect target(QPoint(0, 0), image_.size());
  // The image keeps its own size and is centred: 20 pixels wide in a 30 pixel button, it starts at
  // x = 5.
  target.moveCenter(rect().center());
  p.drawImage(target, image_);
  if (sunken_) qDrawShadePanel(&p, rect(), palette(), true, 1);
  paintFocus(this, p);
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
  emit mousePressed(mouseButton(event->button()));
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
  // The release is reported for whichever button and wherever the pointer is, so a listener that
  // showed the button pressed can undo that. Only a left release inside adds clicked, and it comes
  // second.
  emit mouseReleased(mouseButton(event->button()));
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
}

void ImageButton::keyPressEvent(QKeyEvent* event) {
  if (!isActivationKey(event->key()) || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
    return QWidget::keyPressEvent(event);
  // A repeat must not report a second press while Space is still held.
  if (event->isAutoRepeat()) return;
  emit mousePressed(MouseButton::left);
  // Enter is a whole click; Space is held as a mouse button is, and lets go on its release.
  if (event->key() != Qt::Key_Space) {
    emit mouseReleased(MouseButton::left);
    emit clicked();
  }
}

void ImageButton::keyReleaseEvent(QKeyEvent* event) {
  // A held key can also produce repeated releases; only the real one ends the press, in the
  // mouse's order of mouseReleased, then clicked.
  if (event->key() != Qt::Key_Space || event->isAutoRepeat()) return QWidget::keyReleaseEvent(event);
  emit mouseReleased(MouseButton::left);
  emit clicked();
}

void ImageButton::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void ImageButton::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

// ------------------------------------------------------------------ ZoomStrip

ZoomStrip::ZoomStrip(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void ZoomStrip::setCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  // What the caption shows is painted, so a screen reader hears it as the description.
  setAccessibleDescription(caption_);
  update();
}

void ZoomStrip::setMarkerX(int x) {
  if (x == markerX_) return;
  markerX_ = x;
  update();
}

void ZoomStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().base());
  qDrawShadePanel(&p, rect(), palette(), true, 1);
  p.setPen(palette().color(QPalette::Text));
  p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignRight, caption_);
  p.setPen(QPen(QColor(255, 0, 0), 1));
  // Drawn last, the marker lies over the caption, and it stops short of the border: in a strip 20
  // pixels high it runs from y = 1 to 18.
  p.drawLine(markerX_, 1, markerX_, height() - 2);
}

void ZoomStrip::mouseMoveEvent(QMouseEvent* event) {
  emit mouseMoved(mouseButton(event->buttons()),
                  event->position().toPoint());
}

// ------------------------------------------------------------------ WrappingCheckBox

WrappingCheckBox::WrappingCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}

QRect WrappingCheckBox::textRect() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  const int indicatorWidth = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
  // A narrow gap, as in the small classic check boxes the panels were drawn for.
  constexpr int gap = 3;
  // With an indicator 13 pixels wide the caption starts at x = 16. Wrapping, eliding and painting
  // all use this rectangle, so they agree on the room there is.
  return rect().adjusted(indicatorWidth + gap, 0, 0, 0);
}

int WrappingCheckBox::textFlags() const {
  // Wrap only where the box is tall enough for a second line; otherwise one line.
  const bool twoLines = 2 * textRect().height() >= 3 * fontMetrics().height();
  // The test asks for one and a half line heights in whole numbers: with a 14 pixel font, a box of
  // 21 pixels wraps (42 >= 42) and one of 20 does not (40 < 42).
  return Qt::AlignVCenter | Qt::AlignLeft | (twoLines ? Qt::TextWordWrap : Qt::TextSingleLine);
}

void WrappingCheckBox::setElideMiddle(bool on) {
  elideMiddle_ = on;
  update();
}

QString WrappingCheckBox::shownText() const {
  if (!elideMiddle_) return text();
  const QRect area = textRect();
  // Measured with the flags used for painting. A word too long to wrap shows up as excess width,
  // too many lines as excess height; either one leads to eliding, which cuts the text to the width
  // of a single line even in a taller box.
  const QRect needed = fontMetrics().boundingRect(area, textFlags(), text());
  if (needed.width() <= area.width() && needed.height() <= area.height()) return text();
  return fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
}

void WrappingCheckBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  const int indicatorWidth = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
  const int indicatorHeight = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
  // The indicator is centred vertically at the left edge: 13 pixels high in a box of 30, it starts
  // at y = 8.
  option.rect = QRect(0, (height() - indicatorHeight) / 2, indicatorWidth, indicatorHeight);
  style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p, this);

  const QRect area = textRect();
  const int flags = textFlags();
  const QString shown = shownText();
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  p.drawText(area, flags, shown);
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // The frame hugs the caption as drawn; the intersection keeps it inside the widget when an
    // unelided caption runs over the edge.
    focus.rect = p.boundingRect(area, flags, shown).intersected(rect());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
  }
}

void WrappingCheckBox::mousePressEvent(QMouseEvent* event) {
  // Emitted before the base class acts, so listeners run before the box shows as pressed. The base
  // reacts to the left button only, so a right press is reported without toggling.
  emit mousePressed(mouseButton(event->button()),
                    event->position().toPoint());
  QCheckBox::mousePressEvent(event);
}

// QCheckBox by itself takes clicks only on the area its style gives the indicator and label.
bool WrappingCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

// ------------------------------------------------------------------ ElidedLabel

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  // Ignored makes a layout disregard the text's preferred width, and the zero minimum width below
  // lets it shrink the label fully; both are needed, or a long text would still claim room.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect area = contentsRect();
  p.setPen(palette().color(QPalette::WindowText));
  // The text is cut anew at each paint, so it follows the label's width while text() stays whole.
  p.drawText(area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
             fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

}  // namespace cartovane
