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
 // The sines and saturators, the longest chains of the batched maths, also run eight doubles a
 // step where the CPU has AVX-512: the same operations lane for lane again.
 #define ORVANEL_AVX512 1
 #define ORVANEL_AVX512_FUNCTION __attribute__ ((target ("avx2,avx512f")))

namespace SimdDispatch
{
    /** Every lane of an AVX-512 register of doubles: the zero-masked forms of the conversions and
        comparisons named with it are the plain instructions, without the undefined start value
        the plain intrinsics hand GCC's uninitialised-value warning. */
    constexpr __mmask8 allLanes = 0xff;
}
#else
 #define ORVANEL_AVX2 0
 #define ORVANEL_AVX2_FUNCTION
 #define ORVANEL_AVX512 0
 #define ORVANEL_AVX512_FUNCTION
#endif

/** For loops written once for every lane width: inlined into each dispatched function, so the
    compiler vectorises it at that function's width. */
#if defined (__GNUC__) || defined (__clang__)
 #define ORVANEL_LANES_INLINE __attribute__ ((always_inline)) inline
#else
 #define ORVANEL_LANES_INLINE inline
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

    /** True when the processor and the system run AVX-512 (foundation) code without lowering the
        core's clock for it (see SimdDispatch.cpp). Worked out once, at load. */
    bool avx512Available() noexcept;

    /** Whether the AVX-512 path runs where it is available and the wide lanes are allowed (on by
        default). Tests turn it off to hear the AVX2 path on the same machine. */
    void allowWidestLanes (bool allowed) noexcept;

    /** True when the kernels that have one take the AVX-512 path. */
    bool useWidestLanes() noexcept;
}
