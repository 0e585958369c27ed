#pragma once

namespace cartovane {
struct Editor;

inline constexpr float kMinScale = 0.5f;
inline constexpr float kMaxScale = 100.0f;

// The scale setCurrentScale stores for a request: within kMinScale..kMaxScale.
float clampScale(float requested);
void setCurrentScale(Editor& ed, float newScale);
// x in twips from the strip's left edge.
void lblScale_MouseMove(Editor& ed, int button, int shift, float x, float y);
void reapplyStripZoom(Editor& ed);
void refreshScale(Editor& ed);
void resetView(Editor& ed);
void imgAutoSize_MouseDown(Editor& ed);
void imgAutoSize_MouseUp(Editor& ed);
void centreOnContent(Editor& ed);
void fitToContent(Editor& ed);

}  // namespace cartovane
