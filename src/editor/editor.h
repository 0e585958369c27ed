#pragma once

#include "editor/controls.h"
#include "editor/parts.h"

namespace cartovane {

struct ShutdownState {
  bool endTimerEnabled = false;
  int endTicks = 0;
  bool ended = false;  // endProgram was called; the shell quits at once
};

// The editor: the parts, the controls the shell mirrors and the shutdown's state. Only the
// window's entry points (a menu, a key, a drop, the frame timer) take it whole; the
// commands below them take the parts they use.
struct Editor : Zone, Viewport, ToolBench, GameLink, Services {
  Controls controls;
  ShutdownState shutdown;
};

// The parts of the editor a tool works on.
ToolContext toolContext(Editor& ed);
// The parts zooming and fitting work on, with the surface's size.
Navigation navigation(Editor& ed);

// One frame of the map surface with the tools' overlays over it (see renderFrame).
void drawFrame(Editor& ed, bool noSelected = false);

}  // namespace cartovane
