#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "document/history.h"
#include "document/map_document.h"
#include "editor/compare_commands.h"
#include "editor/game_log.h"
#include "editor/services.h"
#include "interaction/palette.h"
#include "interaction/tool.h"
#include "interaction/tool_box.h"
#include "interaction/trail.h"
#include "interaction/zoom.h"
#include "render/frame_cache.h"
#include "render/render_options.h"
#include "render/surface.h"
#include "render/underlay_pictures.h"
#include "render/view.h"

namespace cartovane {

struct Controls;

// The view as it was before a "Close all layers", which its undo puts back.
struct ViewBeforeClose {
  std::size_t undoDepth = 0;  // the history's depth with the closing step on top
  View view;
  ScaleReadout readout;
};

// The parts the editor's state is made of. Each owns its state; a command takes the parts
// it reads and changes, so that its signature says what it may touch. The editor is made
// of all of them and is handed to a command as whichever part it takes.

// The zone: the document with its history (which watches it from the start, so a zone is
// neither copied nor moved), the views that undoing "Close all layers" puts back, and the
// other version of a layer's file while File > Compare with... shows it.
struct Zone {
  Zone() { doc.setObserver(&history); }
  Zone(const Zone&) = delete;
  Zone& operator=(const Zone&) = delete;

  History history;
  MapDocument doc;
  // One for each "Close all layers" step the history may still undo.
  std::vector<ViewBeforeClose> viewsBeforeClose;
  std::optional<LayerComparison> comparison;
};

// A calibration the user is clicking on one of the underlay pictures: its points so far,
// and what the picture had before, which Escape puts back while fewer than two points are
// in. With two points the picture lies on the map; a third may follow.
struct UnderlayCalibrating {
  std::size_t picture = 0;  // in Viewport::underlays
  std::vector<CalibrationPoint> points;
  std::vector<CalibrationPoint> pointsBefore;
  std::optional<Calibration> before;
};

// The viewport: where and how the map is shown. The surface belongs to the shell (or a
// test) and outlives the editor; the pictures are the viewport's own.
struct Viewport {
  View view;
  RenderOptions render;
  FrameCache frames;
  Surface* surface = nullptr;
  // The underlay holder, the picture laid on the window (the built-in parchment, or the
  // user's picture shown there, see pictureOnWindow), and the tracing-paper mesh; the shell
  // supplies the built-in ones.
  std::shared_ptr<const Picture> underlay;
  std::unique_ptr<Picture> mesh;
  // A fresh copy of the built-in parchment; may be empty. The holder goes back to the one
  // copy made of it when no picture of the user's is on the window.
  std::function<std::unique_ptr<Picture>()> makeBuiltInUnderlay;
  std::shared_ptr<const Picture> builtInUnderlay;
  // The user's pictures under the map, oldest first, and the calibration being clicked.
  std::vector<UnderlayPicture> underlays;
  std::optional<UnderlayCalibrating> calibrating;
  // A left press went to the calibration: its release is not a tool's, even when the
  // calibration ended with the press.
  bool pressTakenByCalibration = false;
  // Whether the underlay was on when stereo mode was entered, which took it off.
  bool underlayBeforeStereo = true;
  // Whether the mouse wheel zooms the map.
  bool wheelOn = false;
};

// The tool bench: the tools, the pointer's state and the palette's colours.
struct ToolBench {
  ToolBox tools;
  PointerState pointer;
  PaletteState palette;
};

// The link to the game: its log while File > Follow Game Log follows it, and the trail
// recorded from it.
struct GameLink {
  std::optional<GameLogReader> gameLog;
  // While Tools > Record Trail is ticked: the walk the followed log reports, chain by chain.
  std::optional<TrailRecorder> trail;
};

// The services the shell (or a test) owns and lends the editor; they outlive it.
struct Services {
  Dialogs* dialogs = nullptr;
  SettingsStore* settings = nullptr;
};

// What a tool works on: the zone's records and history, the view and its options, the
// active colour and the pointer, the feedback beside the map and the user's desktop.
ToolContext toolContext(Zone& zone, Viewport& viewport, ToolBench& bench, Services& services,
                        MapFeedback& feedback);
// What zooming and fitting work on, with the surface's size; `prompts` lets the events in
// while a fit waits, none where nothing may be let in.
Navigation navigation(const Zone& zone, Viewport& viewport, ToolBench& bench, ScaleReadout& readout,
                      UserPrompts* prompts);

// One frame of the map surface with the tools' overlays over it (see renderFrame). The
// comparison's marks are brought up to the layer first, which may stop the comparison
// with a word in the status bar.
void drawFrame(Zone& zone, Viewport& viewport, const ToolBench& bench, const GameLink& game, Controls& controls,
               bool noSelected = false);

}  // namespace cartovane
