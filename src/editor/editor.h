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

}  // namespace cartovane
