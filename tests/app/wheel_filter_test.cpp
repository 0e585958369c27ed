#include <QSlider>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWindow>
#include <string>

#include "app/panel_widgets.h"
#include "editor/shell.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

// A child that sees wheel events and, like most widgets, leaves them to its parents.
class WheelProbe : public QWidget {
 public:
  using QWidget::QWidget;
  std::vector<QPoint> deltas;

 protected:
  void wheelEvent(QWheelEvent* event) override {
    deltas.push_back(event->angleDelta());
    event->ignore();
  }
};

class WheelFilterTest : public WindowTest {
 protected:
  // A wheel turn over `target` as the platform delivers it: to the window first, marked
  // as coming from the system, so Qt passes it up the parents while they ignore it.
  void turnWheel(QWidget* target, QPoint angleDelta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPoint local = target->rect().center();
    const QPointF inWindow = QPointF(target->mapTo(window.get(), local));
    const QPointF global = QPointF(target->mapToGlobal(local));
    QWheelEvent wheel(inWindow, global, QPoint(), angleDelta, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    ASSERT_NE(window->windowHandle(), nullptr);
    // sendEvent would clear the spontaneous mark; notify delivers it as it stands.
    qApp->notify(window->windowHandle(), &wheel);
  }
};

TEST_F(WheelFilterTest, OneStepPerTurnWhateverChildItLandsOn) {
  auto* probe = new WheelProbe(map());
  probe->setGeometry(0, 0, 40, 40);
  probe->show();

  turnWheel(probe, QPoint(0, 120));
  // The probe ignores the wheel, so Qt offers it to the map behind it as well; the core
  // still sees one turn.
  EXPECT_FLOAT_EQ(ed().view.currentScale, 1.5f);
  ASSERT_EQ(probe->deltas.size(), 1u);
  EXPECT_EQ(probe->deltas[0], QPoint(0, 120));
  EXPECT_EQ(child<ZoomStrip>("lblScale")->caption(), QStringLiteral("Scale: 1.5"));

  // Several notches at once are still one step.
  turnWheel(probe, QPoint(0, -360));
  EXPECT_FLOAT_EQ(ed().view.currentScale, 1.0f);
  EXPECT_EQ(probe->deltas.size(), 2u);
}

TEST_F(WheelFilterTest, TheWheelOverASliderMovesOnlyTheSlider) {
  // Each slider from the middle of its range and from either end, where the turn moves
  // nothing and Qt passes the wheel on to the slider's parents: still no zoom.
  const struct {
    const char* slider;
    int start;
    int delta;
  } cases[] = {{"sldBrightness", 100, 120},  {"sldBrightness", 100, -120},
               {"sldStereo", 50, 120},       {"sldStereoZ", 50, -120},
               {"sldBrightness", 255, 120},  {"sldStereo", 0, -120}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.slider) + " from " + std::to_string(c.start) + " by " +
                 std::to_string(c.delta));
    auto* slider = child<QSlider>(c.slider);
    slider->setValue(c.start);
    turnWheel(slider, QPoint(0, c.delta));
    EXPECT_FLOAT_EQ(ed().view.currentScale, 1.0f);
    EXPECT_EQ(child<ZoomStrip>("lblScale")->caption(), QStringLiteral("Scale: 1"));
    const bool atEnd = (c.start == slider->maximum() && c.delta > 0) ||
                       (c.start == slider->minimum() && c.delta < 0);
    if (atEnd)
      EXPECT_EQ(slider->value(), c.start);
    else if (c.delta > 0)
      EXPECT_GT(slider->value(), c.start);
    else
      EXPECT_LT(slider->value(), c.start);
  }
  EXPECT_EQ(ed().render.brightness, child<QSlider>("sldBrightness")->value());
}

TEST_F(WheelFilterTest, TheWheelOverWhatDoesNothingWithItStillZooms) {
  // A caption, a panel's empty space and a slider that is switched off do nothing with a
  // wheel turn, so it is the map's.
  auto* disabled = child<QSlider>("sldStereoZ");
  disabled->setEnabled(false);
  const int before = disabled->value();
  QWidget* frame = child<QWidget>("frmStuff");
  auto* blank = new WheelProbe(frame);  // stands for the panel's empty space
  blank->setGeometry(frame->width() - 6, frame->height() - 6, 4, 4);
  blank->show();
  QWidget* targets[] = {child<QWidget>("Label10"), blank, disabled};
  float scale = 1.0f;
  for (QWidget* target : targets) {
    SCOPED_TRACE(target->objectName().toStdString());
    turnWheel(target, QPoint(0, 120));
    EXPECT_GT(ed().view.currentScale, scale);
    scale = ed().view.currentScale;
  }
  EXPECT_EQ(blank->deltas.size(), 1u);
  EXPECT_EQ(disabled->value(), before);
}

TEST_F(WheelFilterTest, WithZHeldTheWheelStepsTheZLevel) {
  ed().pointer.zDown = true;
  turnWheel(map(), QPoint(0, 120));
  EXPECT_FLOAT_EQ(ed().view.currentZ, 10.0f);
  EXPECT_EQ(child<QWidget>("lblZ")->property("text").toString(), QStringLiteral("10"));
  EXPECT_FLOAT_EQ(ed().view.currentScale, 1.0f);
}

TEST_F(WheelFilterTest, SidewaysScrollingAndTheWheelTurnedOffDoNothing) {
  turnWheel(map(), QPoint(120, 0));
  EXPECT_FLOAT_EQ(ed().view.currentScale, 1.0f);

  requestExit(ed());
  shutdownTick(ed());  // the first tick turns the wheel off
  auto* slider = child<QSlider>("sldBrightness");
  turnWheel(slider, QPoint(0, 120));
  EXPECT_FLOAT_EQ(ed().view.currentScale, 1.0f);
  EXPECT_GT(slider->value(), 0);  // the window's own handling goes on
}

}  // namespace
}  // namespace cartovane
