#pragma once

#include <cstdio>
#include <memory>

namespace cartovane {

// A developer's readout of the main loop: with CARTOVANE_FRAME_LOG=path in the environment
// the window appends one row per frame to that file, "<milliseconds> drawn" or
// "<milliseconds> skipped", so that the real window can be measured from outside.
class FrameLog {
 public:
  // The log the environment asks for, or nothing (also when the file cannot be opened).
  static std::unique_ptr<FrameLog> fromEnvironment();
  ~FrameLog();
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  void record(double milliseconds, bool drawn);

 private:
  explicit FrameLog(std::FILE* file) : file_(file) {}
  std::FILE* file_;
};

}  // namespace cartovane
