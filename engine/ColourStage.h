#pragma once

#include "engine/Biquad.h"
#include "engine/ChorusUnit.h"
#include "engine/LinearDelayLine.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

/** Per-sample colour of the weave network: two mono choruses (one per side), a high
    shelf on each, a short tap that thickens the second side, and a gentle drive.

    Every signal inside is kept finite and within +-8, whatever arrives.
*/
struct ColourStage
{
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    struct Output
    {
        float left = 0.0f, right = 0.0f;
    };

    /** Sample rate in Hz; rates below 1 kHz are treated as 1 kHz. Allocates. */
    void prepare (double sampleRate);

    /** Clears all state and returns every smoothed value to its start value. */
    void reset() noexcept;

    /** While the stage rests: clears up to budget of its line samples (the choruses' and the
        tap's), so that the next reset has little left to clear; returns how many it cleared. */
    int clearSome (int budget) noexcept;

    /** react 0..1, LFO rate in Hz, stereo = the engine renders two independent channels. */
    void setTargets (float react, float rateHz, bool stereo) noexcept;

    /** One sample. */
    Output process (float xL, float xR) noexcept;

    /** numSamples samples; the same result as calling process() for each. */
    void processBlock (const float* xL, const float* xR, float* outL, float* outR, int numSamples) noexcept;

    /** The choruses and shelves are retuned every this many samples. */
    static constexpr int retunePeriod = 32;

    //==============================================================================
    double sampleRate = 1000.0;
    juce::AudioBuffer<float> bufferA { 1, retunePeriod }, bufferB { 1, retunePeriod };
    ChorusUnit chorusA, chorusB;
    /** The high shelves: what juce::dsp::IIR::Filter<float> computes with these coefficients. */
    Biquad shelfA, shelfB;
    /** The short tap: what juce::dsp::DelayLine<float, Linear> reads, in a ring written through
        at preparation. */
    LinearDelayLine tapLine;

    Smoother rate, depth, centre, feedback, stereo, colourTone, drive, tapBlend;

    float appliedRateA = -1.0f, appliedDepthA = -1.0f, appliedCentreA = -1.0f;
    float appliedRateB = -1.0f, appliedDepthB = -1.0f, appliedCentreB = -1.0f;
    float appliedFeedbackA = 999.0f, appliedFeedbackB = 999.0f;
    float appliedTone = 999.0f; // dB; 999 = not yet set
    int retuneCountdown = 0;
    bool stereoFlag = false;
    bool mixSet = false;
    bool prepared = false;

private:
    void retune (float newRate, float newDepth, float newCentre, float newFeedback) noexcept;
    void updateShelf() noexcept;
    void runChorus (ChorusUnit& chorus, juce::AudioBuffer<float>& buffer, int length) noexcept;
    void finishSegment (float* outL, float* outR, int length) noexcept;

    // Per-sample values of the samples since the last retune (at most one retune period).
    std::array<float, retunePeriod> segmentStereo {}, segmentDrive {}, segmentTapBlend {};

    bool shelvesHaveCoefficients = false;
};
