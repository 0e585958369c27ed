#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QThread>
#include <memory>

#include "app/frm_main.h"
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
    window = std::make_unique<frmMain>(&dialogs, &settings);
    window->start();
    window->frameTimer().stop();
    QApplication::processEvents();
  }
  void TearDown() override { window.reset(); }

  Editor& ed() { return window->editor(); }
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
  std::unique_ptr<frmMain> window;
};

}  // namespace cartovane
