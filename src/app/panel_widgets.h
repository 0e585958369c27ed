#pragma once

#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QWidget>

// The small custom controls of the window's panels. They paint themselves and report raw
// mouse events (button and modifier bit sets of tools/input_codes.h, positions in pixels
// of the widget); the window turns those into calls of the core's handlers.

#include "interaction/input.h"

namespace cartovane {

// A coloured rectangle with an optional centred caption: the colour swatches, the
// active-layer markers and the colour sliders. Tab reaches it; Space or Enter there
// reports an activation, and the arrow keys (Page Up and Page Down by 16, Home and End to
// the ends) a step, which the colour sliders take.
class Swatch : public QWidget {
  Q_OBJECT
 public:
  explicit Swatch(QWidget* parent = nullptr);

  void setColour(const QColor& colour);
  QColor colour() const { return colour_; }
  void setCaption(const QString& caption);
  QString caption() const { return caption_; }
  void setCaptionColour(const QColor& colour);

 signals:
  void mousePressed(cartovane::MouseButton button, QPoint pos);
  void mouseMoved(cartovane::MouseButton held, QPoint pos);
  // A left press and release over the swatch.
  void clicked();
  void doubleClicked();
  // Space or Enter while the swatch has the keyboard: what a click does, or for a colour
  // slider what a double-click does.
  void activated();
  // An arrow key and its kin while the swatch has the keyboard: up or right is +1.
  void stepped(int delta);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QColor colour_ = Qt::black;
  QColor captionColour_ = Qt::black;
  QString caption_;
};

// A picture button with a flat or sunken border: the tool buttons and the fit button.
// Tab reaches it; Space there presses it while held, Enter presses and releases it.
class ImageButton : public QWidget {
  Q_OBJECT
 public:
  explicit ImageButton(const QImage& image, QWidget* parent = nullptr);

  void setSunken(bool sunken);
  bool isSunken() const { return sunken_; }

 signals:
  void mousePressed(cartovane::MouseButton button);
  void mouseReleased(cartovane::MouseButton button);
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QImage image_;
  bool sunken_ = false;
};

// The zoom strip: its background, the scale readout and the red marker in one widget.
class ZoomStrip : public QWidget {
  Q_OBJECT
 public:
  explicit ZoomStrip(QWidget* parent = nullptr);

  void setCaption(const QString& caption);
  QString caption() const { return caption_; }
  // The marker's position in pixels from the strip's left edge.
  void setMarkerX(int x);
  int markerX() const { return markerX_; }

 signals:
  void mouseMoved(cartovane::MouseButton held, QPoint pos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QString caption_;
  int markerX_ = 0;
};

// A check box whose caption wraps inside its fixed rectangle and whose whole area takes
// clicks. It also reports every mouse press, so a right press can have a meaning.
// With eliding on, a caption that does not fit even wrapped (a long file name has no
// spaces to wrap at) is shown with its middle elided, so both the zone's name and the
// layer's number stay; otherwise it is clipped at the box's edge.
class WrappingCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit WrappingCheckBox(const QString& text, QWidget* parent = nullptr);

  void setElideMiddle(bool on);
  // The caption as painted at the box's present size.
  QString shownText() const;

 signals:
  void mousePressed(cartovane::MouseButton button, QPoint pos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  QRect textRect() const;
  int textFlags() const;

  bool elideMiddle_ = false;
};

// A line of the status bar: its text cut short with "..." where the bar has no room for
// it all, so that a long text never widens the window. A screen reader reads it whole.
class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ElidedLabel(QWidget* parent = nullptr);
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace cartovane
