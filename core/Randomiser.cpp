#include "core/OrvanelAudioProcessor.h"

#include "parameters/ParameterLaws.h"

#include <cmath>

// The randomise button: new values for most parameters, drawn in a fixed order from the given
// source so that equal seeds give equal sounds. Message thread only.

void OrvanelAudioProcessor::setParameterWithGesture (const juce::String& parameterId, float realValue)
{
    if (auto* parameter = parameters.getParameter (parameterId))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
        parameter->endChangeGesture();
    }
}

void OrvanelAudioProcessor::randomiseParameter (const juce::String& parameterId, juce::Random& rng)
{
    auto* parameter = parameters.getParameter (parameterId);
    if (parameter == nullptr)
        return;

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        setParameterWithGesture (parameterId, (float) rng.nextInt (choice->choices.size()));
    else if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
        setParameterWithGesture (parameterId, rng.nextBool() ? 1.0f : 0.0f);
    else
        setParameterWithGesture (parameterId, parameter->convertFrom0to1 (rng.nextFloat()));
}

void OrvanelAudioProcessor::randomiseParameters (juce::Random& rng)
{
    const bool locked = presetStore->controlsLocked;

    for (const juce::String suffix : engineSuffixes)
    {
        const auto id = [&suffix] (const char* base) { return base + suffix; };

        const bool sync = rng.nextBool();
        setParameterWithGesture (id ("time"), sync ? 1.0f : 0.0f);

        // Slow free rates and the longer note divisions are favoured (six times in ten).
        const auto favoured = rng.nextInt (10) < 6;
        if (sync)
        {
            const auto lowest = favoured ? 12 : 0;
            const auto division = lowest + rng.nextInt (ParameterLaws::numRateDivisions - lowest);
            setParameterWithGesture (id ("rateBpm"), (float) division / (float) ParameterLaws::lastRateDivision);
        }
        else
        {
            const auto top = favoured ? rateHzToNormalised (1.0f) : 1.0f;
            setParameterWithGesture (id ("rate"), rng.nextFloat() * top);
        }

        for (auto* base : { "depth", "detune", "waveform", "vosk", "phase" })
            randomiseParameter (id (base), rng);

        setParameterWithGesture (id ("level"), rng.nextFloat() * 7.0f - 6.0f);
        setParameterWithGesture (id ("swirl"), rng.nextFloat() * 0.75f);

        // Space: short (up to 60 ms) half of the time, uniform on the knob's skewed travel.
        const auto upperMs = rng.nextBool() ? 60.0f : 500.0f;
        if (auto* space = parameters.getParameter (id ("space")))
        {
            const auto lo = space->convertTo0to1 (0.1f);
            const auto hi = space->convertTo0to1 (upperMs);
            const auto p = lo + rng.nextFloat() * (hi - lo);
            setParameterWithGesture (id ("space"), space->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, p)));
        }
    }

    if (! locked)
    {
        randomiseParameter ("mix", rng);
        setParameterWithGesture ("depth", rng.nextFloat() * 6.0f - 3.0f);
        setParameterWithGesture ("tilt", rng.nextFloat() * 6.0f - 3.0f);
    }

    const bool mirror = rng.nextBool();
    randomiseParameter ("panOne", rng);
    if (mirror)
        setParameterWithGesture ("panTwo", -parameters.getRawParameterValue ("panOne")->load());
    else
        randomiseParameter ("panTwo", rng);

    // Saturation: off half of the time, light four times in ten, anywhere once in ten.
    const auto satChoice = rng.nextInt (10);
    if (satChoice < 5)
        setParameterWithGesture ("sat", 0.0f);
    else if (satChoice <= 8)
        setParameterWithGesture ("sat", rng.nextFloat() * 0.3f);
    else
        setParameterWithGesture ("sat", rng.nextFloat());

    if (getTotalNumOutputChannels() > 1)
        setParameterWithGesture ("width", (float) rng.nextInt (201) * 0.01f);

    randomiseParameter ("vintage", rng);

    // Filters: each on seven times in eight, log-uniform, the high-pass at least 500 Hz below
    // the low-pass when both are on.
    const bool hpfOn = rng.nextInt (8) != 0;
    const bool lpfOn = rng.nextInt (8) != 0;

    float highPass = ParameterLaws::hpfOff;
    float floorHz = 50.0f;
    if (hpfOn)
    {
        highPass = (float) std::round (10.0 * std::pow (300.0, (double) rng.nextFloat()));
        floorHz = highPass + 500.0f;
    }

    float lowPass = ParameterLaws::lpfOff;
    if (lpfOn)
        lowPass = (float) std::round ((double) floorHz * std::pow (20000.0 / (double) floorHz, (double) rng.nextFloat()));

    // Write order keeps the pair legal at every step for listeners that watch both.
    const auto currentLowPass = parameters.getRawParameterValue ("lpf")->load();
    if (highPass <= currentLowPass - 500.0f || currentLowPass > ParameterLaws::filterHighestHz)
    {
        setParameterWithGesture ("hpf", highPass);
        setParameterWithGesture ("lpf", lowPass);
    }
    else
    {
        setParameterWithGesture ("lpf", lowPass);
        setParameterWithGesture ("hpf", highPass);
    }
}
