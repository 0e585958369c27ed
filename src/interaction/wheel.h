#pragma once

namespace cartovane {

struct Navigation;

// What one turn of the wheel did.
enum class WheelStep { none, zoomed, zStepped, stopped };

// One step per call whatever the size of delta (positive: turned away from the user):
// with Z held the Z level moves (by 1 with Shift, else 10), otherwise the scale (by 0.01
// with Shift, else 0.5, and below the zoom strip's range by halves) about the mouse. A
// step that would leave the float range changes nothing and answers `stopped`: the wheel
// is then off until turned on again.
WheelStep turnWheel(const Navigation& nav, int delta);

}  // namespace cartovane
