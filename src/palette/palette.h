#pragma once

namespace cartovane {
struct Editor;

// x in twips from the slider's left edge; sliderWidth in twips.
void sldColor_MouseMove(Editor& ed, int index, int button, int shift, float x, float sliderWidth);
void sldColor_DblClick(Editor& ed, int index);
void lblColor_MouseDown(Editor& ed, int index, int button, int shift);
void lblBkgColor_Click(Editor& ed);
void applySliderColor(Editor& ed);
void recolorSelection(Editor& ed);
void saveColorPresets(Editor& ed);
void loadColorPresets(Editor& ed);

}  // namespace cartovane
