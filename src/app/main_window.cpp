#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QSlider>
#include <algorithm>
#include <chrono>
#include <cstdint>

#include "app/artwork.h"
#include "app/frame_log.h"
#include "app/map_widget.h"
#include "app/modal_dialogs.h"
#include "app/panel_scroll.h"
#include "app/panel_widgets.h"
#include "app/qimage_surface.h"
#include "app/qt_convert.h"
#include "app/qt_dialogs.h"
#include "app/qt_settings.h"
#include "app/wheel_filter.h"
#include "editor/game_commands.h"
#include "editor/label_commands.h"
#include "editor/map_input.h"
#include "editor/shell.h"
#include "editor/status_text.h"
#include "editor/window_title.h"

namespace cartovane {

namespace {

// About 30 frames a second: the selection pulses visibly and an idle window sleeps
// between frames instead of redrawing flat out.
constexpr int kFrameIntervalMs = 33;
constexpr int kEndIntervalMs = 1000;
// A followed game log is looked at four times a second: the marker keeps up with a
// walking player, and the file is opened seldom enough to cost nothing.
constexpr int kGameLogIntervalMs = 250;

// The window's place between runs: Qt's own record of the normal geometry and the
// maximized state, as base64 text, in a section of its own.
constexpr const char* kWindowSection = "window";
constexpr const char* kGeometryKey = "geometry";
// A first run takes this share of the screen's free area, centred on it.
constexpr double kFirstRunShare = 0.8;

// Top of the option panel; the layout rule moves the panels only sideways.
constexpr float kOptionPanelTop = 900;

void setText(QLabel* label, const std::string& text) {
  const QString s = QString::fromStdString(text);
  if (label->text() != s) label->setText(s);
}

// A readout box follows the core unless the user is typing in it: it holds the window's
// keyboard focus (kept while the window is inactive, so a half-typed number survives a
// switch to another program). Once a command hands the keys back to the map the box
// follows again at once.
void setReadout(QLineEdit* box, const std::string& text, bool mapTakesFocus) {
  if (!mapTakesFocus && box->window()->focusWidget() == box) return;
  const QString s = QString::fromStdString(text);
  if (box->text() != s) box->setText(s);
}

void setChecked(QAbstractButton* box, bool ticked) {
  if (box->isChecked() != ticked) box->setChecked(ticked);
}

void setChecked(QAction* entry, bool ticked) {
  if (entry->isChecked() != ticked) entry->setChecked(ticked);
}

void setValue(QSlider* slider, int value) {
  if (slider->value() != value) slider->setValue(value);
}

void setGeometryIfChanged(QWidget* w, const QRect& r) {
  if (w->geometry() != r) w->setGeometry(r);
}

}  // namespace

MainWindow::MainWindow(Dialogs* dialogs, SettingsStore* settings, QWidget* parent) : QMainWindow(parent) {
  if (!dialogs) {
    ownDialogs_ = std::make_unique<QtDialogs>(this);
    dialogs = ownDialogs_.get();
  }
  modalDialogs_ = std::make_unique<ModalDialogs>(*dialogs, [this] { showBeforeModal(); });
  dialogs = modalDialogs_.get();
  if (!settings) {
    ownSettings_ = std::make_unique<QtSettingsStore>();
    settings = ownSettings_.get();
  }
  ed_.dialogs = dialogs;
  ed_.settings = settings;
  ed_.underlay = std::make_unique<QtPicture>(parchmentImage());
  ed_.mesh = std::make_unique<QtPicture>(meshImage());
  ed_.makeBuiltInUnderlay = [] { return std::make_unique<QtPicture>(parchmentImage()); };

  // The panels were laid out for a small sans-serif face of 8 points at 96 dpi; the narrow
  // Helvetica-like faces fit their captions, wider ones are the fallback.
  QFont face = font();
  face.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                    QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica"),
                    QStringLiteral("Sans Serif")});
  face.setPixelSize(11);
  setFont(face);
  setWindowIcon(cartovane::windowIcon());

  auto* central = new QWidget(this);
  setObjectName(QStringLiteral("frmMain"));
  central->setObjectName(QStringLiteral("frmMainClient"));
  setCentralWidget(central);
  buildMenus();
  buildMap(central);
  buildToolPanel(central);
  buildOptionPanel(central);
  buildStatusBar();
  // The map fills the client's height, which changes without the window's (the status
  // bar, a menu bar wrapped onto a second row).
  central->installEventFilter(this);

  frameTimer_.setInterval(kFrameIntervalMs);
  connect(&frameTimer_, &QTimer::timeout, this, [this] { runOneFrame(); });
  tmrEnd_.setInterval(kEndIntervalMs);
  connect(&tmrEnd_, &QTimer::timeout, this, [this] { forward([&] { shutdownTick(ed_); }); });
  gameLogTimer_.setInterval(kGameLogIntervalMs);
  connect(&gameLogTimer_, &QTimer::timeout, this, [this] {
    // As with frames: a modal box holds its caller's handler open, and a message about the
    // log must not open over it.
    if (QApplication::activeModalWidget()) return;
    forward([&] { pollGameLog(ed_); });
  });

  placeWindow();
}

void MainWindow::placeWindow() {
  const QByteArray stored = QByteArray::fromBase64(
      QByteArray::fromStdString(ed_.settings->get(kWindowSection, kGeometryKey, "")));
  // Qt refuses a record it cannot read and moves a window that would be off every screen
  // back onto one; anything else is a first run.
  if (!stored.isEmpty() && restoreGeometry(stored)) return;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) {
    resize(755, 533);
    return;
  }
  const QRect free = screen->availableGeometry();
  const QSize size(static_cast<int>(free.width() * kFirstRunShare),
                   static_cast<int>(free.height() * kFirstRunShare));
  setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, free));
}

void MainWindow::saveWindowPlace() {
  // A window that was never shown has no place of the user's to keep.
  if (!shown_) return;
  ed_.settings->set(kWindowSection, kGeometryKey, saveGeometry().toBase64().toStdString());
}

MainWindow::~MainWindow() {
  saveWindowPlace();
  frameTimer_.stop();
  tmrEnd_.stop();
  gameLogTimer_.stop();
  if (wheelFilter_) qApp->removeEventFilter(wheelFilter_);
  // The widgets refer to the editor; let them go while it still exists.
  centralWidget()->removeEventFilter(this);
  delete centralWidget();
}

void MainWindow::start() {
  startUp(ed_, ed_, ed_, ed_, ed_.controls);
  restoreLabelSize(ed_);
  // The loop runs about 30 frames a second; one that would draw the last frame again
  // is left out, so an idle window costs next to nothing.
  ed_.frames.skipUnchanged = true;
  frameLog_ = FrameLog::fromEnvironment();
  wheelFilter_ = new WheelFilter(ed_, this, [this] { afterEvent(); }, this);
  wheelFilter_->setBeforeWheel([this] { flushMapInput(); });
  qApp->installEventFilter(wheelFilter_);
  mirror();
  show();
  shown_ = true;
  // The map's keys work from the start, before the user has clicked anything.
  map_->setFocus(Qt::OtherFocusReason);
  beginRunning(ed_);
  frameTimer_.start();
  // The first frame as soon as the event loop runs, not a whole tick after the window
  // shows.
  QTimer::singleShot(0, this, [this] { loopFrame(false); });
  mirror();
}

void MainWindow::runOneFrame() { loopFrame(true); }

void MainWindow::loopFrame(bool stepsPulse) {
  // A modal box holds its caller's handler open; the loop waits for it, as it always has.
  if (QApplication::activeModalWidget()) return;
  flushMapInput();
  const auto started = std::chrono::steady_clock::now();
  const std::uint64_t drawnBefore = ed_.frames.framesDrawn;
  if (stepsPulse)
    runFrame(ed_);
  else
    drawFrame(ed_, ed_, ed_, ed_, ed_.controls);
  if (frameLog_) {
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - started;
    frameLog_->record(took.count(), ed_.frames.framesDrawn != drawnBefore);
  }
  afterEvent();
}

void MainWindow::showBeforeModal() {
  afterEvent();
  drawFrame(ed_, ed_, ed_, ed_, ed_.controls);
}

void MainWindow::flushMapInput() {
  if (map_) map_->flushPendingMove();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize) applyLayout();
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  applyLayout();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // Window managers add their frame after the first resize; that arrives as a move.
  if (frameGeometry().size() != lastFrameSize_) applyLayout();
}

void MainWindow::applyLayout() {
  lastFrameSize_ = frameGeometry().size();
  const int clientHeight = centralWidget()->height();
  forward([&] { layoutForWindow(ed_, toTwips(lastFrameSize_.width()), toTwips(clientHeight)); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (ed_.shutdown.ended) {
    event->accept();
    return;
  }
  // Closing is never immediate: the core cancels it and starts the timed shutdown.
  bool cancel = false;
  forward([&] { cancel = closeRequested(ed_); });
  if (cancel)
    event->ignore();
  else
    event->accept();
}

void MainWindow::followShutdown() {
  if (ed_.shutdown.ended) {
    saveWindowPlace();
    frameTimer_.stop();
    tmrEnd_.stop();
    QCoreApplication::exit(0);
    return;
  }
  if (ed_.shutdown.endTimerEnabled && !tmrEnd_.isActive()) tmrEnd_.start();
}

void MainWindow::afterEvent() {
  // The readouts follow the view that moved under a still mouse; then the window shows it all.
  followViewUnderPointer(ed_);
  mirror();
}

void MainWindow::mirror() {
  // Setting a widget can raise events that mirror again; one pass at a time is enough.
  if (mirroring_) return;
  mirroring_ = true;
  const ShownControls shown = shownControls(ed_);
  const QString title = QString::fromStdString(shown.windowTitle);
  if (windowTitle() != title) setWindowTitle(title);
  mirrorLayout();
  mirrorToolPanel(shown);
  mirrorLayerPanel(shown);
  mirrorOptionPanel();
  mirrorPalette(shown);
  mirrorMenus();
  mirrorEditMenu(shown);
  mirrorStatusBar(shown);
  mirrorReadouts();
  mirrorMapChildren();
  mirroring_ = false;
  followShutdown();
}

void MainWindow::mirrorLayout() {
  const Controls& c = ed_.controls;
  setGeometryIfChanged(map_, toPixelRect(c.map));
  if (frmTools_->x() != toPixels(c.toolPanelLeft)) frmTools_->move(toPixels(c.toolPanelLeft), 0);
  // The option panel's scroll area reaches from below the tool panel to the client's
  // foot and its right edge.
  const QWidget* client = centralWidget();
  const QPoint optionsAt(toPixels(c.optionPanelLeft), toPixels(kOptionPanelTop));
  setGeometryIfChanged(optionScroll_, QRect(optionsAt, QSize(std::max(0, client->width() - optionsAt.x()),
                                                             std::max(0, client->height() - optionsAt.y()))));
}

void MainWindow::mirrorToolPanel(const ShownControls& shown) {
  const Controls& c = ed_.controls;
  for (int i = 0; i < kToolCount; ++i) imgTool_[i]->setSunken(shown.toolSunken[i]);
  imgAutoSize_->setSunken(c.autoSizePressed);
  lblScale_->setCaption(QString::fromStdString(c.scaleCaption));
  lblScale_->setMarkerX(toPixels(c.scaleMarkerX - ScaleReadout::kScaleStripLeft));
  if (c.mapPointer != shownPointer_) {
    shownPointer_ = c.mapPointer;
    map_->setCursor(c.mapPointer == MousePointer::Move ? Qt::SizeAllCursor : Qt::ArrowCursor);
  }
}

void MainWindow::mirrorLayerPanel(const ShownControls& shown) {
  const RenderOptions& o = ed_.render;
  for (int i = 0; i < kLayerCount; ++i) {
    setChecked(chkLayer_[i], o.layerVisible[i]);
    const QString caption = QString::fromStdString(shown.layerCaption[i]);
    if (chkLayer_[i]->text() != caption) chkLayer_[i]->setText(caption);
    // The caption may be elided; the tool tip names the whole file.
    const std::string& file = ed_.doc.layerFileName(i);
    const QString tip = file.empty() ? QStringLiteral("Layer Visibility")
                                     : QStringLiteral("Layer Visibility\n") + QString::fromStdString(file);
    if (chkLayer_[i]->toolTip() != tip) chkLayer_[i]->setToolTip(tip);
    lbActiveLayer_[i]->setColour(toQColor(shown.activeLayerMarker[i]));
  }
}

void MainWindow::mirrorOptionPanel() {
  const RenderOptions& o = ed_.render;
  setChecked(chkLines_, o.showLines);
  setChecked(chkLabels_, o.showLabels);
  setChecked(chkHeight_, o.heightFilterOn);
  setChecked(chkFlash_, o.flash);
  setChecked(chkInvert_, o.invert);
  setChecked(chkStereo_, o.stereo);
  setChecked(chkAspect_, o.keepAspect);
  setValue(sldStereo_, o.stereoSeparation);
  setValue(sldStereoZ_, o.stereoDepth);
  setValue(sldBrightness_, o.brightness);
}

void MainWindow::mirrorPalette(const ShownControls& shown) {
  lblActiveColor_->setColour(toQColor(shown.activeColourSwatch));
  for (int i = 0; i < 3; ++i) sldColor_[i]->setCaption(QString::fromStdString(shown.sliderCaption[i]));
  for (int i = 0; i < kPresetCount; ++i) lblColor_[i]->setColour(toQColor(shown.presetSwatch[i]));
  lblBkgColor_->setColour(toQColor(shown.backgroundSwatch));
}

void MainWindow::mirrorMenus() {
  const RenderOptions& o = ed_.render;
  // View menu.
  setChecked(mnuFadeByHeight_, o.fadeByHeight);
  setChecked(mnuGrid_, o.gridOn);
  // Tools menu.
  setChecked(mnuSnapToEnds_, ed_.pointer.snapToEndPoints);
  setChecked(mnuRecordTrail_, ed_.trail.has_value());
  for (int i = 0; i < 3; ++i) setChecked(mnuLabelSize_[static_cast<std::size_t>(i)], ed_.pointer.labelSize == i + 1);
  // File menu and the game log's timer.
  const bool following = ed_.gameLog.has_value();
  if (mnuStopGameLog_->isEnabled() != following) mnuStopGameLog_->setEnabled(following);
  if (following && !gameLogTimer_.isActive()) gameLogTimer_.start();
  if (!following && gameLogTimer_.isActive()) gameLogTimer_.stop();
  const bool comparing = ed_.comparison.has_value();
  if (mnuStopComparing_->isEnabled() != comparing) mnuStopComparing_->setEnabled(comparing);
}

void MainWindow::mirrorReadouts() {
  const Controls& c = ed_.controls;
  const bool mapTakesFocus = c.mapFocusRequests != shownFocusRequests_;
  setReadout(lblX_, c.readoutX, mapTakesFocus);
  setReadout(lblY_, c.readoutY, mapTakesFocus);
  setReadout(lblZ_, c.readoutZ, mapTakesFocus);
  setText(lblLoc_, c.locationText);
}

void MainWindow::mirrorMapChildren() {
  const Controls& c = ed_.controls;
  if (c.mapFocusRequests != shownFocusRequests_) {
    shownFocusRequests_ = c.mapFocusRequests;
    map_->setFocus(Qt::OtherFocusReason);
  }

  const QPoint captionAt(toPixels(c.labelBoxLeft), toPixels(c.labelBoxTop));
  if (txtCaption_->pos() != captionAt) txtCaption_->move(captionAt);
  if (c.labelBoxOpenings != shownCaptionResets_) {
    shownCaptionResets_ = c.labelBoxOpenings;
    txtCaption_->setText(QString::fromLatin1(c.labelBoxText));
    txtCaption_->selectAll();
    txtCaption_->show();
    txtCaption_->setFocus(Qt::OtherFocusReason);
  }
  if (!c.labelBoxVisible && txtCaption_->isVisibleTo(map_)) {
    // Hand the keys back to the map rather than to whichever control Qt picks next.
    const bool hadFocus = txtCaption_->hasFocus();
    txtCaption_->hide();
    if (hadFocus) map_->setFocus(Qt::OtherFocusReason);
  } else if (c.labelBoxVisible && !txtCaption_->isVisibleTo(map_)) {
    txtCaption_->show();
  }
}

}  // namespace cartovane
