/*
 * Test harness that drives one ChorusEngine without a processor around it. The constructor writes
 * default values into an array of atomics and binds each engine parameter to one slot, and set
 * changes a slot at any time after that. prepare hands the engine an EngineSetup built from the
 * rig's rate, block size, tempo and random source, and must come before block or run. block
 * rebuilds the per-block context and calls beginBlock, renderCore and renderOutput in that order;
 * run cuts a signal into maxBlock chunks and copies the wet output after each.
 */
#pragma once

#include "engine/ChorusEngine.h"
#include "engine/LineLengths.h"

#include <array>
#include <atomic>
#include <vector>

/** One ChorusEngine on its own, bound to local parameter values, rendering into a local wet
    buffer the way the processor's render does. */
struct EngineTestRig
{
    using P = ChorusEngine;

    explicit EngineTestRig (int engineIndex = 0, float sampleRate = 48000.0f, int blockSize = 64)
        : index (engineIndex), rate (sampleRate), maxBlock (blockSize)
    {
        /* Defaults go in before binding; any slot not named here keeps the zero the array starts
           with. */
        set (P::powerParam, 1.0f);
        set (P::phaseParam, 0.0f);
        set (P::timeParam, 0.0f);
        set (P::waveformParam, 0.0f);
        set (P::voskParam, 0.0f);
        set (P::rateParam, 0.5f);
        set (P::rateBpmParam, 12.0f / 18.0f);
        set (P::depthParam, 1.0f);
        set (P::detuneParam, 0.5f);
        set (P::reactParam, 0.0f);
        set (P::spaceParam, 5.0f);
        set (P::swirlParam, 0.1f);
        set (P::panParam, 0.0f);
        set (P::levelParam, 0.0f);

        /* Each parameter is bound by the address of its atomic. values is declared before engine,
           so the slots outlive the engine that reads them and never move. */
        for (int i = 0; i < P::numBoundParameters; ++i)
            engine.bindParameter (i, &values[(size_t) i]);

        /* Two channels are always allocated, even when channels is set to 1, so run can read
           channel 1 safely. */
        wet.setSize (2, maxBlock);
    }

    void set (P::BoundParameter p, float v) { values[(size_t) p].store (v); }

    EngineSetup setup()
    {
        EngineSetup s;
        s.sampleRate = rate;
        s.maxBlockSize = maxBlock;
        /* The core line length comes from LineLengths at the rig's rate, the same source the
           engine is sized from in use. */
        s.coreMaxDelaySamples = LineLengths::coreDelaySamples ((double) rate);
        s.hostBpm = bpm;
        /* The engine draws from the rig's generator, seeded 1234, so identical call sequences give
           identical output. */
        s.random = &random;
        s.lfoSmoothingCoefficients = EngineSetup::makeLfoSmoothingCoefficients (rate);
        return s;
    }

    void prepare() { engine.prepare (setup(), index); }

    EngineBlockContext context()
    {
        EngineBlockContext c;
        c.numChannels = channels;
        /* One channel gives a mono layout and width 0; any other count gives width 1. */
        c.monoLayout = channels == 1;
        c.clampedWidth = channels == 1 ? 0.0f : 1.0f;
        c.vintageAmount = 0.0f;
        c.transportStarting = false;
        c.hostBpm = bpm;
        /* The held flags go by address, so a test can flip them between blocks. */
        c.spaceHeld = &spaceHeld;
        c.swirlHeld = &swirlHeld;
        return c;
    }

    /** One sub-block of n <= maxBlock samples; the wet channels are cleared first. */
    void block (const float* inL, const float* inR, int n)
    {
        /* The context is rebuilt on every block, so changes to channels or bpm take effect from
           the next block. */
        const auto c = context();
        engine.beginBlock (c);
        /* The wet buffer is cleared before rendering, so each block starts from zero. */
        wet.clear();
        engine.renderCore (c, inL, inR, n);
        /* In mono only the left channel gets a pointer; the right stays as cleared. */
        engine.renderOutput (n, wet.getWritePointer (0), channels > 1 ? wet.getWritePointer (1) : nullptr);
    }

    /** Renders a whole signal in sub-blocks of maxBlock; returns the wet output per channel. */
    std::array<std::vector<float>, 2> run (const std::vector<float>& inL, const std::vector<float>& inR)
    {
        /* Both outputs take inL's length; inR must be at least as long. */
        std::array<std::vector<float>, 2> out { std::vector<float> (inL.size()), std::vector<float> (inL.size()) };

        for (size_t pos = 0; pos < inL.size(); pos += (size_t) maxBlock)
        {
            /* The last chunk may be short, e.g. 150 samples at maxBlock 64 run as 64, 64 and 22. */
            const auto n = (int) std::min ((size_t) maxBlock, inL.size() - pos);
            block (inL.data() + pos, inR.data() + pos, n);

            for (int i = 0; i < n; ++i)
            {
                out[0][pos + (size_t) i] = wet.getSample (0, i);
                /* In mono, channel 1 was cleared and never written, so out[1] holds zeros. */
                out[1][pos + (size_t) i] = wet.getSample (1, i);
            }
        }

        return out;
    }

    /** Renders n samples of a constant input. */
    std::array<std::vector<float>, 2> runConstant (float value, int n)
    {
        const std::vector<float> in ((size_t) n, value);
        return run (in, in);
    }

    /* Rounds down, e.g. 0.5 s at 48 kHz gives 24000 samples. */
    int samples (double seconds) const { return (int) std::floor (seconds * (double) rate); }

    int index;
    float rate;
    int maxBlock;
    int channels = 2;
    double bpm = 120.0;
    std::array<std::atomic<float>, P::numBoundParameters> values {};
    std::atomic<bool> spaceHeld { false }, swirlHeld { false };
    juce::Random random { 1234 };
    ChorusEngine engine;
    juce::AudioBuffer<float> wet;
};
