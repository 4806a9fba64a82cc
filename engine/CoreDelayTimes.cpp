/*
 * Eases the raw swirl into its four weights, then runs the inline delay-time law with them.
 */
#include "engine/CoreDelayTimes.h"

#include <algorithm>
#include <cmath>

CoreDelayTimes computeCoreDelayTimes (const CoreDelayInputs& in, float swirl) noexcept
{
    return computeCoreDelayTimes (in, DspMath::swirlWeights (swirl));
}
