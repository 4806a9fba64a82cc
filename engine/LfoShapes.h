#pragma once

#include <array>

/** The LFO's waveforms, their per-voice phase offsets and signs, and the tempo divisions. */
namespace LfoShapes
{
    enum Waveform
    {
        sineWave, triangleWave, sawWave, squareWave, randomWave,
        numWaveforms
    };

    constexpr int numVoices = 4;
    constexpr int numDivisions = 19;

    /** Clamps any index to a valid waveform for table lookups. */
    int clampWaveform (int waveform) noexcept;

    /** One cycle of the shape at phase x (cycles, any value; reduced to [0, 1)), -1..1.
        Triangle, saw and square are naive shapes; sine and any other index give a sine. */
    float evalLfoShape (int waveform, double phase) noexcept;

    /** Start phase of a voice in cycles, [0, 1): engine Two is shifted by 0.137 cycles so that
        the two engines never move in lockstep. */
    float lfoPhaseOffset (int waveform, int engineIndex, int voice) noexcept;

    /** +1 or -1: square and saw turn some voices upside down to spread the pairs. */
    float lfoVoiceSign (int waveform, int voice) noexcept;

    /** Time constant of the one-pole that rounds each waveform's corners, in seconds. */
    float lfoSmoothingSeconds (int waveform) noexcept;

    /** Depth of the side modulation that each waveform adds between left and right. */
    float lfoSideDepth (int waveform) noexcept;

    /** How far the stereo offset between the delay taps swings for each waveform, in ms. */
    float lfoStereoOffsetMs (int waveform) noexcept;

    /** Length of tempo division 0..18 ("1/64" .. "2 Bars") in beats; a bar is four beats. */
    double divisionBeats (int division) noexcept;

    /** LFO rate of a tempo division: a tempo of 0 or less (or not finite) counts as 120 BPM;
        divisions of 1 ms or less run at 50 Hz. */
    float divisionToHz (double tempoBpm, int division) noexcept;
}
