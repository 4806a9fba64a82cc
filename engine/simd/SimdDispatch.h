#pragma once

/** Where the CPU offers them, the engine's batched maths runs four doubles (eight floats) a step
    in AVX2 registers instead of two (four) in SSE2 ones: the same operations lane for lane, in
    the same order and without fused multiply-adds, so either path gives the same bits and the
    sound does not depend on the machine. The wide functions are compiled for AVX2 alone
    (ORVANEL_AVX2_FUNCTION) and called only after the check below, so the plug-in still runs on
    any x86-64 processor. */
#if (defined (__GNUC__) || defined (__clang__)) && (defined (__x86_64__) || defined (__i386__))
 #include <immintrin.h>
 #define ORVANEL_AVX2 1
 #define ORVANEL_AVX2_FUNCTION __attribute__ ((target ("avx2")))
#else
 #define ORVANEL_AVX2 0
 #define ORVANEL_AVX2_FUNCTION
#endif

namespace SimdDispatch
{
    /** True when the processor and the system run AVX2 code. Worked out once, at load. */
    bool avx2Available() noexcept;

    /** Whether the wide path runs where it is available (on by default). Tests turn it off to
        hear the narrow path on the same machine. */
    void allowWideLanes (bool allowed) noexcept;

    /** True when the batched maths takes the AVX2 path. */
    bool useWideLanes() noexcept;
}
