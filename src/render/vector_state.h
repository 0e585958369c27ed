#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace cartovane {

// The C library's copies and Qt's drawing use the processor's 256- and 512-bit registers
// and may leave their upper halves in use. Until those are cleared some processors run
// every 128-bit instruction slower, and the drawing code here is made of those: on an AMD
// machine a frame took 1.6 times as long. Clearing them before a long stretch of such
// work costs one instruction.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) inline void clearUpperVectorHalvesAvx() { _mm256_zeroupper(); }
inline void clearUpperVectorHalves() {
  static const bool hasAvx = __builtin_cpu_supports("avx");
  if (hasAvx) clearUpperVectorHalvesAvx();
}
#else
inline void clearUpperVectorHalves() {}
#endif

}  // namespace cartovane
