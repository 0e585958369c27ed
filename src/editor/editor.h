#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "document/history.h"
#include "document/map_document.h"
#include "editor/compare_commands.h"
#include "editor/controls.h"
#include "editor/game_log.h"
#include "editor/services.h"
#include "interaction/palette.h"
#include "interaction/tool.h"
#include "interaction/tool_box.h"
#include "interaction/zoom.h"
#include "render/frame_cache.h"
#include "render/render_options.h"
#include "render/surface.h"
#include "render/view.h"

namespace cartovane {

struct ShutdownState {
  bool endTimerEnabled = false;
  int endTicks = 0;
  bool ended = false;  // endProgram was called; the shell quits at once
};

// The view as it was before a "Close all layers", which its undo puts back.
struct ViewBeforeClose {
  std::size_t undoDepth = 0;  // the history's depth with the closing step on top
  View view;
  ScaleReadout readout;
};

// What the window owns: the document with its history, the view, the render options,
// the tools, the palette and the controls the shell mirrors. The commands of the editor
// layer take it whole; each hands the layers below only the parts they work on. The
// services are owned by the shell (or a test) and outlive the editor.
struct Editor {
  // The history watches the document from the start; the document keeps a pointer to it,
  // so an editor is neither copied nor moved.
  Editor() { doc.setObserver(&history); }
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  History history;
  MapDocument doc;
  View view;
  RenderOptions render;
  FrameCache frames;
  Controls controls;
  ToolBox tools;
  PointerState pointer;
  PaletteState palette;
  // Whether the underlay was on when stereo mode was entered, which took it off.
  bool underlayBeforeStereo = true;
  // One for each "Close all layers" step the history may still undo.
  std::vector<ViewBeforeClose> viewsBeforeClose;
  bool wheelOn = false;
  ShutdownState shutdown;
  // The game's log while File > Follow Game Log follows it.
  std::optional<GameLogReader> gameLog;
  // The other version of a layer's file while File > Compare with... shows it.
  std::optional<LayerComparison> comparison;

  // The underlay holder and the tracing-paper mesh; the shell supplies the built-in ones.
  std::unique_ptr<Picture> underlay;
  std::unique_ptr<Picture> mesh;
  // A fresh copy of the built-in parchment, for "Close Underlay Image"; may be empty.
  std::function<std::unique_ptr<Picture>()> makeBuiltInUnderlay;

  Surface* surface = nullptr;
  Dialogs* dialogs = nullptr;
  SettingsStore* settings = nullptr;
};

// The parts of the editor a tool works on.
ToolContext toolContext(Editor& ed);
// The parts zooming and fitting work on, with the surface's size.
Navigation navigation(Editor& ed);

// One frame of the map surface with the tools' overlays over it (see renderFrame).
void drawFrame(Editor& ed, bool noSelected = false);

}  // namespace cartovane
