#pragma once

namespace cartovane {
struct Editor;

// The shell has already stored the box's new tick in controls before calling these.
void chkLines_Click(Editor& ed);
void chkLabels_Click(Editor& ed);
void chkHeight_Click(Editor& ed);
void chkFlash_Click(Editor& ed);
void chkInvert_Click(Editor& ed);
void chkStereo_Click(Editor& ed);
void chkHeight_MouseDown(Editor& ed, int button, int shift, float x, float y);
void stepFlashLevel(Editor& ed);

}  // namespace cartovane
