#pragma once

#include <array>
#include <cmath>
#include <iterator>

#include "engine/DspMath.h"
#include "engine/simd/SineKernel.h"
#include "parameters/ParameterTable.h"

/** The LFO's waveforms, their per-voice phase offsets and signs, and the tempo divisions. */
namespace LfoShapes
{
    using Waveform = ParameterTable::Waveform;
    using ParameterTable::sineWave;
    using ParameterTable::triangleWave;
    using ParameterTable::sawWave;
    using ParameterTable::squareWave;
    using ParameterTable::randomWave;
    using ParameterTable::numWaveforms;

    constexpr int numVoices = 4;
    constexpr int numDivisions = 19;

    // The parameters choose among these: a division added there has its length here before
    // anything builds.
    static_assert (numDivisions == ParameterLaws::numRateDivisions, "one length per tempo division");

    /** One cycle of the shape at a phase already reduced to [0, 1). */
    inline float evalReducedLfoShape (int waveform, float x) noexcept
    {
        switch (static_cast<Waveform> (waveform))
        {
            case triangleWave: return 1.0f - 4.0f * std::abs (x - 0.5f);
            case sawWave:      return 2.0f * x - 1.0f;
            case squareWave:   return x < 0.5f ? 1.0f : -1.0f;
            case sineWave:     break;
            case randomWave:   break;   // its voices hold drawn values; they start from the sine
        }

        // The sine, and what any index outside the waveforms evaluates as.
        return SineKernel::sine (DspMath::twoPi * x);
    }

    /** True when evalReducedLfoShape takes the sine for this waveform index. */
    inline bool evaluatesAsSine (int waveform) noexcept
    {
        switch (static_cast<Waveform> (waveform))
        {
            case sineWave:
            case randomWave:
                return true;

            case triangleWave:
            case sawWave:
            case squareWave:
                return false;
        }

        return true;   // an index outside the waveforms evaluates as a sine
    }

    /** One cycle of the shape at phase x (cycles, any value; reduced to [0, 1)), -1..1.
        Triangle, saw and square are naive shapes; sine and any other index give a sine. */
    float evalLfoShape (int waveform, double phase) noexcept;

    /** Start phase of a voice in cycles, [0, 1): engine Two is shifted by 0.137 cycles so that
        the two engines never move in lockstep. */
    float lfoPhaseOffset (int waveform, int engineIndex, int voice) noexcept;

    /** +1 or -1: square and saw turn some voices upside down to spread the pairs. */
    float lfoVoiceSign (int waveform, int voice) noexcept;

    namespace detail
    {
        // One entry per waveform, in Waveform order; sized by their entries, so that one left
        // out fails the checks below instead of reading as 0.
        constexpr float smoothingSeconds[] = { 0.003f, 0.0045f, 0.007f, 0.01f, 0.016f };
        constexpr float sideDepths[] = { 0.03f, 0.035f, 0.045f, 0.06f, 0.055f };
        constexpr float stereoOffsetMs[] = { 0.36f, 0.44f, 0.58f, 0.72f, 0.62f };
        static_assert ((int) std::size (smoothingSeconds) == numWaveforms, "a smoothing time per waveform");
        static_assert ((int) std::size (sideDepths) == numWaveforms, "a side depth per waveform");
        static_assert ((int) std::size (stereoOffsetMs) == numWaveforms, "a stereo offset per waveform");
        constexpr int clamped (int w) noexcept { return w < 0 ? 0 : (w >= numWaveforms ? numWaveforms - 1 : w); }
    }

    /** Time constant of the one-pole that rounds each waveform's corners, in seconds. */
    inline float lfoSmoothingSeconds (int waveform) noexcept { return detail::smoothingSeconds[detail::clamped (waveform)]; }

    /** Depth of the side modulation that each waveform adds between left and right. */
    inline float lfoSideDepth (int waveform) noexcept { return detail::sideDepths[detail::clamped (waveform)]; }

    /** How far the stereo offset between the delay taps swings for each waveform, in ms. */
    inline float lfoStereoOffsetMs (int waveform) noexcept { return detail::stereoOffsetMs[detail::clamped (waveform)]; }

    /** Clamps any index to a valid waveform for table lookups. */
    inline int clampWaveform (int waveform) noexcept { return detail::clamped (waveform); }

    /** Length of tempo division 0..18 ("1/64" .. "2 Bars") in beats; a bar is four beats. */
    double divisionBeats (int division) noexcept;

    /** LFO rate of a tempo division: a tempo of 0 or less (or not finite) counts as 120 BPM;
        divisions of 1 ms or less run at 50 Hz. */
    float divisionToHz (double tempoBpm, int division) noexcept;
}
