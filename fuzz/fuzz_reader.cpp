// libFuzzer entry: arbitrary bytes as a map file, through the reader, the writer and the
// reader again. Any record that does not survive a save is reported and stops the run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "reader_roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const cartovane::Status result = cartovane::fuzzing::checkReaderRoundTrip(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (!result) {
    std::fprintf(stderr, "round trip failed: %s\n", result.message().c_str());
    std::abort();
  }
  return 0;
}
