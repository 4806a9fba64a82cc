/*
 * Converts one block's linear peaks and smallest limiter gain into dB, stores them in the shared
 * atomics, and bumps the block counter last.
 */
#include "engine/MeterValues.h"

#include <algorithm>
#include <cmath>

namespace
{
    /** Gains below this read as the reduction floor. */
    constexpr float smallestMeteredGain = 0.000001f;
}

void MeterValues::clearAuxiliary() noexcept
{
    auxMeterValues[0].store (0.0f, std::memory_order_relaxed);
    auxMeterValues[1].store (0.0f, std::memory_order_relaxed);
}

void MeterValues::publish (float peakLeft, float peakRight, float smallestLimiterGain) noexcept
{
    // Clamping keeps log10 away from 0: a gain of 0 reads as 1e-6, which is -120 dB (the floor),
    // and 0.5 gives about -6.02 dB.
    const auto g = std::clamp (smallestLimiterGain, smallestMeteredGain, 1.0f);
    const auto reduction = std::max (20.0f * std::log10 (g), reductionFloorDb);
    limiterReductionDb[0].store (reduction, std::memory_order_relaxed);
    limiterReductionDb[1].store (reduction, std::memory_order_relaxed);

    // A peak of 0 or less skips log10 and reads as -100 dB.
    const auto toDb = [] (float peak) { return peak > 0.0f ? std::max (20.0f * std::log10 (peak), peakFloorDb) : peakFloorDb; };
    outputPeakDb[0].store (toDb (peakLeft), std::memory_order_relaxed);
    outputPeakDb[1].store (toDb (peakRight), std::memory_order_relaxed);

    // Release: a meter that sees the new counter also sees this block's values.
    meterBlockCounter.fetch_add (1, std::memory_order_release);
}
