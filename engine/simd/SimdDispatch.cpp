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

    // Decided while the module loads, so no audio thread ever waits for the first check.
    const bool avx2Present = detectAvx2();
    std::atomic<bool> wideLanesAllowed { true };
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
