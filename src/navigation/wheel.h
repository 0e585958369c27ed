#pragma once

namespace cartovane {
struct Editor;

void installWheelHook(Editor& ed);
void removeWheelHook(Editor& ed);
// One step per call whatever the size of delta (positive: turned away from the user).
// Does nothing while the hook is removed. A step that would leave the float range removes
// the hook, as any failure of the handler does, and changes nothing.
void onMouseWheel(Editor& ed, int keys, int delta, int x, int y);

}  // namespace cartovane
