#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "document/status.h"

namespace cartovane {

// "PATH: ACTION: the system's reason".
std::string fileFailure(const std::string& path, const char* action, int error);

// Has `writeContent` write to a temporary file beside `path` (given its descriptor),
// flushes that to the disk and renames it over `path`, so that after any failure or crash
// `path` holds its old content or the new one, whole, and no temporary file is left behind
// by a failure. The message names the path and the reason.
Status replaceFile(const std::string& path, const std::function<Status(int fd)>& writeContent);
// Writes all of `bytes`, going on after interrupted calls; the reason when it cannot.
Status writeAllBytes(int fd, std::string_view bytes);

}  // namespace cartovane
