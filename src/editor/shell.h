#pragma once

#include <string>

namespace cartovane {
struct Controls;
struct Editor;
struct GameLink;
struct ScaleReadout;
struct Services;
struct ShutdownState;
struct ToolBench;
struct Viewport;
struct Zone;

// Start-up: the start values of every part in a fixed order, the wheel on, the zoom strip
// applied, the view reset, the colour presets loaded (the shell then shows the window and
// calls beginRunning).
void startUp(Zone& zone, Viewport& viewport, ToolBench& bench, Services& services, Controls& controls);
void beginRunning(Viewport& viewport);  // the selection's pulse at full, falling
// One frame of the main loop: a frame drawn, then the pulse stepped on.
void runFrame(Editor& ed);
// The panels and the map for the window's outer width and the height of its client area
// (between the menu bar and the status bar), in twips: the map fills that height. When
// the map area changes size the view follows it (followMapResize).
void layoutForWindow(Editor& ed, float outerWidth, float clientHeight);
// The view for a map area that changed from the old size to the new one (twips): a view
// still as the last fit left it is fitted again to the new size; any other keeps the map
// point at the area's centre where it was. An empty map's view stays as it is.
void followMapResize(const Zone& zone, Viewport& viewport, ToolBench& bench, ScaleReadout& readout, float oldWidth,
                     float oldHeight, float newWidth, float newHeight);
// File > Exit: asks about unsaved work, then starts the timed shutdown.
void requestExit(Editor& ed);
// The window's close box: the same question; the close itself is always cancelled, the
// shutdown takes its place. Returns that cancel.
bool closeRequested(Editor& ed);
// A tick of the end timer: the first turns the wheel off, the second ends the program.
void shutdownTick(Editor& ed);
void endProgram(ShutdownState& shutdown);

// Underlay picture.
enum class UnderlayMode { picture, tracingPaper, none };
void chooseUnderlay(Editor& ed);
void loadUnderlay(Zone& zone, Viewport& viewport, const ToolBench& bench, const GameLink& game, Services& services,
                  Controls& controls, const std::string& path);
void setUnderlayMode(Editor& ed, UnderlayMode mode);
void closeUnderlay(Editor& ed);

// Help.
// The folder holding the running program, "" when the system does not tell.
std::string programFolder();
// Where Help > Readme looks for the user's guide from the program's folder: the installed
// place (../share/doc/cartovane) first, then beside the program; `found` is the first of
// them that is there, "" when neither is.
struct GuidePlaces {
  std::string installed, beside, found;
};
GuidePlaces guidePlaces(const std::string& applicationFolder);
// Five lines; the fourth says where the guide was found, or where it was looked for.
std::string aboutText(const GuidePlaces& guide);
// The about text for the running program's own guide.
std::string aboutText();
void showAbout(Editor& ed);
// applicationFolder: the folder holding the program, without a trailing "/".
void openReadme(Editor& ed, const std::string& applicationFolder);

}  // namespace cartovane
