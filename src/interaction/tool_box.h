#pragma once

#include <optional>

#include "interaction/crosshair_tool.h"
#include "interaction/freehand_tool.h"
#include "interaction/label_tool.h"
#include "interaction/line_tool.h"
#include "interaction/pan_tool.h"
#include "interaction/pointer_tool.h"
#include "interaction/select_tool.h"
#include "interaction/tool.h"

namespace cartovane {

// The palette's tools and the map's own rules around them: a right drag pans with every
// tool (the Crosshair asks for a location instead), a press hides the crosshair, every
// move updates the location readout. Only the chosen tool hears the left button.
class ToolBox {
 public:
  Tool current() const { return current_; }
  // Ends a line chain and takes the crosshair down.
  void choose(ToolContext& ctx, Tool tool);

  void press(ToolContext& ctx, MouseButton button, Modifiers mods, SurfacePoint at);
  void move(ToolContext& ctx, MouseButton held, Modifiers mods, SurfacePoint at);
  void release(ToolContext& ctx, MouseButton button, Modifiers mods, SurfacePoint at);
  // The left button's double-click goes to the chosen tool; its press came before it.
  void doubleClick(ToolContext& ctx, MouseButton button, Modifiers mods, SurfacePoint at);
  // Gives the key to the chosen tool; true when it took it.
  bool key(ToolContext& ctx, Key key, Modifiers mods) { return tool(current_).key(ctx, key, mods); }

  // Ends what any tool has in progress: the layers it worked on changed under it.
  void stopAll();
  void hideCrosshair(MapFeedback& feedback) { crosshair_.hide(feedback); }
  // Takes down the drawing tools' snap markers until the mouse next hovers near an end.
  void hideSnapMarkers();
  // What the tools show over the map now of their own; mapOverlays adds what they keep
  // in the feedback.
  Overlays overlays() const;

  // Where the game last put the player (a followed log, a typed location), in map units:
  // marked over the map, and where a label or a line can be begun.
  const std::optional<MapVertex>& player() const { return player_; }
  void setPlayer(const std::optional<MapVertex>& at) { player_ = at; }
  // Chooses the Line tool with a chain that begins at `from`.
  void startLineAt(ToolContext& ctx, const MapVertex& from);
  // Whether a move with these buttons held must reach the tool however fast moves come.
  bool samplesEveryMove(MouseButton held) const {
    return held == MouseButton::left && tool(current_).samplesEveryMove();
  }

  const LineTool& line() const { return line_; }
  const FreehandTool& freehand() const { return freehand_; }
  const CrosshairTool& crosshair() const { return crosshair_; }
  const PanTool& pan() const { return pan_; }

 private:
  MapTool& tool(Tool t);
  const MapTool& tool(Tool t) const;

  Tool current_ = Tool::pointer;
  PointerTool pointer_;
  PanTool pan_;
  SelectTool select_;
  LineTool line_;
  FreehandTool freehand_;
  LabelTool label_;
  CrosshairTool crosshair_;
  std::optional<MapVertex> player_;
};

// Every mark the tools make over the map: their own and the select box and the
// crosshair's lines, which they keep in the feedback.
Overlays mapOverlays(const ToolBox& tools, const MapFeedback& feedback);

}  // namespace cartovane
