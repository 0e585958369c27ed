#pragma once

namespace cartovane {
struct Editor;

void imgTool_Click(Editor& ed, int index);
// button and shift are the bit sets of tools/input_codes.h; x, y in surface twips.
void map_MouseDown(Editor& ed, int button, int shift, float x, float y);
void map_MouseMove(Editor& ed, int button, int shift, float x, float y);
void map_MouseUp(Editor& ed, int button, int shift, float x, float y);
void map_KeyDown(Editor& ed, int keyCode, int shift);
void map_KeyUp(Editor& ed, int keyCode, int shift);

}  // namespace cartovane
