#pragma once

#include <array>
#include <functional>
#include <memory>

#include "document/colour.h"
#include "document/history.h"
#include "document/map_document.h"
#include "editor/controls.h"
#include "editor/services.h"
#include "view/frame_skip.h"
#include "view/renderer_state.h"
#include "view/surface.h"
#include "view/view.h"

namespace cartovane {

// Interaction state of the tools.
struct ToolState {
  int currentTool = 0;  // 0 Pointer, 1 Pan, 2 Select, 3 Line, 4 Freehand, 5 Label, 6 Crosshair
  bool lineInProgress = false;
  SurfacePoint lineStart;
  SurfacePoint panAnchor;
  SurfacePoint mousePoint;
  MapVertex freehandLast;  // the last freehand sample; (0, 0) after a release
  // Whether freehandLast holds a sample. Kept apart from its value so that a sample lying
  // on a map axis (x or y exactly 0) still counts; a release clears both.
  bool freehandSampled = false;
  MapVertex crosshairMark;
  bool ctrlKeyDown = false;
};

struct PaletteState {
  Rgb sliderColor = kBlack;
  Rgb activeColor = kBlack;
  std::array<Rgb, kPresetCount> presetColors{};
};

struct ShutdownState {
  bool endTimerEnabled = false;  // tmrEnd
  int endTicks = 0;
  bool ended = false;  // endProgram was called; the shell quits at once
};

// Everything the window owns, in one place. Each subsystem's operations take the editor
// and touch only the parts they are about. The services are owned by the shell (or a test)
// and outlive the editor.
struct Editor {
  // The history watches the document from the start; the document keeps a pointer to it,
  // so an editor is neither copied nor moved.
  Editor() { doc.setObserver(&history); }
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  History history;
  MapDocument doc;
  View view;
  RendererState render;
  FrameCache frames;
  Controls controls;
  ToolState tools;
  PaletteState palette;
  SurfacePoint zoomCentre;
  bool wheelHooked = false;
  ShutdownState shutdown;

  // The underlay holder and the tracing-paper mesh; the shell supplies the built-in ones.
  std::unique_ptr<Picture> underlay;
  std::unique_ptr<Picture> mesh;
  // A fresh copy of the built-in parchment, for "Close Underlay Image"; may be empty.
  std::function<std::unique_ptr<Picture>()> makeBuiltInUnderlay;

  Surface* surface = nullptr;
  Dialogs* dialogs = nullptr;
  SettingsStore* settings = nullptr;
};

}  // namespace cartovane
