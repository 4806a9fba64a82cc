#pragma once

#include <array>
#include <atomic>

/** Meter values: written by the audio thread once per processed block, read by the meters on
    the message thread. meterBlockCounter moves on after the others are written. */
struct MeterValues
{
    static constexpr float peakFloorDb = -100.0f;
    static constexpr float reductionFloorDb = -120.0f;

    std::array<std::atomic<float>, 2> outputPeakDb { { peakFloorDb, peakFloorDb } };   // dB, >= -100
    std::array<std::atomic<float>, 2> limiterReductionDb { { 0.0f, 0.0f } };           // dB, -120..0
    std::array<std::atomic<float>, 2> auxMeterValues { { 0.0f, 0.0f } };               // dB of reduction
    std::atomic<int> meterBlockCounter { 0 };

    /** The auxiliary meters read no reduction. */
    void clearAuxiliary() noexcept;

    /** Stores one block's output peaks (linear, >= 0) and the smallest limiter gain (0..1) in
        dB, then moves the counter on. */
    void publish (float peakLeft, float peakRight, float smallestLimiterGain) noexcept;
};
