/*
 * Draws new values for both engines and a set of global parameters from one juce::Random, and
 * writes each value through setParameterWithGesture so the host sees a begin, set and end gesture
 * for it. randomiseParameters calls the helpers in a fixed sequence. How many draws each step
 * takes depends only on earlier draws and the options, so one seed replays the same sounds. Plain
 * parameters go through randomiseParameter, which draws by parameter kind. Rate, level, swirl,
 * space, tone, saturation, width and filters use the ranges and odds set by the constants below.
 */
#include "core/Randomiser.h"

#include "parameters/ParameterIds.h"
#include "parameters/ParameterLaws.h"

#include <cmath>

// The draws happen in this order, and each step draws only what it says: equal seeds must go
// on giving equal sounds.

namespace
{
    using P = ID::EngineParam;
    using State = juce::AudioProcessorValueTreeState;

    // Rates: slow free rates and the longer note divisions are favoured six times in ten.
    constexpr int favouredInTen = 6;
    // When a synced rate is favoured, the division index is drawn from this index up to the last
    // division instead of from 0.
    constexpr int longestDivisionsFrom = 12;   // "1/4" to "2 Bars"
    constexpr float favouredTopHz = 1.0f;

    // Engine level from -6 dB to below +1 dB; swirl up to 75 %.
    constexpr float lowestEngineLevelDb = -6.0f;
    // nextFloat() * 7 - 6 gives a level in [-6, +1) dB; for example 0.5 gives -2.5 dB.
    constexpr float engineLevelSpanDb = 7.0f;
    constexpr float highestSwirl = 0.75f;

    // Space: short half of the time, uniform on the knob's skewed travel.
    constexpr float shortestSpaceMs = 0.1f;
    // A bool draw picks 60 ms or 500 ms as the upper bound; the lower bound is always 0.1 ms.
    constexpr float shortSpaceMs = 60.0f;
    constexpr float longSpaceMs = 500.0f;

    // The global tone stages within +-3 dB.
    constexpr float toneSpanDb = 6.0f;

    // Saturation: off five times in ten, light four times, anywhere once.
    constexpr int saturationOffBelow = 5;
    // nextInt (10) gives 0 to 4 for off, 5 to 8 for light (below 0.3), and 9 for anywhere in [0,
    // 1).
    constexpr int saturationLightUpTo = 8;
    constexpr float lightSaturation = 0.3f;

    // Width in steps of 0.01 from 0 to 2.
    constexpr int widthSteps = 201;
    // nextInt (201) * 0.01 covers 0.00 to 2.00 inclusive; for example 137 gives 1.37.
    constexpr float widthStep = 0.01f;

    // Filters: each on seven times in eight, log-uniform, the high-pass at least 500 Hz below
    // the low-pass when both are on.
    constexpr int filterOffOneIn = 8;
    constexpr double lowestHighPassHz = 10.0;
    // The high-pass is 10 * 300^u for u in [0, 1), so u = 0 gives 10 Hz and u = 0.5 gives about
    // 173 Hz.
    constexpr double highPassSpan = 300.0;    // 10 Hz to below 3 kHz
    constexpr float filterGapHz = 500.0f;
    // This is the low-pass floor when the high-pass is off; otherwise the floor is the high-pass
    // plus 500 Hz.
    constexpr float lowPassFloorWithoutHighPassHz = 50.0f;
    constexpr double highestLowPassHz = 20000.0;

    void setWithGesture (State& parameters, const juce::String& id, float realValue)
    {
        Randomiser::setParameterWithGesture (parameters, id, realValue);
    }

    // The sync bool and the favoured draw are both taken before the branch, so each branch then
    // takes exactly one more draw.
    void randomiseRate (State& parameters, juce::Random& rng, int engine)
    {
        const bool sync = rng.nextBool();
        setWithGesture (parameters, ID::engineId (P::time, engine), sync ? 1.0f : 0.0f);

        const auto favoured = rng.nextInt (10) < favouredInTen;
        if (sync)
        {
            const auto lowest = favoured ? longestDivisionsFrom : 0;
            // The index lies in [lowest, numRateDivisions - 1] and is written as that index
            // divided by lastRateDivision.
            const auto division = lowest + rng.nextInt (ParameterLaws::numRateDivisions - lowest);
            setWithGesture (parameters, ID::engineId (P::rateBpm, engine),
                            (float) division / (float) ParameterLaws::lastRateDivision);
        }
        else
        {
            // When favoured, the value is uniform below the value rateHzToNormalised gives for 1
            // Hz; otherwise it is anywhere in [0, 1).
            const auto top = favoured ? rateHzToNormalised (favouredTopHz) : 1.0f;
            setWithGesture (parameters, ID::engineId (P::rate, engine), rng.nextFloat() * top);
        }
    }

    void randomiseSpace (State& parameters, juce::Random& rng, int engine)
    {
        // The short-or-long draw comes before the parameter lookup.
        const auto upperMs = rng.nextBool() ? shortSpaceMs : longSpaceMs;
        const auto* id = ID::engineId (P::space, engine);

        if (auto* space = parameters.getParameter (id))
        {
            // Both bounds go onto the knob's 0..1 travel, a point is drawn linearly between them,
            // and jlimit keeps it in range before it is converted back to milliseconds.
            const auto lo = space->convertTo0to1 (shortestSpaceMs);
            const auto hi = space->convertTo0to1 (upperMs);
            const auto p = lo + rng.nextFloat() * (hi - lo);
            setWithGesture (parameters, id, space->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, p)));
        }
    }

    // Each engine draws rate, then depth, detune, waveform, vosk and phase in that order, then
    // level, swirl and space.
    void randomiseEngine (State& parameters, juce::Random& rng, int engine)
    {
        randomiseRate (parameters, rng, engine);

        for (auto param : { P::depth, P::detune, P::waveform, P::vosk, P::phase })
            Randomiser::randomiseParameter (parameters, ID::engineId (param, engine), rng);

        setWithGesture (parameters, ID::engineId (P::level, engine), rng.nextFloat() * engineLevelSpanDb + lowestEngineLevelDb);
        setWithGesture (parameters, ID::engineId (P::swirl, engine), rng.nextFloat() * highestSwirl);
        randomiseSpace (parameters, rng, engine);
    }

    void randomiseToneStages (State& parameters, juce::Random& rng)
    {
        Randomiser::randomiseParameter (parameters, ID::mix, rng);
        // Depth and tilt are uniform in [-3, +3) dB; for example u = 0.25 gives 0.25 * 6 - 3 =
        // -1.5 dB.
        setWithGesture (parameters, ID::depth, rng.nextFloat() * toneSpanDb - toneSpanDb / 2.0f);
        setWithGesture (parameters, ID::tilt, rng.nextFloat() * toneSpanDb - toneSpanDb / 2.0f);
    }

    /** Engine Two's pan mirrors engine One's half of the time. */
    void randomisePans (State& parameters, juce::Random& rng)
    {
        // The mirror draw comes before pan One's draw, and the mirrored branch draws nothing more.
        const bool mirror = rng.nextBool();
        const auto* panOne = ID::engineId (P::pan, 0);
        const auto* panTwo = ID::engineId (P::pan, 1);

        // Pan One is written first, so the mirror negates its stored real value after snapping
        // rather than the raw draw.
        Randomiser::randomiseParameter (parameters, panOne, rng);
        if (mirror)
            setWithGesture (parameters, panTwo, -parameters.getRawParameterValue (panOne)->load());
        else
            Randomiser::randomiseParameter (parameters, panTwo, rng);
    }

    void randomiseSaturation (State& parameters, juce::Random& rng)
    {
        const auto choice = rng.nextInt (10);
        if (choice < saturationOffBelow)
            setWithGesture (parameters, ID::sat, 0.0f);
        else if (choice <= saturationLightUpTo)
            setWithGesture (parameters, ID::sat, rng.nextFloat() * lightSaturation);
        else
            setWithGesture (parameters, ID::sat, rng.nextFloat());
    }

    void randomiseFilters (State& parameters, juce::Random& rng)
    {
        // Both on/off draws happen before any frequency draw.
        const bool hpfOn = rng.nextInt (filterOffOneIn) != 0;
        const bool lpfOn = rng.nextInt (filterOffOneIn) != 0;

        // These off values are what is written for a filter whose draw said off.
        float highPass = ParameterLaws::hpfOff;
        float floorHz = lowPassFloorWithoutHighPassHz;
        if (hpfOn)
        {
            highPass = (float) std::round (lowestHighPassHz * std::pow (highPassSpan, (double) rng.nextFloat()));
            // The low-pass is floor * (20000 / floor)^u; with a 173 Hz high-pass the floor is 673
            // Hz, so u = 0 gives 673 Hz and u near 1 gives 20 kHz.
            floorHz = highPass + filterGapHz;
        }

        float lowPass = ParameterLaws::lpfOff;
        if (lpfOn)
            lowPass = (float) std::round ((double) floorHz * std::pow (highestLowPassHz / (double) floorHz, (double) rng.nextFloat()));

        // Write order keeps the pair legal at every step for listeners that watch both.
        const auto currentLowPass = parameters.getRawParameterValue (ID::lpf)->load();
        // The high-pass is written first when it already sits at least 500 Hz below the current
        // low-pass, or when the current low-pass is above filterHighestHz; otherwise the low-pass
        // moves first.
        if (highPass <= currentLowPass - filterGapHz || currentLowPass > ParameterLaws::filterHighestHz)
        {
            setWithGesture (parameters, ID::hpf, highPass);
            setWithGesture (parameters, ID::lpf, lowPass);
        }
        else
        {
            setWithGesture (parameters, ID::lpf, lowPass);
            setWithGesture (parameters, ID::hpf, highPass);
        }
    }
}

//==============================================================================
void Randomiser::setParameterWithGesture (State& parameters, const juce::String& parameterId, float realValue)
{
    // An unknown id changes nothing.
    if (auto* parameter = parameters.getParameter (parameterId))
    {
        parameter->beginChangeGesture();
        // The real value is mapped onto the normalised range, and setValueNotifyingHost reports it
        // inside the gesture.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
        parameter->endChangeGesture();
    }
}

// An unknown id returns before any draw, so later draws move up one place in the sequence.
void Randomiser::randomiseParameter (State& parameters, const juce::String& parameterId, juce::Random& rng)
{
    auto* parameter = parameters.getParameter (parameterId);
    if (parameter == nullptr)
        return;

    // A choice gets an index uniform in [0, size), for example 0 to 3 for four choices; a bool
    // gets 0 or 1; any other kind gets a normalised draw converted to its real value.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        setParameterWithGesture (parameters, parameterId, (float) rng.nextInt (choice->choices.size()));
    else if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
        setParameterWithGesture (parameters, parameterId, rng.nextBool() ? 1.0f : 0.0f);
    else
        setParameterWithGesture (parameters, parameterId, parameter->convertFrom0to1 (rng.nextFloat()));
}

void Randomiser::randomiseParameters (State& parameters, juce::Random& rng, Options options)
{
    // Engine 0 draws fully before engine 1.
    for (int engine = 0; engine < ID::numEngines; ++engine)
        randomiseEngine (parameters, rng, engine);

    // With the lock on, this step takes no draws, so everything drawn afterwards differs from an
    // unlocked run with the same seed.
    if (! options.controlsLocked)
        randomiseToneStages (parameters, rng);

    randomisePans (parameters, rng);
    randomiseSaturation (parameters, rng);

    // Width is drawn only for stereo output, and only then takes its draw.
    if (options.stereoOutput)
        setWithGesture (parameters, ID::width, (float) rng.nextInt (widthSteps) * widthStep);

    randomiseParameter (parameters, ID::vintage, rng);
    randomiseFilters (parameters, rng);
}
