#include "engine/FeedbackLaw.h"

// The loop gain rises with the swirl; bisection finds where it crosses 1 to far below the
// parameter's step of 0.001.
float FeedbackLaw::sustainingSwirl() noexcept
{
    constexpr int steps = 40;
    constexpr float lightestDensity = 0.0f;
    auto below = 0.0f, above = 1.0f;

    for (int i = 0; i < steps; ++i)
    {
        const auto middle = 0.5f * (below + above);
        (smallSignalLoopGain (middle, lightestDensity) >= 1.0f ? above : below) = middle;
    }

    return above;
}
