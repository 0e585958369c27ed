#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSpontaneKeyEvent>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QRegion>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "app/map_widget.h"
#include "app/qimage_surface.h"
#include "support/fakes.h"

namespace cartovane {

// Scripted dialogs whose pictures are real, so the window's surface can paint them.
class PictureDialogs : public testing::FakeDialogs {
 public:
  std::unique_ptr<Picture> loadPicture(const std::string& path, std::string& error) override {
    return loadQtPicture(path, error);
  }
};

// Runs `look` on the modal box of type T once it is open, then closes it with `answer`.
template <typename T>
void whenOpen(std::function<void(T*)> look, int answer) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, look, answer] {
    auto* box = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    look(box);
    static_cast<QDialog*>(box)->done(answer);  // QFileDialog hides done()
  });
  poll->start();
}

// Sends a mouse event to a widget as the platform would; position in widget pixels.
inline void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
                  Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, modifiers);
  QApplication::sendEvent(w, &e);
}

// A caption as the menu shows it: "&File" is "File", "R&&D" is "R&D".
inline QString withoutAltKey(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

// The menu entry reached through the menu bar by its captions, e.g. {"File", "Exit"};
// nullptr when some caption is not there.
inline QAction* menuEntry(QMainWindow& window, const QStringList& captions) {
  QList<QAction*> entries = window.menuBar()->actions();
  QAction* found = nullptr;
  for (const QString& caption : captions) {
    found = nullptr;
    for (QAction* a : entries)
      if (!a->isSeparator() && withoutAltKey(a->text()) == caption) found = a;
    if (!found) return nullptr;
    entries = found->menu() ? found->menu()->actions() : QList<QAction*>();
  }
  return found;
}

// A press and release of one button at one place.
inline void click(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  mouse(w, QEvent::MouseButtonPress, at, button, button, modifiers);
  mouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
}

// A wheel turn over `target` as the platform delivers it: to the top-level window first,
// marked as coming from the system, so Qt passes it on to the widget and its parents.
inline void turnWheelOver(QWidget* target, QPoint angleDelta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* top = target->window();
  const QPoint local = target->rect().center();
  QWheelEvent wheel(QPointF(target->mapTo(top, local)), QPointF(target->mapToGlobal(local)), QPoint(),
                    angleDelta, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  // sendEvent would clear the spontaneous mark; notify delivers it as it stands.
  if (top->windowHandle()) qApp->notify(top->windowHandle(), &wheel);
}

// The number of pixels in which two pictures differ; -1 when their sizes do.
inline int differingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

// The pixels in which two pictures of one size differ, and those of a picture in one
// colour: to check a mark's place and shape on the map's picture.
inline QRegion differingRegion(const QImage& a, const QImage& b) {
  QRegion region;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) region += QRect(x, y, 1, 1);
  return region;
}
inline QRegion pixelsOf(const QImage& image, const QColor& colour) {
  QRegion region;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == colour) region += QRect(x, y, 1, 1);
  return region;
}
// Whether two regions hold the same pixels, however each was put together.
inline ::testing::AssertionResult samePixels(const QRegion& shown, const QRegion& expected) {
  const QRegion odd = shown.xored(expected);
  if (odd.isEmpty()) return ::testing::AssertionSuccess();
  const QRect r = odd.boundingRect();
  return ::testing::AssertionFailure() << "pixels in " << shown.boundingRect().width() << "x"
                                       << shown.boundingRect().height() << " at " << shown.boundingRect().x()
                                       << "," << shown.boundingRect().y() << " differ within " << r.width()
                                       << "x" << r.height() << " at " << r.x() << "," << r.y();
}
// A rectangle's outline, one pixel wide, inside the rectangle.
inline QRegion outlineOf(const QRect& r) { return QRegion(r).subtracted(QRegion(r.adjusted(1, 1, -1, -1))); }
// The crosshair's two lines through a pixel, across a map of `size`.
inline QRegion crosshairLinesOf(QPoint at, QSize size) {
  return QRegion(QRect(0, at.y(), size.width(), 1)).united(QRect(at.x(), 0, 1, size.height()));
}

// Processes events until `done` holds or about two seconds have passed.
template <typename F>
bool waitFor(F done) {
  for (int i = 0; i < 400 && !done(); ++i) {
    QApplication::processEvents();
    QThread::msleep(5);
  }
  return done();
}

// The real window, started offscreen with scripted services. The frame timer is stopped
// so that each test decides when a frame runs.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<MainWindow>(&dialogs, &settings);
    window->start();
    window->frameTimer().stop();
    QApplication::processEvents();
  }
  void TearDown() override { window.reset(); }

  Editor& ed() { return window->editor(); }
  // Window shortcuts, keys and focus behave as on a desktop only in the active window.
  void activate() {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  // A fixed size, since the layout and so the map's size follow the window's, active and
  // laid out.
  void showSized(int width, int height) {
    window->resize(width, height);
    activate();
    QApplication::processEvents();
  }
  MapWidget* map() { return window->mapWidget(); }

  template <typename T>
  T* child(const char* name) {
    T* c = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }

  void trigger(const char* action) {
    QAction* a = child<QAction>(action);
    if (a) a->trigger();
  }

  PictureDialogs dialogs;
  testing::MemorySettings settings;
  std::unique_ptr<MainWindow> window;
};

}  // namespace cartovane
