/*
 * Issues vzeroupper after a run-time AVX check, so one x86-64 binary also runs without AVX; other
 * builds do nothing.
 */
#include "platform/VectorState.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

namespace tyrne {

namespace {

__attribute__((target("avx"))) void ZeroUpper() { _mm256_zeroupper(); }

bool HasAvx() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx");
}

}  // namespace

void ClearUpperVectorState() {
  // The processor is asked on the first call only.
  static const bool hasAvx = HasAvx();
  if (hasAvx) ZeroUpper();
}

}  // namespace tyrne

#else

namespace tyrne {

void ClearUpperVectorState() {}

}  // namespace tyrne

#endif
