// Calibrating a screenshot through the real window: the user clicks two marks where the
// window shows the picture and types their map locations; from then on the picture lies
// on the map, its marks where the view draws their map points at every zoom and pan, and
// its calibration file is there beside it. And the "Underlays" list of the Qt services.

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <cmath>
#include <optional>

#include "app/qt_dialogs.h"
#include "render/calibration_file.h"
#include "window_fixture.h"

namespace cartovane {
namespace {

using testing::contains;

// A grey screenshot of 400 x 300 pixels with a red block centred on one pixel and a blue
// one on another.
const PlanePoint kRedAt{100.5, 80.5}, kBlueAt{300.5, 220.5};

bool reddish(QRgb c) { return qRed(c) > 160 && qGreen(c) < 96 && qBlue(c) < 96; }
bool bluish(QRgb c) { return qBlue(c) > 160 && qRed(c) < 96 && qGreen(c) < 96; }

// The centre of the pixels of a colour, in logical pixels; none when there are none.
std::optional<QPointF> centreOf(const QImage& image, bool (*is)(QRgb)) {
  double sx = 0, sy = 0, n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (is(image.pixel(x, y))) sx += x + 0.5, sy += y + 0.5, n += 1;
  if (n == 0) return std::nullopt;
  const double r = image.devicePixelRatio();
  return QPointF(sx / n / r, sy / n / r);
}

class CalibrateWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    showSized(900, 600);
    shot = testing::makeTempDir() + "/screenshot.png";
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(qRgb(128, 128, 128));
    QPainter p(&image);
    p.fillRect(QRect(96, 76, 9, 9), qRgb(255, 0, 0));
    p.fillRect(QRect(296, 216, 9, 9), qRgb(0, 0, 255));
    p.end();
    ASSERT_TRUE(image.save(QString::fromStdString(shot)));
  }
  const QImage& drawn() {
    window->runOneFrame();
    return map()->surface().image();
  }
  // Where the view draws a map point now, in logical pixels.
  QPointF pixelOf(PlanePoint map) {
    const SurfacePoint s = ed().view.toSurface({static_cast<float>(map.x), static_cast<float>(map.y), 0});
    return {s.x / kTwipsPerPixel, s.y / kTwipsPerPixel};
  }

  std::string shot;
};

TEST_F(CalibrateWindowTest, AScreenshotCalibratedByTwoClicksStaysOnItsPlaceAsTheMapZoomsAndPans) {
  dialogs.openAnswers.push_back(shot);
  trigger("mnuOpenUnderlay");
  trigger("mnuCalibrateUnderlay");
  ASSERT_TRUE(ed().calibrating);

  // The user clicks the marks where the window shows them, and types their locations.
  const PlanePoint redMap{-100, 117}, blueMap{1100, -723};
  for (const auto& [is, typed] : {std::pair{&reddish, "-100, 117"},
                                  std::pair{&bluish, "Your Location is 723, -1100, 4.5"}}) {
    const std::optional<QPointF> mark = centreOf(drawn(), is);
    ASSERT_TRUE(mark);
    dialogs.inputAnswers.push_back(typed);
    click(map(), mark->toPoint());
  }
  ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
  ASSERT_TRUE(ed().underlays[0].calibration);
  const Calibration cal = *ed().underlays[0].calibration;

  // The file beside the picture holds the two points as clicked and typed.
  const CalibrationFile file = readCalibrationFile(shot);
  ASSERT_TRUE(file.calibration) << file.error;
  ASSERT_EQ(file.points.size(), 2u);
  EXPECT_EQ(file.points[0].map, redMap);
  EXPECT_EQ(file.points[1].map, blueMap);
  EXPECT_NEAR(file.points[0].picture.x, kRedAt.x, 1);
  EXPECT_NEAR(file.points[0].picture.y, kRedAt.y, 1);
  EXPECT_NEAR(file.points[1].picture.x, kBlueAt.x, 1);
  EXPECT_NEAR(file.points[1].picture.y, kBlueAt.y, 1);
  mouse(map(), QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::NoButton);
  QApplication::processEvents();

  // At the view the calibration left, zoomed in twice, and panned: each mark lands where
  // the view draws the map point its calibration gives it, within a pixel.
  const auto expectMarksOnTheirPlaces = [&](const char* when) {
    SCOPED_TRACE(when);
    const QImage& frame = drawn();
    for (const auto& [is, at] : {std::pair{&reddish, kRedAt}, std::pair{&bluish, kBlueAt}}) {
      const std::optional<QPointF> mark = centreOf(frame, is);
      ASSERT_TRUE(mark);
      const QPointF expected = pixelOf(cal.pictureToMap.apply(at));
      EXPECT_NEAR(mark->x(), expected.x(), 1.0);
      EXPECT_NEAR(mark->y(), expected.y(), 1.0);
    }
  };
  expectMarksOnTheirPlaces("as calibrated");
  const float calibratedScale = ed().view.currentScale;
  trigger("mnuZoomIn");
  trigger("mnuZoomIn");
  ASSERT_GT(ed().view.currentScale, calibratedScale * 1.5f);
  expectMarksOnTheirPlaces("zoomed in");
  const View beforePan = ed().view;
  mouse(map(), QEvent::MouseButtonPress, {400, 300}, Qt::RightButton, Qt::RightButton);
  mouse(map(), QEvent::MouseMove, {340, 260}, Qt::NoButton, Qt::RightButton);
  mouse(map(), QEvent::MouseButtonRelease, {340, 260}, Qt::RightButton, Qt::NoButton);
  ASSERT_NE(ed().view.offsetX, beforePan.offsetX);
  expectMarksOnTheirPlaces("panned");
  // The typed locations are where the marks are drawn, within the click's own pixel.
  const std::optional<QPointF> red = centreOf(drawn(), reddish);
  ASSERT_TRUE(red);
  EXPECT_NEAR(red->x(), pixelOf(redMap).x(), 2.0);
  EXPECT_NEAR(red->y(), pixelOf(redMap).y(), 2.0);
}

TEST(UnderlayList, ShowsEachPictureWithItsOpacityAndTakesBackTheRowsAsLeft) {
  QWidget main;
  main.setGeometry(300, 200, 900, 700);
  main.show();
  QApplication::processEvents();
  QtDialogs dialogs(&main);
  const std::vector<UnderlayRow> rows = {{"west.png", "/shots/west.png", true, 100, false},
                                         {"sketch.png", "/shots/sketch.png", false, 100, false},
                                         {"east.png", "/shots/east.png", true, 70, false}};
  bool sketchOpacityEnabled = true;
  QString title;
  whenOpen<QDialog>(
      [&](QDialog* box) {
        title = box->windowTitle();
        auto* west = box->findChild<QSpinBox*>(QStringLiteral("spnOpacity(0)"));
        auto* sketch = box->findChild<QSpinBox*>(QStringLiteral("spnOpacity(1)"));
        auto* east = box->findChild<QSpinBox*>(QStringLiteral("spnOpacity(2)"));
        auto* removeSketch = box->findChild<QPushButton*>(QStringLiteral("cmdRemoveUnderlay(1)"));
        ASSERT_TRUE(west && sketch && east && removeSketch);
        EXPECT_EQ(east->value(), 70);
        sketchOpacityEnabled = sketch->isEnabled();
        west->setValue(45);
        removeSketch->click();
      },
      QDialog::Accepted);
  const std::optional<std::vector<UnderlayRow>> left = dialogs.editUnderlays(rows);
  EXPECT_EQ(title, QStringLiteral("Underlays"));
  EXPECT_FALSE(sketchOpacityEnabled) << "an uncalibrated picture has no opacity of its own";
  ASSERT_TRUE(left);
  std::vector<UnderlayRow> expected = rows;
  expected[0].opacityPercent = 45;
  expected[1].removed = true;
  EXPECT_EQ(*left, expected);

  whenOpen<QDialog>([](QDialog*) {}, QDialog::Rejected);
  EXPECT_FALSE(dialogs.editUnderlays(rows));
}

}  // namespace
}  // namespace cartovane
