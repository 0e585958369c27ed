#pragma once

#include <QMainWindow>
#include <QSize>
#include <QTimer>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "editor/editor.h"
#include "editor/mirror.h"

class QAction;
class QKeySequence;
class QMenu;
class QMenuBar;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace cartovane {

class ElidedLabel;
class FrameLog;
class ImageButton;
class MapWidget;
class PanelScroll;
class Swatch;
class WheelFilter;
class WrappingCheckBox;
class ZoomStrip;

// The main window, object name "frmMain". It owns the editor, builds the widgets, hands
// every widget event to one editor command (docs/names.md lists which) and mirrors the
// editor's controls back afterwards. No editing happens here.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // The services default to Qt's dialogs and the per-user QSettings store; a test passes
  // scripted ones. Services passed in must outlive the window.
  explicit MainWindow(Dialogs* dialogs = nullptr, SettingsStore* settings = nullptr,
                   QWidget* parent = nullptr);
  ~MainWindow() override;

  // Starts the editor (startUp), shows the window, sets the selection's pulse going
  // (beginRunning) and starts the frame timer.
  void start();
  // One frame of the main loop, as the frame timer runs it.
  void runOneFrame();
  // Shows the editor in the widgets: its controls, what follows from its state
  // (ShownControls) and the shutdown's state. Changes nothing in the editor; cheap when
  // nothing changed.
  void mirror();

  Editor& editor() { return ed_; }
  MapWidget* mapWidget() const { return map_; }
  QTimer& frameTimer() { return frameTimer_; }
  QTimer& endTimer() { return tmrEnd_; }
  // Runs while a game log is followed.
  QTimer& gameLogTimer() { return gameLogTimer_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // One frame of the loop; the first frame, drawn at once after the window shows, leaves
  // the selection's pulse where it starts.
  void loopFrame(bool stepsPulse);
  void buildMenus();
  void buildFileMenu(QMenuBar* bar);
  void buildEditMenu(QMenuBar* bar);
  void buildToolsMenu(QMenuBar* bar);
  void buildViewMenu(QMenuBar* bar);
  void buildHelpMenu(QMenuBar* bar);
  // A menu entry named `name` that runs `handler` on the editor, and its shortcut.
  template <typename F>
  QAction* menuEntry(QMenu* menu, const char* name, const char* caption, F handler);
  void menuShortcut(QAction* action, const QKeySequence& keys);
  // After an event or a frame: the readouts follow a view that moved under the mouse,
  // then the window mirrors.
  void afterEvent();
  void mirrorLayout();
  void mirrorToolPanel(const ShownControls& shown);
  void mirrorLayerPanel(const ShownControls& shown);
  void mirrorOptionPanel();
  void mirrorPalette(const ShownControls& shown);
  void mirrorMenus();
  void mirrorReadouts();
  // The label box and the keyboard's return to the map.
  void mirrorMapChildren();
  void mirrorEditMenu(const ShownControls& shown);
  void buildMap(QWidget* central);
  void buildToolPanel(QWidget* central);
  void buildOptionPanel(QWidget* central);
  void buildPalette(QWidget* panel);
  void buildBackgroundGroup(QWidget* panel);
  void buildShowGroup(QWidget* panel);
  void buildHeightGroup(QWidget* panel);
  void buildReadouts(QWidget* panel);
  void buildStatusBar();
  void mirrorStatusBar(const ShownControls& shown);
  WrappingCheckBox* checkBox(QWidget* panel, const char* name, const char* caption, ControlRect twips,
                             void (*command)(Editor&, bool));
  void applyLayout();
  // The size, place and maximized state of the last run, or a first run's place.
  void placeWindow();
  void saveWindowPlace();
  void followShutdown();
  // Runs a handler, then mirrors: the one way widget events reach the core.
  template <typename F>
  void forward(F&& handler) {
    flushMapInput();
    handler();
    afterEvent();
  }
  // A mouse move the map still holds reaches the core before anything that follows it.
  void flushMapInput();
  // Before a modal box: the widgets and the map show the editor as it is at that moment,
  // since no frame runs while the box is up.
  void showBeforeModal();

  Editor ed_;
  std::unique_ptr<Dialogs> ownDialogs_;
  std::unique_ptr<Dialogs> modalDialogs_;  // ownDialogs_ or the given ones, behind the step
  std::unique_ptr<SettingsStore> ownSettings_;
  WheelFilter* wheelFilter_ = nullptr;
  QTimer frameTimer_;
  std::unique_ptr<FrameLog> frameLog_;
  QTimer tmrEnd_;
  QTimer gameLogTimer_;
  QSize lastFrameSize_;
  bool mirroring_ = false;
  bool shown_ = false;

  // What mirror() last acted on, for the counters and the pointer.
  int shownFocusRequests_ = 0;
  int shownCaptionResets_ = 0;
  MousePointer shownPointer_ = MousePointer::Default;

  MapWidget* map_ = nullptr;
  QLineEdit* txtCaption_ = nullptr;

  QGroupBox* frmTools_ = nullptr;
  std::array<ImageButton*, kToolCount> imgTool_{};
  ImageButton* imgAutoSize_ = nullptr;
  ZoomStrip* lblScale_ = nullptr;

  QGroupBox* frmStuff_ = nullptr;
  PanelScroll* optionScroll_ = nullptr;  // holds frmStuff_
  Swatch* lblActiveColor_ = nullptr;
  std::array<Swatch*, kPresetCount> lblColor_{};
  std::array<Swatch*, 3> sldColor_{};
  Swatch* lblBkgColor_ = nullptr;
  WrappingCheckBox* chkAspect_ = nullptr;
  WrappingCheckBox* chkInvert_ = nullptr;
  WrappingCheckBox* chkLabels_ = nullptr;
  WrappingCheckBox* chkLines_ = nullptr;
  WrappingCheckBox* chkFlash_ = nullptr;
  WrappingCheckBox* chkHeight_ = nullptr;
  WrappingCheckBox* chkStereo_ = nullptr;
  std::array<Swatch*, kLayerCount> lbActiveLayer_{};
  std::array<WrappingCheckBox*, kLayerCount> chkLayer_{};
  QSlider* sldStereo_ = nullptr;
  QSlider* sldStereoZ_ = nullptr;
  QSlider* sldBrightness_ = nullptr;
  // Editable readouts: they follow the core except while the user types in one.
  QLineEdit* lblX_ = nullptr;
  QLineEdit* lblY_ = nullptr;
  QLineEdit* lblZ_ = nullptr;
  QLabel* lblLoc_ = nullptr;

  // The status bar: what the last command did, the chosen tool's hint, the selection.
  ElidedLabel* sbLastCommand_ = nullptr;
  ElidedLabel* sbToolHint_ = nullptr;
  QLabel* sbSelection_ = nullptr;
  QLabel* sbComparison_ = nullptr;

  QAction* mnuFadeByHeight_ = nullptr;
  QAction* mnuGrid_ = nullptr;
  QAction* mnuSnapToEnds_ = nullptr;
  std::array<QAction*, 3> mnuLabelSize_{};
  QAction* mnuStopGameLog_ = nullptr;
  QAction* mnuRecordTrail_ = nullptr;
  QAction* mnuStopComparing_ = nullptr;
  QAction* mnuEditUndo_ = nullptr;
  QAction* mnuEditRedo_ = nullptr;
  std::array<QAction*, kLayerCount> mnuMoveToLayer_{};
};

}  // namespace cartovane
