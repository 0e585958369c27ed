#pragma once

#include <string>

namespace cartovane {
struct Editor;

// Start-up steps 1 to 12 (the shell shows the window, then calls startRunning).
void formLoad(Editor& ed);
void startRunning(Editor& ed);  // flash level 255, falling
// One frame of the main loop: drawLines then stepFlashLevel.
void runFrame(Editor& ed);
// W and H: the window's outer size in twips.
void Form_Resize(Editor& ed, float outerWidth, float outerHeight);
void mnuExit_Click(Editor& ed);
// Returns the cancel flag (always true: the close becomes the timed shutdown).
bool Form_Unload(Editor& ed);
void tmrEnd_Timer(Editor& ed);
void endProgram(Editor& ed);

// Underlay picture.
void mnuOpenUnderlay_Click(Editor& ed);
void loadUnderlay(Editor& ed, const std::string& path);
void cmdBkg_Click(Editor& ed, int index);
void mnuCloseUnderlay_Click(Editor& ed);

// Help.
std::string aboutText();
void mnuAbout_Click(Editor& ed);
// applicationFolder: the folder holding the program, without a trailing "/".
void mnuReadme_Click(Editor& ed, const std::string& applicationFolder);

}  // namespace cartovane
