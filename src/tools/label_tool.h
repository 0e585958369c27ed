#pragma once

#include <string>

namespace cartovane {
struct Editor;

void beginLabel(Editor& ed, float x, float y);
// Enter (13) and Escape (27) act; `boxText` is what the box holds at that moment.
void txtCaption_KeyPress(Editor& ed, int code, const std::string& boxText);

}  // namespace cartovane
