#pragma once

#include <string_view>

#include "interaction/tool.h"

namespace cartovane {

// One line telling what the tool does with the mouse, for the status bar.
std::string_view toolHint(Tool tool);

}  // namespace cartovane
