/*
 * Paints small panel controls from their stored state and reports mouse activity on them as
 * signals. Setters only store a value and call update(), so the painting comes later, when the
 * event loop delivers a paint event that reads the fields. The hand-made controls judge a click on
 * release, while the check box leaves pressing and toggling to QCheckBox and replaces its painting
 * and hit area. Its caption area, wrapping and elision are worked out afresh at each paint, so
 * they follow the current size and font.
 */
#include "app/panel_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <qdrawutil.h>

#include "app/key_translation.h"

namespace cartovane {

// ------------------------------------------------------------------ Swatch

Swatch::Swatch(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void Swatch::setColour(const QColor& colour) {
  // An unchanged colour costs no repaint, so callers may set it as often as they like.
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
  // Drawn after the fill, which would otherwise cover the frame; no brush is passed, so the colour
  // inside stays.
  qDrawShadePanel(&p, rect(), palette(), true, 1);
  if (!caption_.isEmpty()) {
    p.setPen(captionColour_);
    p.drawText(rect(), Qt::AlignCenter, caption_);
  }
}

void Swatch::mousePressEvent(QMouseEvent* event) {
  emit mousePressed(mouseButton(event->button()),
                    event->position().toPoint());
}

void Swatch::mouseMoveEvent(QMouseEvent* event) {
  // A move has no button of its own, so the set of held ones is sent; with mouse tracking on,
  // moves also arrive with none held.
  emit mouseMoved(mouseButton(event->buttons()),
                  event->position().toPoint());
}

void Swatch::mouseReleaseEvent(QMouseEvent* event) {
  // Qt sends the release to the widget that took the press, even when the pointer has left it, so
  // dragging off before letting go cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
}

// Qt sends press, release, double click, release: the listener gets clicked, doubleClicked, then
// clicked again, and no mousePressed for the second press.
void Swatch::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

// ------------------------------------------------------------------ ImageButton

ImageButton::ImageButton(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {}

void ImageButton::setSunken(bool sunken) {
  if (sunken == sunken_) return;
  sunken_ = sunken;
  update();
}

void ImageButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The picture keeps its own size and is centred, not stretched: 16 pixels wide in a 30-pixel
  // button, it covers columns 7 to 22.
  QRect target(QPoint(0, 0), image_.size());
  target.moveCenter(rect().center());
  p.drawImage(target, image_);
  if (sunken_) qDrawShadePanel(&p, rect(), palette(), true, 1);
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
  emit mousePressed(mouseButton(event->button()));
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
  // Sent for any button and wherever the pointer is, and before clicked().
  emit mouseReleased(mouseButton(event->button()));
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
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
  // Painted last, so the marker stays visible over the caption; in a strip 20 high it runs from
  // row 1 to 18, inside the frame.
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
  return rect().adjusted(indicatorWidth + gap, 0, 0, 0);
}

int WrappingCheckBox::textFlags() const {
  // Wrap only where the box is tall enough for a second line; otherwise one line.
  const bool twoLines = 2 * textRect().height() >= 3 * fontMetrics().height();
  // The threshold is one and a half line heights: with a 14-pixel font, an area 21 high wraps and
  // one 20 high does not.
  return Qt::AlignVCenter | Qt::AlignLeft | (twoLines ? Qt::TextWordWrap : Qt::TextSingleLine);
}

void WrappingCheckBox::setElideMiddle(bool on) {
  elideMiddle_ = on;
  update();
}

QString WrappingCheckBox::shownText() const {
  if (!elideMiddle_) return text();
  const QRect area = textRect();
  const QRect needed = fontMetrics().boundingRect(area, textFlags(), text());
  if (needed.width() <= area.width() && needed.height() <= area.height()) return text();
  // The elided form is cut to a single line's width, even where the box has room to wrap.
  return fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
}

void WrappingCheckBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  const int indicatorWidth = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
  const int indicatorHeight = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
  // Only the indicator's rectangle goes to the style, centred vertically: 13 high in a box of 20,
  // it starts at row 3.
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
    // The focus frame hugs the text as painted, cut to the widget when the caption overflows.
    focus.rect = p.boundingRect(area, flags, shown).intersected(rect());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
  }
}

void WrappingCheckBox::mousePressEvent(QMouseEvent* event) {
  // Emitted before the base class sees the press, so a directly connected slot still finds the old
  // check state.
  emit mousePressed(mouseButton(event->button()),
                    event->position().toPoint());
  QCheckBox::mousePressEvent(event);
}

bool WrappingCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

// ------------------------------------------------------------------ OutlineBox

OutlineBox::OutlineBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
}

void OutlineBox::setOutline(const QColor& colour) {
  if (colour == outline_) return;
  outline_ = colour;
  update();
}

void OutlineBox::setFilled(bool filled) {
  filled_ = filled;
  update();
}

void OutlineBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (filled_) {
    p.fillRect(rect(), outline_);
    return;
  }
  p.setPen(QPen(outline_, 1));
  p.setBrush(Qt::NoBrush);
  // A one-pixel pen reaches one pixel beyond the rectangle's width and height; without the
  // adjustment the right and bottom edges would fall outside the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace cartovane
