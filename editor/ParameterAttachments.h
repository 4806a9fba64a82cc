#pragma once

#include "editor/KnobTextFunctions.h"
#include "ui/InteractiveSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** How the window's sections bind controls to the parameters of their group, give knobs their
    own texts, and write parameters. A reference whose parameter is missing binds nothing. */
namespace ParameterAttachments
{
    /** JUCE's slider attachment to the referenced parameter, without an undo manager. */
    template <typename Reference>
    std::unique_ptr<juce::SliderParameterAttachment> attach (const Reference& reference, juce::Slider& slider)
    {
        if (auto* parameter = reference.parameter())
            return std::make_unique<juce::SliderParameterAttachment> (*parameter, slider, nullptr);

        return nullptr;
    }

    /** JUCE's button attachment to the referenced parameter, without an undo manager. */
    template <typename Reference>
    std::unique_ptr<juce::ButtonParameterAttachment> attach (const Reference& reference, juce::Button& button)
    {
        if (auto* parameter = reference.parameter())
            return std::make_unique<juce::ButtonParameterAttachment> (*parameter, button, nullptr);

        return nullptr;
    }

    /** A knob's own texts in place of its parameter's (which an attachment puts in). */
    inline void installTexts (InteractiveSlider& slider, const KnobTextFunctions& texts)
    {
        slider.setTextFromValueFunction (texts.valueToText);
        slider.setValueFromTextFunction (texts.textToValue);
        if (texts.decimals.has_value())
            slider.decimals = *texts.decimals;
    }

    /** Sets a parameter to a real value as one host gesture. */
    inline void setRealValueAsGesture (juce::RangedAudioParameter& parameter, float realValue)
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (realValue));
        parameter.endChangeGesture();
    }
}
