// The rate knobs' switching between hertz and note divisions, the knobs' own value texts, and
// the knob-held flags of the space and swirl knobs: each engine's controls do their own part.

#include "editor/OrvanelAudioProcessorEditor.h"

#include "editor/KnobTextFunctions.h"

namespace
{
    // Replaces both text conversions. The slider's decimals change only when the texts carry a
    // count.
    void installRateKnobTexts (InteractiveSlider& slider, const KnobTextFunctions& texts)
    {
        slider.setTextFromValueFunction (texts.valueToText);
        slider.setValueFromTextFunction (texts.textToValue);
        if (texts.decimals.has_value())
            slider.decimals = *texts.decimals;
    }
}

//==============================================================================
void OrvanelAudioProcessorEditor::rebuildRateAttachment (int engine)
{
    // The engine index is clamped, so -1 rebuilds engine 0 and numEngines rebuilds the last
    // engine.
    engineControls[(size_t) juce::jlimit (0, ID::numEngines - 1, engine)].rebuildRateAttachment();
}

void OrvanelAudioProcessorEditor::runKnobFormatterSetup()
{
    for (auto& engine : engineControls)
        engine.installKnobTexts();

    // Global sliders whose parameter id has no text functions keep the texts they already have.
    for (const auto& ref : globalSliders())
        if (const auto texts = knobTextFunctionsFor (ref.parameterId))
            installRateKnobTexts (*ref.slider, *texts);
}

void OrvanelAudioProcessorEditor::installKnobHeldActions()
{
    for (auto& engine : engineControls)
    {
        // Each engine's callback captures the processor and that engine's own index, so a held
        // space or swirl knob reports its gesture for that engine only.
        engine.installKnobHeldActions ([owner = &processor, index = engine.getIndex()] (bool isSpace, bool held)
        {
            if (isSpace)
                owner->setSpaceGestureActive (index, held);
            else
                owner->setSwirlGestureActive (index, held);
        });
    }
}

//==============================================================================
void OrvanelAudioProcessorEditor::showTimeSwitchAfterClick (int engine)
{
    if (isClosing.load())
        return;

    // The time switch is shown before the rate attachment is rebuilt, and the index is clamped
    // again inside rebuildRateAttachment.
    engineControls[(size_t) juce::jlimit (0, ID::numEngines - 1, engine)].showTimeSwitch();
    rebuildRateAttachment (engine);
}
