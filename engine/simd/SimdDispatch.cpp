#include "engine/simd/SimdDispatch.h"

#include <atomic>

namespace
{
    bool detectAvx2() noexcept
    {
       #if ORVANEL_AVX2
        // The compiler's check covers the system's side too: AVX registers saved on a switch.
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
       #else
        return false;
       #endif
    }

    bool detectAvx512() noexcept
    {
       #if ORVANEL_AVX512
        // As above: the check includes the system saving the 512-bit registers. The first
        // AVX-512 processors lower the whole core's clock for a while after 512-bit arithmetic,
        // which would slow every other plug-in sharing the audio thread: the path runs only on
        // processors that also have VBMI2 (the generations without that slowdown); the others
        // take the AVX2 path, with the same bits.
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0 && __builtin_cpu_supports ("avx512f") != 0
               && __builtin_cpu_supports ("avx512vbmi2") != 0;
       #else
        return false;
       #endif
    }

    // Decided while the module loads, so no audio thread ever waits for the first check.
    const bool avx2Present = detectAvx2();
    const bool avx512Present = detectAvx512();
    std::atomic<bool> wideLanesAllowed { true }, widestLanesAllowed { true };
}

bool SimdDispatch::avx2Available() noexcept
{
    return avx2Present;
}

void SimdDispatch::allowWideLanes (bool allowed) noexcept
{
    wideLanesAllowed.store (allowed, std::memory_order_relaxed);
}

bool SimdDispatch::useWideLanes() noexcept
{
    return avx2Present && wideLanesAllowed.load (std::memory_order_relaxed);
}

bool SimdDispatch::avx512Available() noexcept
{
    return avx512Present;
}

void SimdDispatch::allowWidestLanes (bool allowed) noexcept
{
    widestLanesAllowed.store (allowed, std::memory_order_relaxed);
}

bool SimdDispatch::useWidestLanes() noexcept
{
    return avx512Present && wideLanesAllowed.load (std::memory_order_relaxed)
           && widestLanesAllowed.load (std::memory_order_relaxed);
}
