#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSpontaneKeyEvent>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QWheelEvent>
#include <QWindow>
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
