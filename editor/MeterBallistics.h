#pragma once

#include <array>
#include <cmath>

/** What the level and gain-reduction meters show, worked out without a display: the ballistics
    of the displayed values, the stale-block rule and the smoothed per-LED brightness with its
    partial glow between thresholds. The meter components feed it one reading per 16 ms tick. */
namespace MeterBallistics
{
    struct Constants
    {
        static constexpr float ledRestDb = -100.0f;            // silence
        static constexpr float ledCeilingDb = 6.0f;
        static constexpr float ledFallDbPerTick = 1.3125f;     // about 82 dB/s
        static constexpr float reductionFloorDb = -60.0f;
        static constexpr float reductionRecoveryDbPerTick = 0.6f;   // about 37.5 dB/s
        static constexpr int staleTickLimit = 5;               // the sixth tick without a block rests the meter
        static constexpr float brightnessRise = 0.45f;
        static constexpr float brightnessFall = 0.15f;
        static constexpr float brightnessSnap = 0.002f;
        static constexpr float visibleChange = 0.003f;          // smaller changes are not repainted
        static constexpr float glowFloor = 0.08f;
        static constexpr float glowMinimum = 0.1f;
        static constexpr float glowSpan = 0.82f;
        static constexpr float glowMaximum = 0.92f;
        static constexpr float minimumThresholdGap = 0.001f;
    };

    /** Partial glow of an LED whose threshold is a fraction u of the way from the one below:
        0 below u of about 0.2, then 10 % rising to at most 92 %, never fully lit. */
    float ledGlowCurve (float u) noexcept;

    /** One brightness step of a column towards the targets of display value x; `rising` says
        the column lights upwards (levels: x at or above a threshold) or downwards (reduction:
        x at or below). True when any LED changed visibly. */
    bool smoothBrightness (float x, const float* thresholds, float* brightness, int count, bool rising) noexcept;

    template <size_t N>
    bool smoothLedBrightness (float x, const std::array<float, N>& thresholds, std::array<float, N>& brightness) noexcept
    {
        return smoothBrightness (x, thresholds.data(), brightness.data(), (int) N, true);
    }

    template <size_t N>
    bool smoothReductionBrightness (float x, const std::array<float, N>& thresholds, std::array<float, N>& brightness) noexcept
    {
        return smoothBrightness (x, thresholds.data(), brightness.data(), (int) N, false);
    }

    /** Counts ticks on which the audio thread published no new block. */
    struct StaleBlockWatch
    {
        int lastCounter = 0;
        int staleTicks = 0;

        void reset (int counter) noexcept { lastCounter = counter; staleTicks = 0; }

        /** True once the meter has gone too long without a block and should rest. */
        bool isStale (int counter) noexcept
        {
            if (counter == lastCounter)
                return ++staleTicks > Constants::staleTickLimit;

            lastCounter = counter;
            staleTicks = 0;
            return false;
        }
    };

    /** The stereo peak meter: nine LEDs per side, lowest first. */
    class LedMeterModel
    {
    public:
        static constexpr int numLeds = 9;
        static constexpr std::array<float, numLeds> thresholds { -40.0f, -30.0f, -22.0f, -18.0f, -15.0f,
                                                                 -12.0f, -8.0f, -4.0f, -0.5f };

        void reset (int blockCounter) noexcept;

        /** One 16 ms tick with the published peaks (dB) and block counter; with at most one output
            channel the right side mirrors the left. True when a repaint is needed. */
        bool tick (float peakLeftDb, float peakRightDb, int blockCounter, int numOutputChannels) noexcept;

        std::array<float, 2> display { { Constants::ledRestDb, Constants::ledRestDb } };
        std::array<std::array<float, numLeds>, 2> brightness {};
        StaleBlockWatch watch;
    };

    /** The gain-reduction meter: fifteen segments, smallest reduction first. */
    class ReductionMeterModel
    {
    public:
        static constexpr int numSegments = 15;
        static constexpr std::array<float, numSegments> thresholds { -0.5f, -1.0f, -2.0f, -3.0f, -4.0f, -5.0f, -6.0f,
                                                                     -8.0f, -10.0f, -12.0f, -14.0f, -16.0f, -18.0f,
                                                                     -20.0f, -24.0f };

        void reset (int blockCounter) noexcept;

        /** One tick with the reduction of each side (dB, at most 0). True when a repaint is needed. */
        bool tick (float reductionLeftDb, float reductionRightDb, int blockCounter, int numOutputChannels) noexcept;

        std::array<float, 2> display { { 0.0f, 0.0f } };
        std::array<std::array<float, numSegments>, 2> brightness {};
        StaleBlockWatch watch;
    };
}
