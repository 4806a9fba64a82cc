/*
 * Supplies the per-voice start phases and voice signs for the LFO, evaluates a shape at any phase,
 * and turns a tempo division into a rate in Hz. Each lookup clamps its waveform, voice or division
 * index into the table, so an out-of-range index reads the nearest row or entry instead of running
 * past the end. The static_asserts tie each table's length to its count in the header, so a
 * missing row stops the build.
 */
#include "engine/LfoShapes.h"

#include "engine/DspMath.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace LfoShapes
{
    namespace
    {
        // A row per waveform, in Waveform order (one left out fails the check below).
        constexpr float phaseOffsets[][numVoices] = {
            { 0.0f, 0.5f,  0.25f, 0.75f },   // sine
            { 0.0f, 0.41f, 0.22f, 0.69f },   // triangle
            { 0.0f, 0.37f, 0.61f, 0.83f },   // saw
            { 0.0f, 0.26f, 0.53f, 0.79f },   // square
            { 0.0f, 0.34f, 0.57f, 0.88f },   // random
        };
        static_assert ((int) std::size (phaseOffsets) == numWaveforms, "phase offsets for every waveform");

        // Only engine index 1 gets this shift, and the sum is wrapped back into [0, 1). For
        // example, random voice 3 is 0.88 + 0.137 = 1.017, which becomes about 0.017.
        constexpr float engineTwoPhaseShift = 0.137f;

        // Beats per division, with a quarter note as one beat; dotted values are 1.5 times the
        // plain ones and triplets 2/3 of them. For example, 1/16D = 3/8 beat.
        constexpr double beatsPerDivision[] = {
            1.0 / 16.0, 3.0 / 32.0, 1.0 / 12.0,   // 1/64, 1/64D, 1/32T
            1.0 / 8.0,  3.0 / 16.0, 1.0 / 6.0,    // 1/32, 1/32D, 1/16T
            1.0 / 4.0,  3.0 / 8.0,  1.0 / 3.0,    // 1/16, 1/16D, 1/8T
            1.0 / 2.0,  3.0 / 4.0,  2.0 / 3.0,    // 1/8, 1/8D, 1/4T
            1.0,        3.0 / 2.0,  4.0 / 3.0,    // 1/4, 1/4D, 1/2T
            2.0,        3.0,                      // 1/2, 1/2D
            4.0,        8.0                       // 1 Bar, 2 Bars
        };
        static_assert ((int) std::size (beatsPerDivision) == numDivisions, "a length for every tempo division");
    }

    float evalLfoShape (int waveform, double phase) noexcept
    {
        // The phase is wrapped while still a double and only then narrowed, so a large cycle count
        // keeps its fraction.
        return evalReducedLfoShape (waveform, (float) DspMath::wrapPhase (phase));
    }

    float lfoPhaseOffset (int waveform, int engineIndex, int voice) noexcept
    {
        const auto offset = phaseOffsets[clampWaveform (waveform)][std::clamp (voice, 0, numVoices - 1)];
        return DspMath::wrapPhase (offset + (engineIndex == 1 ? engineTwoPhaseShift : 0.0f));
    }

    float lfoVoiceSign (int waveform, int voice) noexcept
    {
        // Voice is not clamped here: any voice other than 1, 2 or 3 gets +1, and so does a
        // waveform index outside the enum.
        switch (static_cast<Waveform> (waveform))
        {
            case squareWave:   return voice == 1 || voice == 3 ? -1.0f : 1.0f;
            case sawWave:      return voice == 1 || voice == 2 ? -1.0f : 1.0f;
            case sineWave:
            case triangleWave:
            case randomWave:   return 1.0f;
        }

        return 1.0f;
    }

    double divisionBeats (int division) noexcept
    {
        return beatsPerDivision[std::clamp (division, 0, numDivisions - 1)];
    }

    float divisionToHz (double tempoBpm, int division) noexcept
    {
        const auto tempo = (std::isfinite (tempoBpm) && tempoBpm > 0.0) ? tempoBpm : 120.0;
        // At 120 BPM a 1/4 division is 60 / 120 × 1 = 0.5 s, which gives 2 Hz.
        const auto seconds = 60.0 / tempo * divisionBeats (division);
        // The 50 Hz branch needs at most 1 ms per division; for 1/64 that means 3.75 / tempo ≤
        // 0.001, a tempo of at least 3750 BPM.
        return seconds <= 0.001 ? 50.0f : (float) (1.0 / seconds);
    }
}
