#pragma once

#include <array>
#include <atomic>

/** One of the two modulation engines ("One" and "Two"). It reads its fourteen parameters
    through raw-value pointers that the processor binds once at construction. */
class ChorusEngine
{
public:
    /** Index of each bound parameter, in the order of the engine's parameter ids. */
    enum BoundParameter
    {
        powerParam, phaseParam, timeParam, waveformParam, voskParam, rateParam, rateBpmParam,
        depthParam, detuneParam, reactParam, spaceParam, swirlParam, panParam, levelParam,
        numBoundParameters
    };

    void bindParameter (int index, std::atomic<float>* rawValue) noexcept
    {
        if (index >= 0 && index < numBoundParameters && rawValue != nullptr)
            boundParameters[(size_t) index] = rawValue;
    }

    std::atomic<float>* getBoundParameter (int index) const noexcept
    {
        return boundParameters[(size_t) index];
    }

private:
    std::array<std::atomic<float>*, numBoundParameters> boundParameters {};
};
