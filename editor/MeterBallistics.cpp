/*
 * Turns the published peak and gain-reduction readings into what the meters draw, one tick at a
 * time. Each model's tick cleans up its two readings and rests them when its StaleBlockWatch
 * reports no new block. It then moves each side's display value with its ballistics and passes
 * that value to smoothBrightness, which steps every LED towards a target built from
 * brightnessTarget and ledGlowCurve. The models keep their display values, brightness columns and
 * watch from one tick to the next, and reset returns all three to rest.
 */
#include "editor/MeterBallistics.h"

#include <algorithm>

namespace MeterBallistics
{
    float ledGlowCurve (float u) noexcept
    {
        u = std::clamp (u, 0.0f, 1.0f);
        // Smoothstep of u. The floor subtraction below maps c from 0.08..1 onto 0.1..0.92, so u =
        // 0.5 gives c = 0.5 and a glow of about 0.47.
        const auto c = (3.0f - 2.0f * u) * u * u;

        if (c < Constants::glowFloor)
            return 0.0f;

        return std::min ((c - Constants::glowFloor) / (1.0f - Constants::glowFloor) * Constants::glowSpan
                             + Constants::glowMinimum,
                         Constants::glowMaximum);
    }

    namespace
    {
        float brightnessTarget (float x, const float* t, int k, bool rising) noexcept
        {
            if (rising ? x >= t[k] : x <= t[k])
                return 1.0f;

            if (k > 0)
            {
                const auto lower = t[k - 1];

                // Only the band between the previous threshold and this one glows partly, so the
                // first LED has no partial glow. For levels, thresholds -22 and -18 with x = -20
                // give u = 0.5. The gap floor stops equal thresholds from dividing by zero.
                if (rising && lower < x && x < t[k])
                    return ledGlowCurve ((x - lower) / std::max (t[k] - lower, Constants::minimumThresholdGap));

                // Reduction runs downwards: thresholds -1 and -2 with x = -1.5 give u = (-1 + 1.5)
                // / 1 = 0.5.
                if (! rising && t[k] < x && x < lower)
                    return ledGlowCurve ((lower - x) / std::max (lower - t[k], Constants::minimumThresholdGap));
            }

            return 0.0f;
        }
    }

    bool smoothBrightness (float x, const float* thresholds, float* brightness, int count, bool rising) noexcept
    {
        auto changed = false;

        for (int k = 0; k < count; ++k)
        {
            const auto b = brightness[k];
            const auto target = brightnessTarget (x, thresholds, k, rising);
            // An exponential step that is faster when brightening. From 0 towards 1, one tick
            // gives 0.45 and the next gives 0.6975. From 1 towards 0, one tick gives 0.85.
            auto next = b + (target - b) * (target > b ? Constants::brightnessRise : Constants::brightnessFall);

            // Snapping ends the approach, which would otherwise never finish, so a settled column
            // stops reporting changes.
            if (std::abs (next - target) <= Constants::brightnessSnap)
                next = target;

            next = std::clamp (next, 0.0f, 1.0f);
            changed = changed || std::abs (next - b) > Constants::visibleChange;
            brightness[k] = next;
        }

        return changed;
    }

    //==============================================================================
    void LedMeterModel::reset (int blockCounter) noexcept
    {
        display = { { Constants::ledRestDb, Constants::ledRestDb } };
        brightness = {};
        watch.reset (blockCounter);
    }

    bool LedMeterModel::tick (float peakLeftDb, float peakRightDb, int blockCounter, int numOutputChannels) noexcept
    {
        std::array<float, 2> value {
            { std::clamp (peakLeftDb, Constants::ledRestDb, Constants::ledCeilingDb),
              std::clamp (numOutputChannels <= 1 ? peakLeftDb : peakRightDb, Constants::ledRestDb, Constants::ledCeilingDb) } };

        // A stale feed rests both readings, but the display then falls at its normal rate rather
        // than at once.
        if (watch.isStale (blockCounter))
            value = { { Constants::ledRestDb, Constants::ledRestDb } };

        auto changed = false;

        for (size_t side = 0; side < 2; ++side)
        {
            // std::clamp passes NaN through; a peak that is not a number is silence.
            const auto v = std::isfinite (value[side]) ? value[side] : Constants::ledRestDb;
            auto& d = display[side];
            // The display rises at once. It falls at most 1.3125 dB per tick and never below the
            // new reading, so -10 with a reading of -40 becomes -11.3125.
            d = v >= d ? v : std::max (d - Constants::ledFallDbPerTick, v);
            // The call comes before the || so the second side is still stepped when the first has
            // already changed.
            changed = smoothLedBrightness (d, thresholds, brightness[side]) || changed;
        }

        return changed;
    }

    //==============================================================================
    void ReductionMeterModel::reset (int blockCounter) noexcept
    {
        display = { { 0.0f, 0.0f } };
        brightness = {};
        watch.reset (blockCounter);
    }

    bool ReductionMeterModel::tick (float reductionLeftDb, float reductionRightDb, int blockCounter,
                                    int numOutputChannels) noexcept
    {
        // std::min also lets NaN through; the isfinite check below turns it into no reduction.
        std::array<float, 2> value { { std::min (reductionLeftDb, 0.0f),
                                       std::min (numOutputChannels <= 1 ? reductionLeftDb : reductionRightDb, 0.0f) } };

        if (watch.isStale (blockCounter))
            value = { { 0.0f, 0.0f } };

        auto changed = false;

        for (size_t side = 0; side < 2; ++side)
        {
            const auto v = std::isfinite (value[side]) ? std::clamp (value[side], Constants::reductionFloorDb, 0.0f) : 0.0f;
            auto& d = display[side];
            // Deeper reduction shows at once. Recovery moves at most 0.6 dB per tick towards the
            // reading, so -12 with a reading of 0 becomes -11.4.
            d = v <= d ? v : std::min (d + Constants::reductionRecoveryDbPerTick, v);
            changed = smoothReductionBrightness (d, thresholds, brightness[side]) || changed;
        }

        return changed;
    }
}
