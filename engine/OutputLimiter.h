#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The peak limiter at the end of the output chain.

    Safe and Aggro share an instant attack, a ceiling of -0.01 dBFS and a hard clip at
    -0.003 dBFS; they differ only in the release (0.5 s or 10 ms). The effect is blended
    in and out with `limiterAmount`, so switching the mode never clicks.
*/
class OutputLimiter
{
public:
    enum Mode
    {
        off = 0,
        safe = 1,
        aggro = 2
    };

    static constexpr float ceiling = 0.9988487f;   // -0.01 dB
    static constexpr float clipLevel = 0.9996546f; // -0.003 dB

    /** Mode index from the raw value of the limiter-mode choice (0 Off, 1 Safe, 2 Aggro). */
    static int modeFromRaw (float rawValue) noexcept;

    /** Release coefficient of a one-pole recovery: 0.5 s for Safe and Off, 10 ms for Aggro. */
    static float releaseCoefficient (int mode, float sampleRate) noexcept;

    /** Sample rate in Hz (>= 1); the mode the limiter starts in, settled. */
    void prepare (float sampleRate, int mode);

    /** Takes the mode at once, the blend and the release settled with no fade; for while
        nothing the limiter would make is heard. Keeps the gain reduction in progress. */
    void settle (int mode) noexcept;

    /** Forgets any gain reduction in progress. */
    void reset() noexcept { limiterGain = 1.0f; }

    /** Limits channels 0 .. numChannels - 1 in place.
        Returns the smallest blended gain of the call (1 when idle). */
    float process (float* const* channels, int numChannels, int numSamples, int mode) noexcept;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> limiterAmount;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> limiterRelease;
    float limiterGain = 1.0f;
    int limiterMode = safe;
    float limiterSampleRate = 44100.0f;

private:
    /** Samples process() works out together while the amount and the release rest. */
    static constexpr int restingChunk = 64;

    float processResting (float* const* channels, int numChannels, int numSamples) noexcept;

    float sampleRate = 44100.0f;
};
