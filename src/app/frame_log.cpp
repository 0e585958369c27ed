#include "app/frame_log.h"

#include <charconv>
#include <cstdlib>

namespace cartovane {

std::unique_ptr<FrameLog> FrameLog::fromEnvironment() {
  const char* path = std::getenv("CARTOVANE_FRAME_LOG");
  if (!path || !*path) return nullptr;
  std::FILE* file = std::fopen(path, "a");
  if (!file) return nullptr;
  // Rows reach the file as they are written, so a reader sees every frame up to now.
  std::setvbuf(file, nullptr, _IOLBF, 256);
  return std::unique_ptr<FrameLog>(new FrameLog(file));
}

FrameLog::~FrameLog() { std::fclose(file_); }

void FrameLog::record(double milliseconds, bool drawn) {
  // to_chars: a "." whatever the user's locale, so any tool reads the numbers.
  char row[64];
  auto [end, ec] = std::to_chars(row, row + 40, milliseconds, std::chars_format::fixed, 3);
  if (ec != std::errc()) return;
  for (const char* word = drawn ? " drawn\n" : " skipped\n"; *word;) *end++ = *word++;
  std::fwrite(row, 1, static_cast<std::size_t>(end - row), file_);
}

}  // namespace cartovane
