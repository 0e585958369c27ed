#pragma once

namespace cartovane {

struct Editor;

// Tools > Label Size: the size (1 to 3) new labels get, kept between runs; any other
// number changes nothing.
void setLabelSize(Editor& ed, int size);
// The kept size, at start-up; a stored value that is no size leaves 1.
void restoreLabelSize(Editor& ed);

}  // namespace cartovane
