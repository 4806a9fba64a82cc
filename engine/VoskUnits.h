#pragma once

#include "engine/ChorusUnit.h"
#include "engine/DspMath.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

/** The engine's extra pair of stereo chorus units that rechorus the core output.

    While the engine's vosk amount rests at 0 the units are only kept warm (keepWarm): their
    lines, feedback and LFOs move on without an output, so switching the amount on fades in a
    sound that is already there, without a start-up transient.
*/
struct VoskUnits
{
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    /** Parameters are pushed to the units at most once per chunk of this many samples. */
    static constexpr int chunkSize = 32;

    /** The four swirl weights (w0..w3) select the units' settings. Allocates. */
    void prepare (double sampleRate, int maxBlockSize, const std::array<float, DspMath::numSwirlWeights>& swirlWeights);

    /** Clears the units and settles the smoothers at the targets of the weights. */
    void reset (const std::array<float, DspMath::numSwirlWeights>& swirlWeights) noexcept;

    /** Block part: 80 ms targets from the swirl weights. */
    void setTargets (const std::array<float, DspMath::numSwirlWeights>& swirlWeights) noexcept;

    /** Copies the core output (two channels, numSamples <= the prepared block) into both
        unit buffers and processes them in place. */
    void process (const float* coreLeft, const float* coreRight, int numSamples) noexcept;

    /** What process() does to the units' state over the core's numSamples, without their
        outputs (the unit buffers are left as they are). */
    void keepWarm (const float* coreLeft, const float* coreRight, int numSamples) noexcept;

    ChorusUnit voskChorusA, voskChorusB;
    juce::AudioBuffer<float> voskInputA, voskInputB;
    Smoother rateA, rateB, depthA, depthB, centreA, centreB, feedbackA, feedbackB;

private:
    void settleAll (const std::array<float, DspMath::numSwirlWeights>& swirlWeights) noexcept;
    /** Hands each smoother its value for the weights: apply (smoother, value). */
    template <typename Apply>
    void applyTargets (const std::array<float, DspMath::numSwirlWeights>& swirlWeights, Apply apply) noexcept;
    /** Moves the smoothers on by a chunk of len samples and hands their values to the units. */
    void advanceSettings (int len) noexcept;
};
