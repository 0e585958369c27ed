// The main window's menus and their wiring to the core's commands.

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenuBar>

#include "app/main_window.h"
#include "app/menu_shortcuts.h"
#include "app/qt_convert.h"
#include "editor/clipboard_commands.h"
#include "editor/compare_commands.h"
#include "editor/display_options.h"
#include "editor/edit_menu.h"
#include "editor/export_picture.h"
#include "editor/game_commands.h"
#include "editor/height_commands.h"
#include "editor/label_commands.h"
#include "editor/layers.h"
#include "editor/map_input.h"
#include "editor/move_commands.h"
#include "editor/navigation_commands.h"
#include "editor/open_map.h"
#include "editor/recent_files.h"
#include "editor/save_map.h"
#include "editor/shell.h"
#include "editor/tool_commands.h"
#include "editor/trail_commands.h"
#include "editor/underlay_commands.h"
#include "editor/whole_zone.h"

namespace cartovane {

template <typename F>
QAction* MainWindow::menuEntry(QMenu* menu, const char* name, const char* caption, F handler) {
  QAction* a = menu->addAction(QString::fromLatin1(caption));
  a->setObjectName(QString::fromLatin1(name));
  connect(a, &QAction::triggered, this, [this, handler] { forward([&] { handler(ed_); }); });
  return a;
}

void MainWindow::menuShortcut(QAction* action, const QKeySequence& keys) {
  addMenuShortcut(action, keys, ed_, [this] { afterEvent(); });
}

// The captions carry their Alt keys ("&File"): each key is unique within its menu.
void MainWindow::buildMenus() {
  QMenuBar* bar = menuBar();
  buildFileMenu(bar);
  buildEditMenu(bar);
  buildToolsMenu(bar);
  buildViewMenu(bar);
  buildHelpMenu(bar);
}

void MainWindow::buildFileMenu(QMenuBar* bar) {
  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  QMenu* openMap = file->addMenu(QStringLiteral("&Open EQ Map File"));
  openMap->setObjectName(QStringLiteral("mnuOpenMap"));
  static const char* const layerCaptions[kLayerCount] = {"As &Base Layer", "As Layer &1", "As Layer &2",
                                                         "As Layer &3"};
  for (int i = 0; i < kLayerCount; ++i) {
    QAction* a = openMap->addAction(QString::fromLatin1(layerCaptions[i]));
    a->setObjectName(indexedName("mnuLoadLayer", i));
    connect(a, &QAction::triggered, this, [this, i] { forward([&] { chooseAndLoadLayer(ed_, i); }); });
  }
  openMap->addSeparator();
  menuShortcut(menuEntry(openMap, "mnuOpenWholeZone", "&Whole Zone...", chooseWholeZone),
           QKeySequence(Qt::CTRL | Qt::Key_O));
  QMenu* recent = file->addMenu(QStringLiteral("Open &Recent"));
  recent->setObjectName(QStringLiteral("mnuOpenRecent"));
  recent->setToolTipsVisible(true);
  // Built afresh each time the File menu opens: the list lives in the settings store and
  // every open, wherever it came from, may have changed it.
  connect(file, &QMenu::aboutToShow, this, [this, recent] {
    recent->clear();
    const std::vector<RecentEntry> entries = recentEntries(*ed_.settings);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      QString caption = QString::fromStdString(recentCaption(entries[i]));
      caption.replace(QLatin1Char('&'), QStringLiteral("&&"));  // a file name's "&" is no Alt key
      // 1 to 9 and 0 for the tenth, as Alt keys.
      const QString key = QString::number((i + 1) % 10);
      QAction* a = recent->addAction(QLatin1Char('&') + key + QLatin1Char(' ') + caption);
      a->setObjectName(QStringLiteral("mnuRecent(%1)").arg(i));
      a->setToolTip(QString::fromStdString(entries[i].path));
      connect(a, &QAction::triggered, this, [this, i] { forward([&] { openRecent(ed_, i); }); });
    }
    recent->setEnabled(!entries.empty());
  });
  menuEntry(file, "mnuOpenUnderlay", "Open &Underlay Image", chooseUnderlay);
  menuEntry(file, "mnuAddUnderlay", "A&dd Underlay Image...", [](Editor& ed) {
    chooseAddedUnderlay(ed, ed, ed);
  });
  menuEntry(file, "mnuUnderlays", "U&nderlays...", [](Editor& ed) { editUnderlayList(ed, ed, ed); });
  file->addSeparator()->setObjectName(QStringLiteral("mnuFileSep1"));
  menuEntry(file, "mnuCloseAll", "&Close all layers", closeAllLayers);
  menuEntry(file, "mnuCloseUnderlay", "Close Underlay &Image", closeUnderlay);
  file->addSeparator()->setObjectName(QStringLiteral("mnuFileSep2"));
  menuShortcut(menuEntry(file, "mnuFileSave", "&Save all layers", saveAllLayers), QKeySequence(Qt::CTRL | Qt::Key_S));
  menuShortcut(menuEntry(file, "mnuFileSaveLayerAs", "Save Layer &As...", saveActiveLayerAs),
           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  menuEntry(file, "mnuExportPicture", "&Export Picture...", exportPicture);
  menuEntry(file, "mnuCompareWith", "Compare &with...", chooseComparison);
  mnuStopComparing_ = menuEntry(file, "mnuStopComparing", "Stop Co&mparing", stopComparing);
  mnuStopComparing_->setEnabled(false);
  file->addSeparator()->setObjectName(QStringLiteral("mnuFileSep3"));
  menuShortcut(menuEntry(file, "mnuFollowGameLog", "Follow &Game Log...", chooseGameLog),
           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
  mnuStopGameLog_ = menuEntry(file, "mnuStopGameLog", "S&top Following Game Log", stopFollowingGameLog);
  mnuStopGameLog_->setEnabled(false);
  menuEntry(file, "mnuImportTrail", "Import Trai&l from Log...", importTrailFromLog);
  file->addSeparator()->setObjectName(QStringLiteral("mnuFileSep4"));
  menuShortcut(menuEntry(file, "mnuExit", "E&xit", requestExit), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void MainWindow::buildToolsMenu(QMenuBar* bar) {
  QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
  tools->setObjectName(QStringLiteral("mnuTools"));
  menuEntry(tools, "mnuIntersect", "Plot &Intersection", plotIntersection);
  menuEntry(tools, "mnuToolsFindLabel", "&Find Label by Keyword", findLabelsByKeyword);
  menuShortcut(menuEntry(tools, "mnuToolsTakeZ", "Take &Z from Selection", takeZFromSelection),
           QKeySequence(Qt::CTRL | Qt::Key_T));
  mnuSnapToEnds_ = menuEntry(tools, "mnuSnapToEnds", "&Snap to End Points", toggleSnapToEndPoints);
  mnuSnapToEnds_->setCheckable(true);
  menuShortcut(mnuSnapToEnds_, QKeySequence(Qt::Key_F3));
  QMenu* labelSize = tools->addMenu(QStringLiteral("&Label Size"));
  labelSize->setObjectName(QStringLiteral("mnuLabelSize"));
  auto* sizes = new QActionGroup(labelSize);
  for (int size = 1; size <= 3; ++size) {
    QAction* a = labelSize->addAction(QStringLiteral("&%1").arg(size));
    a->setObjectName(indexedName("mnuLabelSize", size));
    a->setCheckable(true);
    sizes->addAction(a);
    connect(a, &QAction::triggered, this, [this, size] { forward([&] { setLabelSize(ed_, size); }); });
    mnuLabelSize_[static_cast<std::size_t>(size - 1)] = a;
  }
  tools->addSeparator();
  menuEntry(tools, "mnuCalibrateUnderlay", "&Calibrate Underlay...",
            [](Editor& ed) { startCalibration(ed, ed, ed.controls); });
  menuEntry(tools, "mnuRemoveCalibration", "&Remove Calibration",
            [](Editor& ed) { removeCalibration(ed, ed, ed.controls); });
  tools->addSeparator();
  menuShortcut(menuEntry(tools, "mnuGoToLocation", "&Go to Location...", goToGameLocation),
           QKeySequence(Qt::CTRL | Qt::Key_G));
  menuShortcut(menuEntry(tools, "mnuLabelAtPlayer", "Add Label at &Player", addLabelAtPlayer),
           QKeySequence(Qt::Key_F5));
  menuShortcut(menuEntry(tools, "mnuLineAtPlayer", "Start Line at Pla&yer", startLineAtPlayer),
           QKeySequence(Qt::Key_F6));
  mnuRecordTrail_ = menuEntry(tools, "mnuRecordTrail", "Record &Trail", toggleRecordTrail);
  mnuRecordTrail_->setCheckable(true);
}

void MainWindow::buildViewMenu(QMenuBar* bar) {
  QMenu* view = bar->addMenu(QStringLiteral("&View"));
  view->setObjectName(QStringLiteral("mnuView"));
  mnuFadeByHeight_ = menuEntry(view, "mnuFadeByHeight", "&Fade by Height", toggleFadeByHeight);
  mnuGrid_ = menuEntry(view, "mnuGrid", "&Grid", toggleGrid);
  for (QAction* aid : {mnuFadeByHeight_, mnuGrid_}) aid->setCheckable(true);
  view->addSeparator();
  // The fit button's press and release in one: the view is fitted and the button is not
  // left sunken.
  menuShortcut(menuEntry(view, "mnuFitContent", "Fit &Content to Screen",
                 [](Editor& ed) {
                   fitButtonPressed(ed);
                   fitButtonReleased(ed);
                 }),
           QKeySequence(Qt::CTRL | Qt::Key_0));
  // Steps of a quarter about the centre of the map, beside the map's own fine steps on
  // "+" and "-" and the wheel's about the mouse.
  QAction* zoomIn = menuEntry(view, "mnuZoomIn", "Zoom &In", [](Editor& ed) { zoomAboutCentre(ed, kZoomFactor); });
  menuShortcut(zoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal));
  // Ctrl with "+" too, as a keyboard layout may put it.
  zoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
  menuShortcut(menuEntry(view, "mnuZoomOut", "Zoom &Out", [](Editor& ed) { zoomAboutCentre(ed, 1 / kZoomFactor); }),
           QKeySequence(Qt::CTRL | Qt::Key_Minus));
  menuEntry(view, "mnuZoomToSelection", "Zoom to &Selection", zoomToSelection);
}

void MainWindow::buildHelpMenu(QMenuBar* bar) {
  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  QAction* readme = help->addAction(QStringLiteral("&Readme"));
  readme->setObjectName(QStringLiteral("mnuReadme"));
  connect(readme, &QAction::triggered, this, [this] {
    forward([&] { openReadme(ed_, QCoreApplication::applicationDirPath().toStdString()); });
  });
  menuShortcut(readme, QKeySequence(Qt::Key_F1));
  menuEntry(help, "mnuAbout", "&About", showAbout);
}

void MainWindow::buildEditMenu(QMenuBar* bar) {
  QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName(QStringLiteral("mnuEdit"));
  // Disabled until there is a step to take; mirror() keeps the captions and states.
  const auto entry = [&](const char* name, const char* caption, void (*handler)(Editor&)) {
    QAction* a = edit->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    a->setEnabled(false);
    connect(a, &QAction::triggered, this, [this, handler] { forward([&] { handler(ed_); }); });
    return a;
  };
  mnuEditUndo_ = entry("mnuEditUndo", "&Undo", undo);
  mnuEditRedo_ = entry("mnuEditRedo", "&Redo", redo);
  addMenuShortcut(mnuEditUndo_, QKeySequence(Qt::CTRL | Qt::Key_Z), ed_, [this] { afterEvent(); });
  addMenuShortcut(mnuEditRedo_, QKeySequence(Qt::CTRL | Qt::Key_Y), ed_, [this] { afterEvent(); });
  mnuEditRedo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});

  // Always enabled: each does nothing harmful without a selection or rows to take. The
  // label box keeps these keys while it has the focus, since Qt lets a focused line edit
  // claim its own editing keys before the window's shortcuts see them.
  edit->addSeparator();
  const auto keyedEntry = [&](const char* name, const char* caption, void (*handler)(Editor&),
                              const QKeySequence& keys) {
    QAction* a = edit->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [this, handler] { forward([&] { handler(ed_); }); });
    addMenuShortcut(a, keys, ed_, [this] { afterEvent(); });
  };
  const auto clipboardEntry = [&](const char* name, const char* caption, void (*handler)(Editor&),
                                  Qt::Key key) { keyedEntry(name, caption, handler, QKeySequence(Qt::CTRL | key)); };
  clipboardEntry("mnuEditCut", "Cu&t", cutSelection, Qt::Key_X);
  clipboardEntry("mnuEditCopy", "&Copy", copySelection, Qt::Key_C);
  clipboardEntry("mnuEditPaste", "&Paste", pasteClipboard, Qt::Key_V);
  // Over the map the Delete key stays the map's own (MapWidget takes it first), which
  // with nothing selected takes back the newest line; elsewhere in the window it is this.
  keyedEntry("mnuEditDelete", "&Delete", deleteSelectedRecords, QKeySequence(Qt::Key_Delete));
  clipboardEntry("mnuEditSelectAll", "Select &All", [](Editor& ed) { selectAllOfActiveLayer(ed); }, Qt::Key_A);
  edit->addSeparator();
  clipboardEntry("mnuEditFindLabel", "&Find Label...", findLabelsByKeyword, Qt::Key_F);

  // Moving records and making layers of floors; like the clipboard entries, each tells the
  // user when there is nothing selected to act on.
  edit->addSeparator();
  clipboardEntry("mnuEditMove", "&Move Selection...", askMoveSelection, Qt::Key_M);
  clipboardEntry("mnuEditSelectByHeight", "Select by &Height...", askSelectByHeight, Qt::Key_H);
  QMenu* toLayer = edit->addMenu(QStringLiteral("Move Selection to &Layer"));
  toLayer->setObjectName(QStringLiteral("mnuMoveToLayer"));
  for (int i = 0; i < kLayerCount; ++i) {
    // Captioned as the layer boxes are, which mirrorEditMenu() keeps up to date.
    QAction* a = toLayer->addAction(QString());
    a->setObjectName(QStringLiteral("mnuMoveToLayer(%1)").arg(i));
    connect(a, &QAction::triggered, this, [this, i] { forward([&] { moveSelectionToLayer(ed_, i); }); });
    addMenuShortcut(a, QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_0 + i)), ed_, [this] { afterEvent(); });
    mnuMoveToLayer_[static_cast<std::size_t>(i)] = a;
  }
}

void MainWindow::mirrorEditMenu(const ShownControls& shown) {
  const EditMenu menu = editMenu(ed_);
  const auto show = [](QAction* a, const std::string& caption, bool enabled) {
    QString text = QString::fromStdString(caption);
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));  // an "&" of a file name is no mnemonic
    text.prepend(QLatin1Char('&'));  // "Undo ..." and "Redo ..." keep U and R as their Alt keys
    if (a->text() != text) a->setText(text);
    if (a->isEnabled() != enabled) a->setEnabled(enabled);
  };
  show(mnuEditUndo_, menu.undoCaption, menu.undoEnabled);
  show(mnuEditRedo_, menu.redoCaption, menu.redoEnabled);
  for (std::size_t i = 0; i < mnuMoveToLayer_.size(); ++i) {
    // The layer's number, as its shortcut has it, is the Alt key: file names of one zone
    // all start alike.
    QString text = QString::fromStdString(shown.layerCaption[i]);
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    text.prepend(QStringLiteral("&%1 ").arg(i));
    if (mnuMoveToLayer_[i]->text() != text) mnuMoveToLayer_[i]->setText(text);
  }
}

}  // namespace cartovane
