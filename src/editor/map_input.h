#pragma once

#include <string>

#include "interaction/input.h"
#include "interaction/tool.h"
#include "render/view.h"

namespace cartovane {

struct Controls;
struct Editor;
struct GameLink;
struct Services;
struct ToolBench;
struct Viewport;
struct Zone;

// What the mouse and the keys do on the map. Each draws a frame at once where the picture
// shows what happened (a tool's overlay moved, a segment was drawn, a key was pressed), so
// the screen never waits for the next tick of the loop, let alone for the mouse.

// Makes the tool current: its look on the palette and the map's pointer; a line chain
// ends and the crosshair goes.
void chooseTool(Zone& zone, Viewport& viewport, ToolBench& bench, const GameLink& game, Services& services,
                Controls& controls, Tool tool);
void mapPress(Editor& ed, MouseButton button, Modifiers mods, SurfacePoint at);
void mapMove(Editor& ed, MouseButton held, Modifiers mods, SurfacePoint at);
void mapRelease(Editor& ed, MouseButton button, Modifiers mods, SurfacePoint at);
// The second press of a double-click: the shell reports it as a press first, then as this.
void mapDoubleClick(Editor& ed, MouseButton button, Modifiers mods, SurfacePoint at);
// Arrows pan (by 10 twips, 500 with Shift), plus and minus zoom (by 0.01, 0.1 with
// Shift), Delete deletes the selection (with nothing selected, the newest line; with
// Shift, the newest label), Escape ends a line chain; Ctrl, Z and Shift are remembered.
void mapKeyDown(Editor& ed, Key key, Modifiers mods);
void mapKeyUp(Editor& ed, Key key, Modifiers mods);
// The mouse came onto the map at `at`, or left it.
void mapEntered(Editor& ed, SurfacePoint at);
void mapLeft(Editor& ed);
// After anything that may have moved the view (keys, menu entries, the fit, the wheel):
// while the mouse is over the map, the X, Y and location readouts show the point now
// under it. Off the map they keep what they showed.
void followViewUnderPointer(Editor& ed);
// "Snap to End Points" on the Tools menu: turns snapping of Line and Freehand presses to
// drawn end points off or on (ed.pointer.snapToEndPoints); turned off, the marker goes.
void toggleSnapToEndPoints(Editor& ed);
// Enter in the label box places its text (or gives it to the label the box was opened
// over), Escape closes it; other keys are the box's own.
void labelBoxKey(Editor& ed, Key key, const std::string& boxText);

}  // namespace cartovane
