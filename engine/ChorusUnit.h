#pragma once

#include "engine/ReadAheadLine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** A stereo chorus that computes exactly what juce::dsp::Chorus<float> computes on two
    channels with the engine's sine in its LFO - the same sine LFO with its smoothed rate, the
    same linear-interpolated line with feedback, the same smoothed depth, feedback and dry/wet
    volumes - in one pass over both channels, without the oscillator's std::function, the line's
    per-sample divisions and the mixer's FIFO. prepare() allocates; the rest never does. */
class ChorusUnit
{
public:
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    /** Sizes the line (110 ms) and the per-block buffers, then resets. Allocates. */
    void prepare (double sampleRate, int maxBlockSize);

    /** Clears the line and feedback and settles every smoother at its target. */
    void reset() noexcept;

    /** Clears up to budget of the line samples written since the last clear, so that a unit at
        rest can be cleared over many blocks; returns how many it cleared. reset() does the rest. */
    int clearSome (int budget) noexcept
    {
        const auto left = delayLeft.clearSome (budget);
        return left + delayRight.clearSome (budget - left);
    }

    /** LFO rate in Hz (0 .. 100). */
    void setRate (float newRateHz) noexcept;
    /** LFO depth 0..1. */
    void setDepth (float newDepth) noexcept;
    /** Centre delay in ms, limited to 1..100. */
    void setCentreDelay (float newDelayMs) noexcept;
    /** Feedback -1..1. */
    void setFeedback (float newFeedback) noexcept;
    /** Wet proportion 0..1. */
    void setMix (float newMix) noexcept;

    /** Processes n samples (<= the prepared block size) of both channels in place; with right
        null, of one channel (as the JUCE chorus prepared for one channel). */
    void process (float* left, float* right, int n) noexcept;

    /** While the unit's output is not heard: the lines, feedback, LFO phase and smoothers move
        on as process() would move them over these n (<= the prepared block) samples of both
        channels, without writing an output. The LFO's sine is taken at the ends of the n
        samples and followed linearly between them (for n up to a few dozen samples at the slow
        rates the unit is run at, under a thousandth of a sample off), so a unit that rested
        sounds, once heard again, like one that ran all along. */
    void keepWarm (const float* left, const float* right, int n) noexcept;

private:
    void update() noexcept;
    /** process's steps: the LFO's delay times for n samples, then the lines over them. */
    void computeDelayTimes (int n) noexcept;
    /** keepWarm's delay times: exact at both ends, linear between. */
    void computeRestingDelayTimes (int n) noexcept;
    /** The delay time in samples for an LFO phase and modulation volume. */
    float delayTimeAt (float phase, float volume) const noexcept;
    void processMono (float* left, int n) noexcept;
    void processStereo (float* left, float* right, int n) noexcept;
    /** True when the n samples' delay times let every line in use read all of them first. */
    bool linesReadAhead (int n, bool stereo) const noexcept;
    /** processStereo and keepWarm for a stretch that linesReadAhead accepted. */
    void processStereoReadingAhead (float* left, float* right, int n) noexcept;
    void keepWarmReadingAhead (const float* left, const float* right, int n) noexcept;

    double sampleRate = 44100.0;
    float rate = 1.0f, depth = 0.25f, feedback = 0.0f, mix = 0.5f, centreDelay = 7.0f;

    // The oscillator keeps its own single-precision rate and a phase in radians (0 .. 2 pi).
    float oscSampleRate = 48000.0f;
    float oscPhase = 0.0f;
    Smoother oscFrequency { 440.0f };

    Smoother oscVolume, feedbackLeft, feedbackRight, dryVolume, wetVolume;
    ReadAheadLine delayLeft, delayRight;
    float lastOutputLeft = 0.0f, lastOutputRight = 0.0f;
    std::vector<float> delayTimes;

    /** The reads and writes of a read-ahead stretch. */
    struct ReadAheadScratch
    {
        float readLeft[ReadAheadLine::maxReadAhead], readRight[ReadAheadLine::maxReadAhead];
        float writeLeft[ReadAheadLine::maxReadAhead], writeRight[ReadAheadLine::maxReadAhead];
    };
    ReadAheadScratch scratch {};
};
